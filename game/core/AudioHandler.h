#pragma once
// The sound on/off buttons of a settings panel. Only the exact volumes 0 and
// 1 switch: a master volume in between is left alone by both buttons. The
// volume is not stored; every start begins at the engine's default.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/ui/Button.h"

namespace game {

class AudioHandler : public platform::Component {
public:
    // Turns sound on; shown while sound is off.
    platform::Ref<platform::Button> On;
    // Turns sound off; shown while sound is on.
    platform::Ref<platform::Button> Off;

    void SoundOn();
    void SoundOff();

    void Start() override;

    static void Describe(platform::TypeBuilder<AudioHandler>& t);
};

}  // namespace game
