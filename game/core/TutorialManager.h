#pragma once
// One step of a menu tutorial. The stored counter "TutorialManager" names the
// step to show; a step shows its panel (hiding the menu's main panel and the
// in-house slot) only once the settings-button hint was dismissed
// ("SettingBtnAnim", set by the language panel), unless StartPlay. Leaving
// through LoadScene moves the counter on, so each step is seen once.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

namespace game {

class TutorialManager : public platform::Component {
public:
    platform::Ref<platform::SceneObject> Tutorial_Panel;
    platform::Ref<platform::SceneObject> Main_Panel;
    platform::Ref<platform::SceneObject> InHouse;  // optional
    // Request an interstitial when leaving through LoadScene.
    bool EnableAdds = false;
    // Check the step at start whatever the settings-button key says.
    bool StartPlay = false;
    // The step number this component shows.
    std::int32_t Index = 0;

    static constexpr const char* kCounterKey = "TutorialManager";
    static constexpr const char* kSettingBtnAnimKey = "SettingBtnAnim";

    // Shows this step when the stored counter equals Index, else the menu.
    void TutorialCheck();
    // Counter + 1, then the loading bar's load of `str` (and an interstitial
    // request when EnableAdds).
    void LoadScene(std::string str);

    void Start() override;

    static void Describe(platform::TypeBuilder<TutorialManager>& t);
};

}  // namespace game
