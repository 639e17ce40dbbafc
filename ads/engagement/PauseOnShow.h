#pragma once
// On a screen (a panel): while the screen is enabled, game time all but
// stops (time scale 0.0001, not 0, so routines waiting on game time still
// get their frames) and all sound is paused; when it is disabled, sound
// resumes and the time scale saved when pausing comes back.
#include "platform/core/Component.h"
#include "platform/core/Describe.h"

namespace ads {

class PauseOnShow : public platform::Component {
public:
    static constexpr float kPausedTimeScale = 0.0001f;

    // true: pause sound, save the time scale, set kPausedTimeScale;
    // false: resume sound, restore the saved time scale.
    void PauseApp(bool state);

    float SavedTimeScale() const { return currentTimeScale; }

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(platform::TypeBuilder<PauseOnShow>& t);

private:
    float currentTimeScale = 1.0f;
};

}  // namespace ads
