/*
 * Restores and changes the menu language and runs the timed panels around it. Start reads the
 * stored index and passes it to SetButtons, the same step SaveLangues uses after storing a new
 * choice, so both paths mark the button and apply the language alike. The two timed closings share
 * the HideAfter routine, each with its own handle, so they can run side by side without cancelling
 * each other.
 */
#include "game/core/LaguageSelection.h"
#include "platform/core/Reflection.h"

#include "platform/core/Log.h"
#include "platform/localization/SetLanguage.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TweenAnimation.h"

namespace game {

void LaguageSelection::Start() {
    SetButtons(platform::Prefs::GetInt(kLanguageKey));
    FirstTimeEnter();
}

void LaguageSelection::SaveLangues(int index) {
    platform::Prefs::SetInt(kLanguageKey, index);
    SetButtons(index);
}

void LaguageSelection::SetButtons(int index) {
    // Every button is released first, which frees the previous choice without having to remember
    // which one it was.
    for (const auto& button : Buttons)
        if (button) button->SetInteractable(true);
    // The stored index comes from an earlier run whose button list may have
    // been longer.
    if (index < 0 || static_cast<std::size_t>(index) >= Buttons.size() || !Buttons[index]) {
        platform::Log::Warning("LaguageSelection on '" + GetSceneObject().GetName() + "': no language button " +
                               std::to_string(index));
        return;
    }
    platform::Button& chosen = *Buttons[index];
    chosen.SetInteractable(false);
    if (auto* apply = chosen.GetSceneObject().GetComponent<platform::SetLanguage>()) {
        apply->ApplyLanguage();
    } else {
        platform::Log::Warning("LaguageSelection: language button '" + chosen.GetSceneObject().GetName() +
                               "' has no SetLanguage");
    }
}

void LaguageSelection::FirstTimeEnter() {
    // Any nonzero value means the panel was already shown; the flag is set as soon as it is shown,
    // not when the player closes it.
    if (platform::Prefs::GetInt(kFirstTimeKey) != 0) {
        FirstTimePanel->SetActive(false);
        return;
    }
    FirstTimePanel->SetActive(true);
    platform::Prefs::SetInt(kFirstTimeKey, 1);
}

void LaguageSelection::ShowWaitPanel() {
    WaitPanel->SetActive(true);
    // A repeated call restarts the wait. Without this, a second call 1 s after the first would
    // lose its panel after 0.5 s, when the first routine ended.
    StopRoutine(wait_);
    wait_ = StartRoutine(HideAfter(WaitPanel, kWaitPanelSeconds));
}

void LaguageSelection::ClosePanel(float time) {
    if (platform::Prefs::GetInt(kSettingBtnAnimKey) == 0) {
        for (platform::TweenAnimation* tween : SettingBtn->GetComponents<platform::TweenAnimation>()) tween->DOKill();
        // Set before the event fires, so listeners already read 1 and a nested ClosePanel call
        // cannot fire it again.
        platform::Prefs::SetInt(kSettingBtnAnimKey, 1);
        OnSetting_Tutorial.Invoke();
    }
    StopRoutine(close_);
    close_ = StartRoutine(HideAfter(LanguagPanel, time));
}

// Both arguments are taken by value because the routine outlives the call that started it.
platform::Routine LaguageSelection::HideAfter(platform::Ref<platform::SceneObject> panel, float seconds) {
    co_await platform::Seconds(seconds);
    // The panel may have been destroyed during the wait.
    if (panel) panel->SetActive(false);
}

void LaguageSelection::Google_Analytics(std::string) {}

void LaguageSelection::Describe(platform::TypeBuilder<LaguageSelection>& t) {
    t.Field("FirstTimePanel", &LaguageSelection::FirstTimePanel);
    t.Field("LanguagPanel", &LaguageSelection::LanguagPanel);
    t.Field("WaitPanel", &LaguageSelection::WaitPanel);
    t.Field("SettingBtn", &LaguageSelection::SettingBtn);
    t.Field("Buttons", &LaguageSelection::Buttons);
    t.Field("OnSetting_Tutorial", &LaguageSelection::OnSetting_Tutorial);
    t.Method("SaveLangues", &LaguageSelection::SaveLangues);
    t.Method("SetButtons", &LaguageSelection::SetButtons);
    t.Method("FirstTimeEnter", &LaguageSelection::FirstTimeEnter);
    t.Method("ShowWaitPanel", &LaguageSelection::ShowWaitPanel);
    t.Method("ClosePanel", &LaguageSelection::ClosePanel);
    t.Method("Google_Analytics", &LaguageSelection::Google_Analytics);
}

}  // namespace game

using game::LaguageSelection;
TAVREL_REGISTER_COMPONENT(LaguageSelection)
