#pragma once
// The cutscenes of a gameplay scene: plays one of its listed timelines on its
// director and wires the HUD's skip button to jump the director close to the
// end (the rest of the timeline then plays normally, so the end of the
// cutscene happens as usual). Also the switch into and out of cutscene mode
// that TimelineEvents drives: the player's animation over to the timeline,
// controls away, look-at IK off; and all of it back.
#include <memory>
#include <vector>

#include "game/story/Cutscene.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/core/SingleInstance.h"
#include "platform/ik/LookAtIK.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/ui/Button.h"

namespace game {

class TimelineHandler;

class TimelineManager : public platform::Component {
public:
    // The director's time after a skip is its duration less this: the
    // single-precision 0.1 widened to double, as the skip has always used.
    static constexpr double kSkipLead = static_cast<double>(0.1f);

    bool InitFromGameManager = true;
    platform::Ref<platform::Button> SkipButton;
    platform::Ref<platform::TimelineDirector> playableDirector;
    std::vector<std::shared_ptr<platform::TimelineAsset>> Custscens;
    Cutscene CurrentCutscene = Cutscene::Level1;  // scene data only

    // The registered manager; not searched for when unset.
    static platform::Ref<TimelineManager> Instance();

    void Init();
    void PlayFromTimelines(Cutscene CurrentCutscene);
    // An index at or past the end plays the last listed timeline; a negative
    // index or an empty list plays nothing.
    void PlayFromTimelines(int index);
    void SkipCutscene();
    void SkipButtonHandler(bool skiable);
    // true enters cutscene mode, false leaves it.
    void isTimeLine(bool status);

    void Awake() override;
    void Start() override;

    static void Describe(platform::TypeBuilder<TimelineManager>& t);

private:
    using Accessor = platform::SingleInstance<TimelineManager, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<TimelineManager> _Instance;

    platform::Ref<TimelineHandler> Player;
    platform::Ref<platform::LookAtIK> LIK;
};

}  // namespace game
