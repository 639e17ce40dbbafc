#pragma once
// The full-screen fade overlay of the gameplay scene. One fade runs at a
// time; starting one stops the running one. Fades run on real (unscaled)
// time, so they play while the game is frozen.
#include "game/core/FadingMode.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/UiGroup.h"

namespace game {

class Fading : public platform::Component {
public:
    // Initialise through the game root's initialiser list (else when first run).
    bool InitFromGameManager = true;
    // The overlay (alpha, blocks input); its object is activated by a fade.
    platform::Ref<platform::UiGroup> Fader;
    // Fade the overlay out at start.
    bool FadeOutOnLoad = false;
    // Fired when a fade reaches its target.
    platform::SceneEvent<> OnFadeEnd;

    // The registered overlay; searched for when unset.
    static platform::Ref<Fading> Instance();

    // `Speed`: alpha units per second of real time (> 0; 0 or less finishes
    // at once); `wait`: seconds of real time before the alpha starts moving.
    void DoFading(FadingMode Mode, float Speed, float wait);
    // DoFading(FadeOut, 1, 1), for scene events.
    void DoFadingDo();
    void Init();

    bool IsFading() const { return fade_.IsRunning(); }

    void Awake() override;
    void Start() override;

    static void Describe(platform::TypeBuilder<Fading>& t);

private:
    using Accessor =
        platform::SingleInstance<Fading, platform::WhenUnset::Search, platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<Fading> _Instance;

    platform::Routine Fade(FadingMode mode, float speed, float wait);
    platform::RoutineHandle fade_;
};

}  // namespace game
