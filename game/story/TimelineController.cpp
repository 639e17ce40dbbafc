/*
 * Starts a cutscene either through the shared manager or on a director handed in by the caller,
 * which is remembered so that a later click on the skip button knows what to move.
 */
#include "game/story/TimelineController.h"
#include "platform/core/Reflection.h"

#include "game/story/TimelineManager.h"
#include "platform/core/Log.h"

namespace game {

void TimelineController::Play() { TimelineManager::Instance()->PlayFromTimelines(Cutscene); }

void TimelineController::PlayThisTimeline(platform::TimelineDirector* playable) {
    if (!playable) return;
    playable->Play(OverideThisTimeline);
    // Stored ahead of the button lookup, so the director is known even when a missing button ends
    // the call early.
    playableDirector = playable;
    platform::Button* skip = SkipButton.Get();
    if (!skip) {
        platform::Log::Error("NoSkipButtton");
        return;
    }
    // Without this, a second play would stack another handler on the same click.
    skip->onClick.RemoveAllListeners();
    skip->onClick.AddListener(this, &TimelineController::SkipCutscene);
}

void TimelineController::SkipCutscene() {
    platform::TimelineDirector& director = *playableDirector;
    // A 10 second timeline lands at about 9.8.
    director.SetTime(director.Duration() - kSkipLead);
}

void TimelineController::Describe(platform::TypeBuilder<TimelineController>& t) {
    t.Field("Cutscene", &TimelineController::Cutscene);
    t.Field("OverideThisTimeline", &TimelineController::OverideThisTimeline);
    t.Field("SkipButton", &TimelineController::SkipButton);
    t.Method("Play", &TimelineController::Play);
    t.Method("PlayThisTimeline", &TimelineController::PlayThisTimeline);
    t.Method("SkipCutscene", &TimelineController::SkipCutscene);
}

}  // namespace game

using game::TimelineController;
TAVREL_REGISTER_COMPONENT(TimelineController)
