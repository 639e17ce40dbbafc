#pragma once
// The vibration service: four vibration types, single shots, counted
// repetitions and a repeat-until-stopped mode. One vibration routine runs at
// a time; starting one stops the previous. The routine runs on unscaled
// frame time, so vibrations continue while the game is frozen. Vibrations
// reach the device only on mobile platforms.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SingleInstance.h"

namespace ads {

enum class VibrationTypes : std::int32_t { ButtonClick = 0, Normal = 1, Reward = 2, Strong = 3 };

class ZebHaptics : public platform::Component {
public:
    // A vibration routine may run; clearing it ends a repeat-until-stopped routine.
    bool IsHapticOn = false;
    // Seconds of real time between counted vibrations (and before the first); > 0.
    float VibrateDelay = 0.1f;
    // Elapsed time (seconds) at which the running routine vibrates next.
    float tempVibrateDelay = 0.0f;

    // The first service created; unset until one exists.
    static platform::Ref<ZebHaptics> Instance();

    // Stops a running routine and starts a new one: `Loops` vibrations of
    // `vibrationType` spaced VibrateDelay apart (none when Loops <= 0), or,
    // with RunUntilStopped, one every 0.5 s until StopHaptics().
    void PlayHaptics(VibrationTypes vibrationType, int Loops, bool RunUntilStopped);
    void StopHaptics();
    // One vibration of the given type, now.
    void PlayVibration(VibrationTypes vibrationTypes);

    bool IsRoutineRunning() const { return routine_.IsRunning(); }

    void Awake() override;
    void Start() override;

    static void Describe(platform::TypeBuilder<ZebHaptics>& t);

private:
    static constexpr float kRepeatSpacing = 0.5f;
    platform::Routine Vibrate(VibrationTypes type, int loops, bool untilStopped);

    using Accessor = platform::SingleInstance<ZebHaptics, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<ZebHaptics> _Instance;
    platform::RoutineHandle routine_;
};

}  // namespace ads
