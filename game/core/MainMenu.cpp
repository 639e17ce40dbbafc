/*
 * Handles the menu buttons, each starting with a haptic and then calling an outside service. Ad
 * calls sit in try blocks, so an exception from one is logged or dropped and the handler goes on.
 * In SceneLoad this matters most, because the scene load comes after the ad request.
 */
#include "game/core/MainMenu.h"
#include "platform/core/Reflection.h"

#include "ads/core/AdsManager.h"
#include "ads/engagement/ZebLoading.h"
#include "game/core/Haptics.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"

namespace game {

void MainMenu::Start() {
    // The time scale is global, so a value left by a previous scene, such as a paused 0, would
    // otherwise carry over into the menu.
    platform::Time::SetTimeScale(1.0f);
    // What the splash and the previous scenes left cached goes now.
    platform::Assets::ClearCache();
}

void MainMenu::SceneLoad(std::string scene) {
    Haptics::ButtonHaptic();
    try {
        ads::AdsManager::Interstitial_Ad();
    } catch (...) {
        platform::Log::Info("Ads Error");
    }
    // Without a loading screen nothing is loaded: the error is logged and the menu stays.
    if (auto loading = ads::ZebLoading::Instance()) {
        loading->BeforeGameplayLoadScene(scene, -1.0f);
    } else {
        platform::Log::Error("MainMenu: no loading screen to load '" + scene + "'");
    }
}

void MainMenu::MoreGames() {
    Haptics::ButtonHaptic();
    try {
        ads::AdsManager::MoreGames();
    } catch (...) {
    }
}

void MainMenu::Rating() {
    Haptics::ButtonHaptic();
    try {
        ads::AdsManager::Rate_Us();
    } catch (...) {
        platform::Log::Info("Rating");
    }
}

std::string MainMenu::PrivacyPolicyLink() {
    const auto& links = platform::ProjectSettings::Current().Section("links");
    // A missing section, a missing key and a value that is not a string all give an empty result;
    // the type is tested before get, which would throw on a mismatch.
    if (!links.is_object()) return {};
    const auto it = links.find("privacyPolicy");
    return it != links.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void MainMenu::PrivacyPolicy() {
    Haptics::ButtonHaptic();
    try {
        // The link is read inside the try, so a failure in the settings lookup is dropped as well.
        ads::AdsManager::Privacy_Policy(PrivacyPolicyLink());
    } catch (...) {
    }
}

void MainMenu::setPref(int num) { platform::Prefs::SetInt(kModeKey, num); }

// Does nothing, but Describe still registers the name.
void MainMenu::DeviceChecker() {}

void MainMenu::GoogleAnalytic(std::string) {}

void MainMenu::Describe(platform::TypeBuilder<MainMenu>& t) {
    t.Field("PrivacyPolicyURL", &MainMenu::PrivacyPolicyURL);
    t.Method("SceneLoad", &MainMenu::SceneLoad);
    t.Method("MoreGames", &MainMenu::MoreGames);
    t.Method("Rating", &MainMenu::Rating);
    t.Method("PrivacyPolicy", &MainMenu::PrivacyPolicy);
    t.Method("setPref", &MainMenu::setPref);
    t.Method("DeviceChecker", &MainMenu::DeviceChecker);
    t.Method("GoogleAnalytic", &MainMenu::GoogleAnalytic);
}

}  // namespace game

using game::MainMenu;
TAVREL_REGISTER_COMPONENT(MainMenu)
