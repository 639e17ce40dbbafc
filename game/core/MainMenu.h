#pragma once
// The main menu's buttons: the load of the next scene behind the loading
// screen, more games, rating, the privacy-policy page and the stored mode.
// No ad or rating failure ever stops the menu.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"

namespace game {

class MainMenu : public platform::Component {
public:
    // Authored only; the page opened is the build's configured address.
    std::string PrivacyPolicyURL;

    static constexpr const char* kModeKey = "Mode";

    // Button haptic, an interstitial request, then the loading screen's
    // gameplay load of `scene` with its own configured delay.
    void SceneLoad(std::string scene);
    void MoreGames();
    void Rating();
    void PrivacyPolicy();
    // Stores "Mode" = num.
    void setPref(int num);
    void DeviceChecker();
    void GoogleAnalytic(std::string Msg);

    // The privacy-policy address of the build ("links.privacyPolicy" in
    // the project settings); empty when not configured.
    static std::string PrivacyPolicyLink();

    void Start() override;

    static void Describe(platform::TypeBuilder<MainMenu>& t);
};

}  // namespace game
