#pragma once
// The menu's language panel: one button per language, the choice kept in the
// preference store ("language", an index into Buttons) and applied at every
// start. The chosen button is the only one that cannot be pressed. Also shows
// the first-time panel on the very first start ("FirstTime"), a short wait
// panel on request, and closes the language panel after a delay; the first
// close stops the settings button's attention tween and fires
// OnSetting_Tutorial ("SettingBtnAnim", read by the menu tutorial).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/ui/Button.h"

namespace game {

class LaguageSelection : public platform::Component {
public:
    platform::Ref<platform::SceneObject> FirstTimePanel;
    platform::Ref<platform::SceneObject> LanguagPanel;
    platform::Ref<platform::SceneObject> WaitPanel;
    // Carries the authored attention tween(s).
    platform::Ref<platform::SceneObject> SettingBtn;
    // One per language, each with a SetLanguage component.
    std::vector<platform::Ref<platform::Button>> Buttons;
    platform::SceneEvent<> OnSetting_Tutorial;

    static constexpr const char* kLanguageKey = "language";
    static constexpr const char* kFirstTimeKey = "FirstTime";
    static constexpr const char* kSettingBtnAnimKey = "SettingBtnAnim";
    static constexpr float kWaitPanelSeconds = 1.5f;

    void Start() override;

    // Stores `index` as the chosen language, then SetButtons(index).
    void SaveLangues(int index);
    // Makes Buttons[index] the only non-interactable button and applies its
    // language. An index with no button leaves every button interactable
    // and the language as it is (with a warning).
    void SetButtons(int index);
    // Shows FirstTimePanel on the first start only.
    void FirstTimeEnter();
    // Shows WaitPanel for 1.5 s of scaled time.
    void ShowWaitPanel();
    // Hides LanguagPanel after `time` s of scaled time; the first call ever
    // also stops the settings button's tween and fires OnSetting_Tutorial.
    void ClosePanel(float time);
    // Analytics hook for scene events; reports nothing.
    void Google_Analytics(std::string str);

    static void Describe(platform::TypeBuilder<LaguageSelection>& t);

private:
    platform::Routine HideAfter(platform::Ref<platform::SceneObject> panel, float seconds);

    std::int32_t LastSelect = 0;  // kept from the scene format; no operation reads it
    platform::RoutineHandle wait_;
    platform::RoutineHandle close_;
};

}  // namespace game
