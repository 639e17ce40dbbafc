/*
 * Plays listed cutscenes on one director and switches the player in and out of cutscene mode. A
 * play request limits its index, starts the asset and points the skip button at SkipCutscene; the
 * mode switch comes separately through isTimeLine, which passes one flag on to the player's
 * handler, the UI and the look-at IK. Init has to find the player's handler before isTimeLine can
 * reach it.
 */
#include "game/story/TimelineManager.h"
#include "platform/core/Reflection.h"

#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "game/story/TimelineHandler.h"
#include "platform/core/SceneObject.h"

namespace game {

platform::Ref<TimelineManager> TimelineManager::Instance() { return Accessor::Get(_Instance); }

void TimelineManager::Awake() {
    Accessor::Register(_Instance, this);
    // Init reads the game manager's Player, so in this mode it waits for that manager's event, and
    // Start leaves it alone to avoid a second run.
    if (InitFromGameManager) GameManager::Instance()->m_InitAllBehavior.Add(this, &TimelineManager::Init);
}

void TimelineManager::Start() {
    if (!InitFromGameManager) Init();
}

void TimelineManager::Init() {
    // Cleared first, so a repeated Init that finds no player does not keep the earlier one's
    // components.
    Player = nullptr;
    LIK = nullptr;
    if (platform::Animator* player = GameManager::Instance()->Player.Get()) {
        Player = player->GetSceneObject().GetComponent<TimelineHandler>();
        LIK = player->GetSceneObject().GetInChildren<platform::LookAtIK>(true);
    }
    SkipButtonHandler(false);
}

// The enum value is used directly as a position in Custscens, so the list has to follow the order
// of the enum.
void TimelineManager::PlayFromTimelines(Cutscene cutscene) { PlayFromTimelines(static_cast<int>(cutscene)); }

void TimelineManager::PlayFromTimelines(int index) {
    const int count = static_cast<int>(Custscens.size());
    // With three timelines, index 7 becomes 2. With an empty list, index 0 becomes -1 and the next
    // line returns.
    if (index >= count) index = count - 1;
    if (index < 0) return;
    playableDirector->Play(Custscens[static_cast<std::size_t>(index)]);
    platform::Button& skip = *SkipButton;
    skip.onClick.RemoveAllListeners();
    skip.onClick.AddListener(this, &TimelineManager::SkipCutscene);
}

void TimelineManager::SkipCutscene() {
    platform::TimelineDirector& director = *playableDirector;
    director.SetTime(director.Duration() - kSkipLead);
}

void TimelineManager::SkipButtonHandler(bool skiable) {
    if (platform::Button* skip = SkipButton.Get()) skip->GetSceneObject().SetActive(skiable);
}

void TimelineManager::isTimeLine(bool status) {
    if (TimelineHandler* handler = Player.Get()) handler->IsTimeLine(status);
    UIManager::Instance()->Focus(status);
    // Looked up again on each switch, so a player or rig that changed since Init is followed.
    LIK = nullptr;
    if (platform::Animator* player = GameManager::Instance()->Player.Get())
        LIK = player->GetSceneObject().GetInChildren<platform::LookAtIK>(true);
    if (platform::LookAtIK* lookAt = LIK.Get()) lookAt->SetEnabled(!status);
}

void TimelineManager::Describe(platform::TypeBuilder<TimelineManager>& t) {
    t.Field("InitFromGameManager", &TimelineManager::InitFromGameManager);
    t.Field("SkipButton", &TimelineManager::SkipButton);
    t.Field("playableDirector", &TimelineManager::playableDirector);
    t.Field("Custscens", &TimelineManager::Custscens);
    t.Field("CurrentCutscene", &TimelineManager::CurrentCutscene);
    t.Method("Init", &TimelineManager::Init);
    // The casts name one overload each; the bare function name would be ambiguous.
    t.Method("PlayFromTimelines", static_cast<void (TimelineManager::*)(int)>(&TimelineManager::PlayFromTimelines));
    t.Method("PlayFromTimelines", static_cast<void (TimelineManager::*)(Cutscene)>(&TimelineManager::PlayFromTimelines));
    t.Method("SkipCutscene", &TimelineManager::SkipCutscene);
    t.Method("SkipButtonHandler", &TimelineManager::SkipButtonHandler);
    t.Method("isTimeLine", &TimelineManager::isTimeLine);
}

}  // namespace game

using game::Cutscene;
using game::TimelineManager;
TAVREL_REGISTER_COMPONENT(TimelineManager)
TAVREL_REGISTER_ENUM(Cutscene, {{"Level1", Cutscene::Level1}})
