/*
 * Shows or hides one tutorial step according to a counter kept in the preferences, and moves that
 * counter on when the player leaves. Components with different Index values share the counter, so
 * raising it in LoadScene ends this step and selects the one numbered next.
 */
#include "game/core/TutorialManager.h"
#include "platform/core/Reflection.h"

#include <limits>

#include "ads/core/AdsManager.h"
#include "game/core/LoadingScript.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace game {

namespace {
// Skips an unset reference, which is what lets InHouse be left empty.
void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void TutorialManager::Start() {
    if (StartPlay) TutorialCheck();
    if (platform::Prefs::GetInt(kSettingBtnAnimKey) <= 0) return;
    // Without StartPlay, a step that does not match leaves the panels as the scene set them. With
    // StartPlay the check may run twice, with the same result.
    if (platform::Prefs::GetInt(kCounterKey) == Index) TutorialCheck();
}

void TutorialManager::TutorialCheck() {
    // The tutorial and main panels get opposite states. With the counter at 2, Index 2 shows its
    // tutorial and Index 3 shows the menu.
    const bool thisStep = platform::Prefs::GetInt(kCounterKey) == Index;
    SetActive(Tutorial_Panel, thisStep);
    SetActive(Main_Panel, !thisStep);
    SetActive(InHouse, !thisStep);
}

void TutorialManager::LoadScene(std::string str) {
    // The counter only grows; a stored value at the top of the range stays.
    const int counter = platform::Prefs::GetInt(kCounterKey);
    if (counter < std::numeric_limits<int>::max()) platform::Prefs::SetInt(kCounterKey, counter + 1);
    if (auto bar = LoadingScript::Instance()) {
        bar->SceneLoad(str);
    } else {
        platform::Log::Error("TutorialManager on '" + GetSceneObject().GetName() + "': no loading bar to load '" +
                             str + "'");
    }
    if (!EnableAdds) return;
    // The load has already been requested by now, so an exception from the ad request is logged
    // and goes no further.
    try {
        ads::AdsManager::Interstitial_Ad();
    } catch (...) {
        platform::Log::Info("Ads Error");
    }
}

void TutorialManager::Describe(platform::TypeBuilder<TutorialManager>& t) {
    t.Field("Tutorial_Panel", &TutorialManager::Tutorial_Panel);
    t.Field("Main_Panel", &TutorialManager::Main_Panel);
    t.Field("InHouse", &TutorialManager::InHouse);
    t.Field("EnableAdds", &TutorialManager::EnableAdds);
    t.Field("StartPlay", &TutorialManager::StartPlay);
    t.Field("Index", &TutorialManager::Index);
    t.Method("TutorialCheck", &TutorialManager::TutorialCheck);
    t.Method("LoadScene", &TutorialManager::LoadScene);
}

}  // namespace game

using game::TutorialManager;
TAVREL_REGISTER_COMPONENT(TutorialManager)
