/*
 * Selects which activity of the level scene runs and passes scene events on to the HUD, the
 * player, the fader and the save record. Awake registers the instance; Start then copies the saved
 * index into Index and makes the activation pass, which sets the currentActivity that
 * CurrentActivityComplete acts on. Index is read from the record only in Start, so later changes
 * to the saved Activity do not alter a pass in this run.
 */
#include "game/core/ActivityManager.h"
#include "platform/core/Reflection.h"
#include "platform/ui/PlayerView.h"

#include "game/core/Activity.h"
#include "game/core/DataManager.h"
#include "game/core/Fading.h"
#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "platform/core/Log.h"
#include "platform/localization/Localization.h"
#include "platform/localization/LocalizedText.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/prefs/Prefs.h"

namespace game {

void ActivityDetails::Describe(platform::TypeBuilder<ActivityDetails>& t) {
    t.Field("Index", &ActivityDetails::Index);
    t.Field("Activity", &ActivityDetails::Activity);
}

platform::Ref<ActivityManager> ActivityManager::Instance() { return Accessor::Get(_Instance); }

void ActivityManager::Awake() { Accessor::Register(_Instance, this); }

void ActivityManager::Start() {
    Index = DataManager::Instance()->Data->Activity;
    platform::Log::Info("Activity" + std::to_string(Index));
    UI = UIManager::Instance();
    NextActivity();
}

// Everything is switched off before anything is switched on: in a single pass, a later entry
// naming the same activity under another index would switch it off again. With Index 2 and entries
// 0, 2, 2, both matching activities end up active and the last one is current.
void ActivityManager::NextActivity() {
    // Entries whose activity is not set in the scene are skipped.
    for (const ActivityDetails& entry : Activity)
        if (auto* a = entry.Activity.Get()) a->GetSceneObject().SetActive(false);
    for (const ActivityDetails& entry : Activity) {
        if (entry.Index != Index) continue;
        if (auto* a = entry.Activity.Get()) {
            a->GetSceneObject().SetActive(true);
            currentActivity = platform::Ref<game::Activity>(a);
        }
    }
}

void ActivityManager::CurrentActivityComplete() {
    if (auto* a = currentActivity.Get()) a->ActivityComplete();
}

// Only the newest unlocked activity opens the next: with both values at 3, UnlockActivity becomes
// 4, while replaying activity 1 changes and saves nothing.
void ActivityManager::NexActivityUnlock() {
    auto data = DataManager::Instance();
    if (data->Data->Activity != data->Data->UnlockActivity) return;
    data->Data->UnlockActivity += 1;
    data->SaveAndLoad();
}

void ActivityManager::NexActivityUnlock(int) { DataManager::Instance()->Data->Activity += 1; }

void ActivityManager::SetPlayerPos(platform::Transform* pos) { GameManager::Instance()->SetPlayerPosition(pos); }

void ActivityManager::SetInfoTxt(std::string str) {
    // Covers a call that comes before Start has filled the cache.
    if (!UI) UI = UIManager::Instance();
    platform::Text& hint = *UI->InfoTextAppear;
    hint.GetSceneObject().SetActive(true);
    for (platform::TweenAnimation* tween : hint.GetSceneObject().GetComponents<platform::TweenAnimation>())
        if (tween->tweenId == "FadeIn") tween->DORestart();
    // The text is set first, because the report reads the translated result back from the hint.
    platform::LocalizedText::ShowTranslation(hint, str);
    platform::PlayerView::Report(GetEngine(), platform::SeenKind::Info, hint.GetText());
}

void ActivityManager::Fader() { Fading::Instance()->DoFading(FadingMode::FadeOut, 1.0f, 1.0f); }

// The member pointer lets both tutorials share this routine. While the stored value is 0, the main
// panel and the chosen panel are shown and 1 is stored; later calls with that key hide both.
void ActivityManager::ShowTutorialOnce(const char* key, platform::Ref<platform::SceneObject> UIManager::*panel) {
    if (!UI) UI = UIManager::Instance();
    UIManager& hud = *UI;
    const bool seen = platform::Prefs::GetInt(key) != 0;
    hud.MainPanel->SetActive(!seen);
    (hud.*panel)->SetActive(!seen);
    if (!seen) platform::Prefs::SetInt(key, 1);
}

void ActivityManager::ShowFirstTutorial() { ShowTutorialOnce("1stTutorial", &UIManager::FirstTutorial); }

void ActivityManager::ShowSecondTutorial() { ShowTutorialOnce("2ndTutorial", &UIManager::SeconTutorial); }

void ActivityManager::Showinfo(std::string info) {
    if (!UI) UI = UIManager::Instance();
    UI->Showinfo(info);
}

void ActivityManager::Describe(platform::TypeBuilder<ActivityManager>& t) {
    t.Field("Activity", &ActivityManager::Activity);
    t.Field("currentActivity", &ActivityManager::currentActivity);
    t.Method("NextActivity", &ActivityManager::NextActivity);
    t.Method("CurrentActivityComplete", &ActivityManager::CurrentActivityComplete);
    // The overloads share one name, so a cast must pick each member pointer; without it the
    // address is ambiguous.
    t.Method("NexActivityUnlock", static_cast<void (ActivityManager::*)()>(&ActivityManager::NexActivityUnlock));
    t.Method("NexActivityUnlock", static_cast<void (ActivityManager::*)(int)>(&ActivityManager::NexActivityUnlock));
    t.Method("SetPlayerPos", &ActivityManager::SetPlayerPos);
    t.Method("SetInfoTxt", &ActivityManager::SetInfoTxt);
    t.Method("Fader", &ActivityManager::Fader);
    t.Method("ShowFirstTutorial", &ActivityManager::ShowFirstTutorial);
    t.Method("ShowSecondTutorial", &ActivityManager::ShowSecondTutorial);
    t.Method("Showinfo", &ActivityManager::Showinfo);
}

}  // namespace game

using game::ActivityDetails;
using game::ActivityManager;
TAVREL_REGISTER_RECORD(ActivityDetails)
TAVREL_REGISTER_COMPONENT(ActivityManager)
