/*
 * Turns haptic requests into device vibrations, paced by one routine that PlayHaptics replaces on
 * each call. The routine adds up unscaled frame time and calls PlayVibration whenever the sum
 * passes the next due time. IsHapticOn is the stop signal between StopHaptics and a repeating
 * routine.
 */
#include "ads/engagement/ZebHaptics.h"
#include "platform/core/Reflection.h"

#include "platform/core/Time.h"
#include "platform/sdk/Vibration.h"

namespace ads {

platform::Ref<ZebHaptics> ZebHaptics::Instance() { return Accessor::Get(_Instance); }

void ZebHaptics::Awake() {
    Accessor::Register(_Instance, this);
}

void ZebHaptics::Start() {
    platform::Vibration::Current().Init();
}

void ZebHaptics::PlayHaptics(VibrationTypes vibrationType, int Loops, bool RunUntilStopped) {
    // Two routines at once would overwrite each other's IsHapticOn and tempVibrateDelay, so the
    // old one has to end first.
    StopRoutine(routine_);
    routine_ = StartRoutine(Vibrate(vibrationType, Loops, RunUntilStopped));
}

// Only the repeat-until-stopped mode reads this flag; a counted run still plays its remaining
// loops.
void ZebHaptics::StopHaptics() { IsHapticOn = false; }

platform::Routine ZebHaptics::Vibrate(VibrationTypes type, int loops, bool untilStopped) {
    IsHapticOn = true;
    float elapsed = 0.0f;
    int count = 0;
    tempVibrateDelay = untilStopped ? kRepeatSpacing : VibrateDelay;
    const float spacing = untilStopped ? kRepeatSpacing : VibrateDelay;
    while (untilStopped ? IsHapticOn : count < loops) {
        co_await platform::NextFrame();
        // StopHaptics may have been called during the frame wait, so the flag is tested again
        // before another vibration can go out.
        if (untilStopped && !IsHapticOn) break;
        elapsed += platform::Time::UnscaledDeltaTime();
        if (elapsed > tempVibrateDelay) {
            PlayVibration(type);
            ++count;
            // Counts from the previous due time, not from elapsed, so late frames don't add up.
            // With spacing 0.5 and 0.4 s frames, vibrations come at 0.8, 1.2 and 1.6 for due times
            // 0.5, 1.0 and 1.5.
            tempVibrateDelay += spacing;
        }
    }
}

void ZebHaptics::PlayVibration(VibrationTypes vibrationTypes) {
    if (!platform::Application::IsMobilePlatform()) return;
    platform::Vibration* vibration = &platform::Vibration::Current();
    const double now = platform::Time::UnscaledTime();
    switch (vibrationTypes) {
        case VibrationTypes::ButtonClick: vibration->Vibrate(50, now); break;
        case VibrationTypes::Normal: vibration->Vibrate(100, now); break;
        // Alternating wait and vibrate times in milliseconds: start at once, 50 on, 50 off, 50 on;
        // -1 means no repeat.
        case VibrationTypes::Reward: vibration->VibratePattern({0, 50, 50, 50}, -1, now); break;
        case VibrationTypes::Strong: vibration->VibrateDefault(now); break;
    }
}

void ZebHaptics::Describe(platform::TypeBuilder<ZebHaptics>& t) {
    t.Field("IsHapticOn", &ZebHaptics::IsHapticOn);
    t.Field("VibrateDelay", &ZebHaptics::VibrateDelay);
    t.Method("PlayHaptics", &ZebHaptics::PlayHaptics);
    t.Method("StopHaptics", &ZebHaptics::StopHaptics);
    t.Method("PlayVibration", &ZebHaptics::PlayVibration);
}

}  // namespace ads

using ads::VibrationTypes;
using ads::ZebHaptics;
TAVREL_REGISTER_COMPONENT(ZebHaptics)
TAVREL_REGISTER_ENUM(VibrationTypes, {{"ButtonClick", VibrationTypes::ButtonClick},
                                      {"Normal", VibrationTypes::Normal},
                                      {"Reward", VibrationTypes::Reward},
                                      {"Strong", VibrationTypes::Strong}})
