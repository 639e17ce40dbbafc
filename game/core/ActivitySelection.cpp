/*
 * Refreshes the activity buttons from the save record and records the player's choice for the
 * gameplay scene. Start does the first refresh; UnlockLvlByWatchingAd raises UnlockActivity and
 * runs it again before saving. A choice goes through selectLevel and SetSceneIndex, which change
 * the record without saving it, and levelLoadSelection hands the scene name to the loading screen.
 * Exceptions from ad and rating requests are caught here so that they do not break the button's
 * action.
 */
#include "game/core/ActivitySelection.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <limits>

#include "ads/core/AdsManager.h"
#include "ads/engagement/ZebLoading.h"
#include "game/core/DataManager.h"
#include "game/core/Haptics.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace game {

namespace {
// Gives null for an index outside the children, negative ones included, so callers can probe for
// optional children.
platform::Transform* ChildOf(platform::Transform& parent, int index) {
    return index >= 0 && index < parent.ChildCount() ? parent.Children()[static_cast<std::size_t>(index)] : nullptr;
}
}  // namespace

void ActivitySelection::Start() {
    platform::Time::SetTimeScale(1.0f);
    UnlockLevels();
    platform::Assets::ClearCache();
}

void ActivitySelection::UnlockLevels() {
    const std::int32_t unlocked = DataManager::Instance()->Data->UnlockActivity;
    if (unlocked < 0 || !ActivityParent) return;
    platform::Transform& parent = *ActivityParent;
    // Indices past the last button have nothing to refresh, so a huge saved
    // value costs no more than the list itself.
    const int last = std::min<std::int64_t>(unlocked, parent.ChildCount() - 1);
    // Each step hides its own button's unlock control and shows the next one's, which the
    // following step hides again; only the control after the last step stays visible. With
    // UnlockActivity 2 and five buttons, 0 to 2 become interactable and button 3 shows its
    // control. With UnlockActivity 9, the loop stops at button 4 and there is no next.
    for (int i = 0; i <= last; ++i) {
        platform::Transform* button = ChildOf(parent, i);
        if (auto* b = button->GetSceneObject().GetComponent<platform::Button>()) b->SetInteractable(true);
        if (platform::Transform* control = ChildOf(*button, 1)) control->GetSceneObject().SetActive(false);
        platform::Log::Info(std::to_string(unlocked) + " Unlock Activity");
        platform::Transform* next = ChildOf(parent, i + 1);
        if (next && next->ChildCount() > 1) ChildOf(*next, 1)->GetSceneObject().SetActive(true);
    }
}

void ActivitySelection::selectLevel(int levelIndex) {
    DataManager::Instance()->Data->Activity = levelIndex;
    Adds();
}

void ActivitySelection::SetSceneIndex(int index) { DataManager::Instance()->Data->SceneIndex = index; }

void ActivitySelection::levelLoadSelection(std::string sceneName) {
    // Without a loading screen the scene is not loaded; the error log is the only effect.
    if (auto loading = ads::ZebLoading::Instance()) {
        loading->BeforeGameplayLoadScene(sceneName, -1.0f);
    } else {
        platform::Log::Error("ActivitySelection: no loading screen to load '" + sceneName + "'");
    }
}

void ActivitySelection::UnlockLvlByWatchingAd(platform::Transform* unlockBtn) {
    Haptics::ButtonHaptic();
    if (unlockBtn) unlockBtn->GetSceneObject().SetActive(false);
    std::shared_ptr<GameData> data = DataManager::Instance()->Data;
    // At the 32-bit maximum the value stays put, since signed overflow is undefined.
    if (data->UnlockActivity < std::numeric_limits<std::int32_t>::max()) data->UnlockActivity += 1;
    UnlockLevels();
    // Saved before the interstitial request, so the unlock does not depend on how the ad turns
    // out.
    DataManager::Instance()->SaveAndLoad();
    Adds();
}

void ActivitySelection::Rating() {
    try {
        Haptics::ButtonHaptic();
        ads::AdsManager::Rate_Us();
    } catch (...) {
        platform::Log::Info("Rating");
    }
}

void ActivitySelection::Adds() {
    try {
        ads::AdsManager::Interstitial_Ad();
    } catch (...) {
        platform::Log::Info("No Ads");
    }
}

void ActivitySelection::GoogleAnalytic(std::string) {}

void ActivitySelection::Describe(platform::TypeBuilder<ActivitySelection>& t) {
    t.Field("ActivityParent", &ActivitySelection::ActivityParent);
    t.Field("loadingBar", &ActivitySelection::loadingBar);
    t.Field("loadingPanel", &ActivitySelection::loadingPanel);
    t.Field("AdButton", &ActivitySelection::AdButton);
    t.Field("btn1", &ActivitySelection::btn1);
    t.Field("btn2", &ActivitySelection::btn2);
    t.Method("selectLevel", &ActivitySelection::selectLevel);
    t.Method("SetSceneIndex", &ActivitySelection::SetSceneIndex);
    t.Method("levelLoadSelection", &ActivitySelection::levelLoadSelection);
    t.Method("UnlockLvlByWatchingAd", &ActivitySelection::UnlockLvlByWatchingAd);
    t.Method("Rating", &ActivitySelection::Rating);
    t.Method("Adds", &ActivitySelection::Adds);
    t.Method("GoogleAnalytic", &ActivitySelection::GoogleAnalytic);
    t.Method("UnlockLevels", &ActivitySelection::UnlockLevels);
}

}  // namespace game

using game::ActivitySelection;
TAVREL_REGISTER_COMPONENT(ActivitySelection)
