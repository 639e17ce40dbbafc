#pragma once
// The interstitial timer: after TimeToEnd seconds of counted play it asks the
// facade for a persistent interstitial, then holds ordinary interstitial
// requests back (IsInCoolDown) until the ad has finished and CoolDownTime has
// passed. Counting uses scaled frame time, so a time scale of 0 freezes it;
// it also pauses while an ad plays, without window focus, with ads off, and
// in the build's first scene unless DebugMode is set.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

namespace ads {

class ZebTimer : public platform::Component {
public:
    bool DebugMode = false;
    float TimeToEnd = 60.0f;    // seconds of play between timer ads, > 0
    float CoolDownTime = 1.0f;  // seconds after a timer ad has finished
    float tempTime = 0.0f;      // seconds left until the next timer ad
    bool Stop = false;
    bool IsAdPlaying = false;   // set by the facade, cleared by the adapters' reloads
    bool IsInCoolDown = false;
    platform::RoutineHandle CoolCoroutine;

    static ZebTimer* Instance() { return _Instance.Get(); }

    void Awake() override;
    void Update() override { TimerRunning(); }
    void OnAppFocus(bool focused) override { hasFocus_ = focused; }

    void TimerRunning();
    void CheckForCoolDown();
    platform::Routine CheckingCoolDownTime();
    void ForceStopCoolDown();
    // tempTime = TimeToEnd, doubled in the P50 mode.
    void ResetTimer();
    void StopTimer() { Stop = true; }
    void ResumeTimer() { Stop = false; }
    // Remote interval and cooldown (seconds); an interval of 0 stops the timer.
    void getTimeFromJson(float timee, float coolDownTime);
    void Debug() { DebugMode = !DebugMode; }

    static void Describe(platform::TypeBuilder<ZebTimer>& t);

private:
    bool HasFocus() const;

    bool hasFocus_ = true;
    using Accessor = platform::SingleInstance<ZebTimer, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<ZebTimer> _Instance;
};

}  // namespace ads
