/*
 * Builds scene descriptions by joining JSON fragments, and collects what scene events report into
 * one list for the whole process. A test takes the shared object list, optionally adds fields or
 * further objects, wraps it as a complete scene and loads it. While the scene runs, a listener
 * entry calls the probe by its method name, the label lands in the list, and the test counts it.
 * The list outlives scenes and worlds, so a test has to clear it before it starts. The fragments
 * are plain text without checks, so commas and quotes are the caller's concern.
 */
#pragma once
// Scene texts shared by the game-flow tests: a gameplay scene with the game
// root, the HUD with every field wired, the audio, the fade overlay, the
// haptics service and the data manager, plus a recorder component that
// scene events can call.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace flowtest {

// Records the labels passed to Hit() by scene events.
class FlowProbe : public platform::Component {
public:
    // The label goes to the shared list and not to this object, so it can still be counted after
    // the probe's scene is unloaded, and calls from several probes keep their order.
    void Hit(std::string label) { Calls().push_back(std::move(label)); }
    // The function-local static is created on first use and lives until the process ends. Fixtures
    // that count labels clear it in SetUp; otherwise labels from an earlier test would be counted
    // too.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    // Compares whole labels, so "fadeEnd" does not match "fadeEnd2". A label that was never
    // recorded gives 0.
    static int Count(const std::string& label) {
        int n = 0;
        for (const auto& c : Calls()) n += c == label ? 1 : 0;
        return n;
    }
    // Binds the text "Hit" to the member function. ProbeCall writes the same text, so a rename has
    // to change both.
    static void Describe(platform::TypeBuilder<FlowProbe>& t) { t.Method("Hit", &FlowProbe::Hit); }
};

// A listener list entry calling FlowProbe.Hit(label) on the object "Probe".
inline std::string ProbeCall(const std::string& label) {
    // The label is pasted in unescaped, so it must not contain a quote or a backslash.
    // ProbeCall("fadeEnd") ends in "args": ["fadeEnd"]}, one list element without a trailing
    // comma.
    return R"({"target": "Probe", "component": "FlowProbe", "method": "Hit", "args": [")" + label + R"("]})";
}

// The gameplay scene's objects (without the level). `hudFields` adds fields
// to the UIManager (e.g. R"(, "InitFromGameManager": false)").
inline std::string HudObjects(const std::string& hudFields = "") {
    // Returns a comma-separated list with no comma at either end, so a caller adds objects by
    // appending text that starts with a comma. References are object names or slash-separated
    // paths, so renaming or moving a Canvas child means changing the matching UIManager field as
    // well. `hudFields` lands directly after the last authored field and therefore needs its own
    // leading comma. The fader's "Fader": "Canvas/Fade", text is also searched for literally by
    // the start-up tests, so its spacing and comma matter.
    return R"(
    {"name": "Probe", "components": [{"type": "FlowProbe"}]},
    {"name": "Player", "components": [{"type": "Animator"}, {"type": "ControllerInputManager"}]},
    {"name": "GameRoot", "components": [{"type": "GameManager", "Player": "Player"}]},
    {"name": "Data", "components": [{"type": "DataManager"}]},
    {"name": "Haptics", "components": [{"type": "ZebHaptics"}]},
    {"name": "Audio", "components": [
        {"type": "AudioSource", "playOnAwake": false},
        {"type": "AudioManager", "aud_Source": "Audio", "win": "win", "lose": "lose", "buttonclick": "click"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Controls", "components": [{"type": "UiRect"}, {"type": "UiGroup"}], "children": [
            {"name": "Attack", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]}]},
        {"name": "Indicators", "components": [{"type": "UiRect"}, {"type": "UiGroup"}]},
        {"name": "ActionButton", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "StealthKill", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "StealthMode", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "PlayerDamage", "active": false, "components": [{"type": "UiRect"}, {"type": "Text"}]},
        {"name": "EnemyDamage", "active": false, "components": [{"type": "UiRect"}, {"type": "Text"}]},
        {"name": "Hint", "active": false, "components": [{"type": "UiRect"}, {"type": "Text"},
            {"type": "TweenAnimation", "animationType": "Fade", "endValueFloat": 1.0, "duration": 0.5,
             "isFrom": false, "autoPlay": false, "tweenId": "FadeIn"}]},
        {"name": "InfoButton", "components": [{"type": "UiRect"}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "HUD", "component": "UIManager", "method": "InfoCLick"}]}]},
        {"name": "InfoPanel", "components": [{"type": "UiRect"}], "children": [
            {"name": "InfoText", "components": [{"type": "UiRect"}, {"type": "Text"}]}]},
        {"name": "CompletePanel", "active": false, "components": [{"type": "UiRect"}], "children": [
            {"name": "Reward", "components": [{"type": "UiRect"}, {"type": "Text"}]},
            {"name": "Coins", "components": [{"type": "UiRect"}, {"type": "Text"}]},
            {"name": "NextButton", "components": [{"type": "UiRect"}, {"type": "Image"},
                {"type": "Button", "onClick": [{"target": "HUD", "component": "UIManager", "method": "Next"},
                    {"target": "HUD", "component": "UIManager", "method": "LoadScene", "args": ["Main"]}]}]}]},
        {"name": "FailedPanel", "active": false, "components": [{"type": "UiRect"}]},
        {"name": "LoadingBar", "active": false, "components": [{"type": "UiRect"}], "children": [
            {"name": "Slider", "components": [{"type": "UiRect"}, {"type": "Slider"}]},
            {"name": "Percent", "components": [{"type": "UiRect"}, {"type": "Text"}]}]},
        {"name": "MainPanel", "active": false, "components": [{"type": "UiRect"}], "children": [
            {"name": "FirstTutorial", "active": false, "components": [{"type": "UiRect"}]},
            {"name": "SecondTutorial", "active": false, "components": [{"type": "UiRect"}]}]},
        {"name": "Fade", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"},
            {"type": "UiGroup", "alpha": 0.0}]}]},
    {"name": "Fader", "components": [{"type": "Fading", "Fader": "Canvas/Fade",
        "OnFadeEnd": [)" + ProbeCall("fadeEnd") + R"(]}]},
    {"name": "HUD", "components": [{"type": "UIManager",
        "ControlsGroup": "Canvas/Controls", "HUDIndicatorGroup": "Canvas/Indicators",
        "RewardCoinsTxt": "Canvas/CompletePanel/Coins", "MissionRewardTxt": "Canvas/CompletePanel/Reward",
        "MissionCompletePanel": "Canvas/CompletePanel", "MissionFailedPanel": "Canvas/FailedPanel",
        "NextBtn": "Canvas/CompletePanel/NextButton", "ActionButton": "Canvas/ActionButton",
        "PlayerDamageTxt": "Canvas/PlayerDamage", "EnemyDamageTxt": "Canvas/EnemyDamage",
        "InfoTextAppear": "Canvas/Hint", "StealthKillBtn": "Canvas/StealthKill",
        "StealthModeBtn": "Canvas/StealthMode", "Info_Btn": "Canvas/InfoButton",
        "Info_Panel": "Canvas/InfoPanel", "Info_txt": "Canvas/InfoPanel/InfoText",
        "Loading": "Canvas/LoadingBar", "LoadingSlider": "Canvas/LoadingBar/Slider",
        "LoadingText": "Canvas/LoadingBar/Percent", "MainPanel": "Canvas/MainPanel",
        "FirstTutorial": "Canvas/MainPanel/FirstTutorial", "SeconTutorial": "Canvas/MainPanel/SecondTutorial")" +
           hudFields + R"(}]})";
}

// Puts the list inside the top-level "objects" array. One object or many may be passed, as long as
// they are already separated by commas.
inline std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

}  // namespace flowtest
