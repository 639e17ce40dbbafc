/*
 * Ties sound and game time to the enabled state of its object: enabling pauses both and disabling
 * undoes it, through the one saved time scale.
 */
#include "ads/engagement/PauseOnShow.h"
#include "platform/core/Reflection.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"

namespace ads {

void PauseOnShow::OnEnable() { PauseApp(true); }

void PauseOnShow::OnDisable() { PauseApp(false); }

void PauseOnShow::PauseApp(bool state) {
    if (state) {
        platform::AudioListener::SetPause(true);
        // Must be read before the next line overwrites it, or resuming would restore the paused
        // scale.
        currentTimeScale = platform::Time::GetTimeScale();
        platform::Time::SetTimeScale(kPausedTimeScale);
    } else {
        platform::AudioListener::SetPause(false);
        platform::Time::SetTimeScale(currentTimeScale);
    }
}

void PauseOnShow::Describe(platform::TypeBuilder<PauseOnShow>& t) { t.Method("PauseApp", &PauseOnShow::PauseApp); }

TAVREL_REGISTER_COMPONENT(PauseOnShow)

}  // namespace ads
