/*
 * Counts play time down frame by frame, and at zero asks for an ad and starts the cooldown
 * routine. That routine waits for the ad to finish, refills the countdown and lets counting
 * resume. IsInCoolDown keeps the countdown still meanwhile, and the CoolCoroutine handle keeps a
 * second cooldown from starting beside the first.
 */
#include "ads/core/ZebTimer.h"
#include "platform/core/Reflection.h"

#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "ads/core/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/os/Device.h"

namespace ads {
namespace {
// The timer's persistent request: a 3 s loading panel, also in the P50 mode.
constexpr float kPanelSeconds = 3.0f;
// Longer than the panel (real time), so the ad has been asked for first.
constexpr double kCoolDownLead = 3.1;
}  // namespace

void ZebTimer::Awake() {
    Accessor::Register(_Instance, this);
    tempTime = TimeToEnd;
}

// The last focus callback and the device's own report must agree; either one saying no pauses the
// count.
bool ZebTimer::HasFocus() const {
    return hasFocus_ && platform::Device::Current().HasFocus();
}

void ZebTimer::TimerRunning() {
    if (Stop) return;
    AddsCalling* calling = AddsCalling::Instance();
    if (!calling || calling->AdsSwitchedOff()) return;
    if (!DebugMode) {
        const platform::Scene* active = platform::Engine::Current().ActiveScene();
        if (active && active->GetBuildIndex() == 0) return;
    }
    if (IsInCoolDown || IsAdPlaying || !HasFocus()) return;
    tempTime -= platform::Time::DeltaTime();
    if (tempTime <= 0.0f) {
        calling->PersistentShowAds(kPanelSeconds, true, true);
        AdsManager::Analytics("Timer_Ad");
        // tempTime stays at or below zero until the reset, so without this flag the next frame
        // would ask for another ad.
        IsInCoolDown = true;
        CheckForCoolDown();
    }
}

void ZebTimer::CheckForCoolDown() {
    if (!CoolCoroutine) CoolCoroutine = StartRoutine(CheckingCoolDownTime());
}

platform::Routine ZebTimer::CheckingCoolDownTime() {
    co_await platform::Seconds(kCoolDownLead);
    // IsAdPlaying is still false while the loading panel is up, so without the wait before it this
    // condition would pass at once and the cooldown would end too early.
    co_await platform::Until([this] { return !IsAdPlaying; });
    co_await platform::Seconds(CoolDownTime);
    ResetTimer();
    CoolCoroutine = {};
    IsInCoolDown = false;
}

// Drops the cooldown at any stage but leaves tempTime alone; a full interval starts again with
// ResetTimer.
void ZebTimer::ForceStopCoolDown() {
    if (!CoolCoroutine) return;
    StopRoutine(CoolCoroutine);
    IsInCoolDown = false;
    CoolCoroutine = {};
}

void ZebTimer::ResetTimer() {
    const Adds* adds = Adds::Instance();
    tempTime = adds && adds->Ads == Adds::AdsPercentage::P50 ? 2.0f * TimeToEnd : TimeToEnd;
}

void ZebTimer::getTimeFromJson(float timee, float coolDownTime) {
    // Zero leaves the interval and cooldown untouched. Any other value restarts the running
    // countdown: 45 gives 45 seconds, or 90 in the P50 mode. It does not clear Stop; ResumeTimer
    // does.
    if (timee == 0.0f) {
        Stop = true;
        return;
    }
    TimeToEnd = timee;
    ResetTimer();
    CoolDownTime = coolDownTime;
}

void ZebTimer::Describe(platform::TypeBuilder<ZebTimer>& t) {
    t.Field("DebugMode", &ZebTimer::DebugMode);
    t.Field("TimeToEnd", &ZebTimer::TimeToEnd);
    t.Field("CoolDownTime", &ZebTimer::CoolDownTime);
    t.Method("StopTimer", &ZebTimer::StopTimer);
    t.Method("ResumeTimer", &ZebTimer::ResumeTimer);
    t.Method("ForceStopCoolDown", &ZebTimer::ForceStopCoolDown);
    t.Method("Debug", &ZebTimer::Debug);
}

TAVREL_REGISTER_COMPONENT(ZebTimer)

}  // namespace ads
