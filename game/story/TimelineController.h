#pragma once
// Plays a cutscene from a scene event: either one of TimelineManager's listed
// timelines by its Cutscene value, or this controller's own override timeline
// on a director the event passes, with the skip button wired to jump that
// director close to its end.
#include <memory>

#include "game/story/Cutscene.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/ui/Button.h"

namespace game {

class TimelineController : public platform::Component {
public:
    // The single-precision 0.2 widened to double, as this skip has always used.
    static constexpr double kSkipLead = static_cast<double>(0.2f);

    game::Cutscene Cutscene = game::Cutscene::Level1;
    std::shared_ptr<platform::TimelineAsset> OverideThisTimeline;
    platform::Ref<platform::Button> SkipButton;

    // TimelineManager::Instance()->PlayFromTimelines(Cutscene).
    void Play();
    // Plays OverideThisTimeline on `playable` and wires the skip button to
    // SkipCutscene(); without a skip button logs "NoSkipButtton" (it still plays).
    void PlayThisTimeline(platform::TimelineDirector* playable);
    // The director of the last PlayThisTimeline to its duration less kSkipLead.
    void SkipCutscene();

    static void Describe(platform::TypeBuilder<TimelineController>& t);

private:
    platform::Ref<platform::TimelineDirector> playableDirector;
};

}  // namespace game
