#pragma once
// Forwards animation sound events from an animated object to the
// AnimationEventSound found among its children (for rigs whose sound
// component sits on a child).
#include <string>

#include "game/player/AnimationEventSound.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

class AnimationEventSoundMultiple : public platform::Component {
public:
    platform::Ref<AnimationEventSound> Recivier;  // found in Start, searched again when missing

    void PlaySound(std::string str);

    void Start() override;

    static void Describe(platform::TypeBuilder<AnimationEventSoundMultiple>& t);

private:
    void FindReceiver();
};

}  // namespace game
