#pragma once
// The game's haptic shortcuts over the vibration service. Each asks for one
// vibration of its type; without a vibration service the request is dropped
// with the log line "Haptics Not Found" and the caller goes on.
namespace game {

class Haptics {
public:
    static void ButtonHaptic();
    static void NormalHaptic();
    static void StrongHaptics();
    static void RewardHaptic();
};

}  // namespace game
