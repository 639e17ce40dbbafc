/*
 * Routes four fixed vibration types through one guarded call.
 */
#include "game/core/Haptics.h"

#include "ads/engagement/ZebHaptics.h"
#include "platform/core/Log.h"

namespace game {

namespace {
// The try covers both the Instance lookup and the call on it, so an exception from either becomes
// a log line and button handlers need no guard of their own.
void Play(ads::VibrationTypes type) {
    try {
        ads::ZebHaptics::Instance()->PlayHaptics(type, 1, false);
    } catch (...) {
        platform::Log::Info("Haptics Not Found");
    }
}
}  // namespace

void Haptics::ButtonHaptic() { Play(ads::VibrationTypes::ButtonClick); }
void Haptics::NormalHaptic() { Play(ads::VibrationTypes::Normal); }
void Haptics::StrongHaptics() { Play(ads::VibrationTypes::Strong); }
void Haptics::RewardHaptic() { Play(ads::VibrationTypes::Reward); }

}  // namespace game
