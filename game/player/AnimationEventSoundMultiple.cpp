/*
 * Passes sound events on to an AnimationEventSound found by searching from this object down, once
 * at start and again whenever a call finds the reference empty.
 */
#include "game/player/AnimationEventSoundMultiple.h"
#include "platform/core/Reflection.h"

#include "platform/core/SceneObject.h"

namespace game {

void AnimationEventSoundMultiple::FindReceiver() {
    Recivier = platform::Ref<AnimationEventSound>(GetSceneObject().GetInChildren<AnimationEventSound>());
}

void AnimationEventSoundMultiple::Start() { FindReceiver(); }

void AnimationEventSoundMultiple::PlaySound(std::string str) {
    // Covers an event that arrives before Start as well as a receiver destroyed since.
    if (!Recivier) FindReceiver();
    Recivier->PlaySound(std::move(str));
}

void AnimationEventSoundMultiple::Describe(platform::TypeBuilder<AnimationEventSoundMultiple>& t) {
    t.Field("Recivier", &AnimationEventSoundMultiple::Recivier);
    t.Method("PlaySound", &AnimationEventSoundMultiple::PlaySound);
}

}  // namespace game

using game::AnimationEventSoundMultiple;
TAVREL_REGISTER_COMPONENT(AnimationEventSoundMultiple)
