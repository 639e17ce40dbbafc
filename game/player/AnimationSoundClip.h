#pragma once
// One sound set of an AnimationEventSound, named by the animation events
// that play it: fixed, random and layered clips, an optional particle effect
// and a scene event. Plain record (scene key: an entry of "Sounds").
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"

namespace game {

struct AnimationSoundClip {
    std::string SoundName;                                         // name used by animation events
    std::shared_ptr<platform::AudioClip> Sound;                    // optional, played every time
    std::vector<std::shared_ptr<platform::AudioClip>> Sounds;        // one at random every time
    std::vector<std::shared_ptr<platform::AudioClip>> RandomSounds;  // one at random, only sometimes
    std::vector<std::shared_ptr<platform::AudioClip>> SoundsAllAtOnce;  // all together
    platform::Ref<platform::ParticleSystem> ParticleToPlay;          // optional effect started
    platform::Ref<platform::Transform> ParticlePosition;             // optional: where the effect goes
    bool Indipendant = true;    // detach the effect from its parent when played
    bool StayGrounded = false;  // put the effect on the ground below ParticlePosition
    platform::Vector3 GroundedOffset{0.0f};  // from the ground point, in ParticlePosition's frame
    platform::SceneEvent<> AnyEvent;          // fired every time

    static void Describe(platform::TypeBuilder<AnimationSoundClip>& t);
};

}  // namespace game
