/*
 * Drives the gameplay screen: fading controls, the timed info panel, the mission result panels and
 * the buttons that leave the scene. Awake registers the instance and, by default, queues Init on
 * the game root; enabling and disabling the component add and remove its per-frame tick. Focus
 * only sets a target state, and TickUpdate moves the alphas towards it over the following frames.
 * Mission results pay out coins through DataManager, and Restart leaves through LoadScene.
 */
#include "game/core/UIManager.h"
#include "platform/core/Reflection.h"

#include <utility>

#include "ads/core/AdsManager.h"
#include "ads/engagement/ZebLoading.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/Haptics.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/localization/Localization.h"
#include "platform/math/Math.h"
#include "platform/ui/PlayerView.h"
#include "platform/tween/Tweens.h"

namespace game {

platform::Ref<UIManager> UIManager::Instance() { return Accessor::Get(_Instance); }

void UIManager::Awake() {
    Accessor::Register(_Instance, this);
    // With the flag set, the root's list runs Init; otherwise Start does. The two tests are
    // opposites, so Init is not set up twice.
    if (InitFromGameManager) GameManager::Instance()->m_InitAllBehavior.Add(this, &UIManager::Init);
}

void UIManager::OnEnable() { AddUpdate(); }

void UIManager::OnDisable() { RemoveUpdate(); }

void UIManager::Start() {
    if (!InitFromGameManager) Init();
    Info_Panel->SetActive(false);
}

void UIManager::Init() {
    gameManager = GameManager::Instance();
    // Starts the controls invisible; TickUpdate then fades them in, as isFocus permits.
    ControlsGroup->SetAlpha(0.0f);
}

void UIManager::AddUpdate() {
    GameManager::Instance()->m_TickUpdate.Add(this, &UIManager::TickUpdate);
}

void UIManager::RemoveUpdate() {
    // The root may already be gone when the scene is torn down.
    if (auto root = GameManager::Instance()) root->m_TickUpdate.Remove(this, &UIManager::TickUpdate);
}

void UIManager::TickUpdate() {
    // The step is the frame's delta time, so alpha changes by 1 per second: at 0.02 seconds a
    // frame, a full fade takes 50 frames. MoveTowards stops at the target, and an unset group is
    // skipped.
    const float target = isFocus ? 0.0f : 1.0f;
    const float step = platform::Time::DeltaTime();
    if (auto* g = ControlsGroup.Get()) g->SetAlpha(platform::MoveTowards(g->GetAlpha(), target, step));
    if (auto* g = HUDIndicatorGroup.Get()) g->SetAlpha(platform::MoveTowards(g->GetAlpha(), target, step));
}

// True means that something other than the controls has the player's attention: input is switched
// off at once, while the controls and the HUD indicators fade out over later frames.
void UIManager::Focus(bool focus) {
    isFocus = focus;
    GameManager::Instance()->SetControlls(!focus);
    ControlsGroup->interactable = !focus;
}

void UIManager::Showinfo(std::string info) {
    platform::Text& text = *Info_txt;
    // A right-to-left objective arrives shaped for display; once revealed, the
    // text also keeps its reading order, which is what fonts are shaped from.
    std::string readingOrder;
    // Worked out before the reveal starts, because the completion callback captures both results.
    const bool rightToLeft = platform::Localization::ReadingOrderOf(info, readingOrder);
    // The callback holds a Ref rather than the bare pointer, since the label may be destroyed
    // before the reveal ends; the callback then does nothing.
    platform::Ref<platform::Text> target(&text);
    platform::DOText(text, info, kInfoRevealSeconds, true, platform::ScrambleMode::Numerals)
        .SetUpdate(true)
        .SetTarget(&text)
        .OnComplete([target, info, readingOrder, rightToLeft] {
            if (platform::Text* shown = target.Get(); shown && rightToLeft) shown->SetDisplayText(info, readingOrder);
        });
    OpenInfoPanel();
    platform::PlayerView::Report(GetEngine(), platform::SeenKind::Info, info);
}

void UIManager::InfoCLick() {
    Haptics::ButtonHaptic();
    // Opens the panel with the text it already holds; only Showinfo changes that text.
    OpenInfoPanel();
}

void UIManager::OpenInfoPanel() {
    Info_Panel->SetActive(true);
    // The button stays off while the panel is open, so a click cannot start another closing wait.
    // CloseInfoAfterWait turns it on again.
    Info_Btn->SetInteractable(false);
    StartRoutine(CloseInfoAfterWait());
}

platform::Routine UIManager::CloseInfoAfterWait() {
    co_await platform::Seconds(kInfoCloseSeconds);
    Info_Btn->SetInteractable(true);
    Info_Panel->SetActive(false);
}

// Shows the result and credits the coins in one call, so it should run once per completed mission:
// a second call with 50 coins would add another 50. A reward of 0 still shows "X0" but skips the
// save.
void UIManager::MissionComplete(int Coins, bool IsLast) {
    NextBtn->SetActive(!IsLast);
    MissionCompletePanel->SetActive(true);
    MissionRewardTxt->SetText("X" + std::to_string(Coins));
    // The reward shown is the player's as soon as it is shown: the last
    // mission has no next button, and leaving by the home button keeps it too.
    if (Coins != 0)
        if (auto data = DataManager::Instance()) data->SetCoins(Coins, nullptr);
    // Takes the controls away while the result panel is up.
    Focus(true);
    platform::PlayerView::Report(GetEngine(), platform::SeenKind::Outcome,
                                 "mission complete, " + std::to_string(Coins) + " coins" + (IsLast ? ", the last one" : ""));
}

void UIManager::MissionFailed() {
    MissionFailedPanel->SetActive(true);
    Focus(true);
    platform::PlayerView::Report(GetEngine(), platform::SeenKind::Outcome, "mission failed");
}

void UIManager::Next() {
    Haptics::ButtonHaptic();
    auto data = DataManager::Instance();
    // The index is raised before SaveAndLoad so that the new value is the one saved, for example 3
    // becoming 4. No upper limit is applied here; MissionComplete hides the next button on the
    // last mission.
    data->Data->Activity += 1;
    data->SaveAndLoad();
}

void UIManager::Restart() {
    Haptics::ButtonHaptic();
    LoadScene("Main");
}

void UIManager::LoadScene(std::string str) {
    // Reset before either way of loading, so that the next scene does not start with time slowed
    // or stopped.
    platform::Time::SetTimeScale(1.0f);
    if (auto loading = ads::ZebLoading::Instance()) {
        loading->DefaultLoadScene(str);
        return;
    }
    // Without a loading screen the player would be stuck behind a frozen panel.
    platform::Log::Warning("No loading screen; loading " + str + " directly");
    platform::SceneLoading::Load(str);
}

void UIManager::rateUs() {
    Haptics::ButtonHaptic();
    ads::AdsManager::Rate_Us();
}

// The strings repeat the members' own spelling, such as InfoCLick and SeconTutorial, and a lookup
// by name has to match them. Init, TickUpdate and OpenInfoPanel are not registered as methods; the
// code here reaches them directly or by member pointer.
void UIManager::Describe(platform::TypeBuilder<UIManager>& t) {
    t.Field("InitFromGameManager", &UIManager::InitFromGameManager);
    t.Field("ControlsGroup", &UIManager::ControlsGroup);
    t.Field("HUDIndicatorGroup", &UIManager::HUDIndicatorGroup);
    t.Field("RewardCoinsTxt", &UIManager::RewardCoinsTxt);
    t.Field("MissionRewardTxt", &UIManager::MissionRewardTxt);
    t.Field("MissionCompletePanel", &UIManager::MissionCompletePanel);
    t.Field("MissionFailedPanel", &UIManager::MissionFailedPanel);
    t.Field("NextBtn", &UIManager::NextBtn);
    t.Field("ActionButton", &UIManager::ActionButton);
    t.Field("PlayerDamageTxt", &UIManager::PlayerDamageTxt);
    t.Field("EnemyDamageTxt", &UIManager::EnemyDamageTxt);
    t.Field("InfoTextAppear", &UIManager::InfoTextAppear);
    t.Field("StealthKillBtn", &UIManager::StealthKillBtn);
    t.Field("StealthModeBtn", &UIManager::StealthModeBtn);
    t.Field("Info_Btn", &UIManager::Info_Btn);
    t.Field("Info_Panel", &UIManager::Info_Panel);
    t.Field("Info_txt", &UIManager::Info_txt);
    t.Field("Loading", &UIManager::Loading);
    t.Field("LoadingSlider", &UIManager::LoadingSlider);
    t.Field("LoadingText", &UIManager::LoadingText);
    t.Field("MainPanel", &UIManager::MainPanel);
    t.Field("FirstTutorial", &UIManager::FirstTutorial);
    t.Field("SeconTutorial", &UIManager::SeconTutorial);
    t.Method("Focus", &UIManager::Focus);
    t.Method("Showinfo", &UIManager::Showinfo);
    t.Method("InfoCLick", &UIManager::InfoCLick);
    t.Method("MissionComplete", &UIManager::MissionComplete);
    t.Method("MissionFailed", &UIManager::MissionFailed);
    t.Method("Next", &UIManager::Next);
    t.Method("Restart", &UIManager::Restart);
    t.Method("LoadScene", &UIManager::LoadScene);
    t.Method("rateUs", &UIManager::rateUs);
}

}  // namespace game

using game::UIManager;
TAVREL_REGISTER_COMPONENT(UIManager)
