/*
 * Builds scene text for the story tests and keeps a record of the event calls made while a scene
 * runs. ProbeCall writes a listener that aims at the Probe object's Hit method; when the event
 * fires, Hit adds its label to one static list, which Count and the tests read. That list outlives
 * each world, so a test has to clear it before it starts. The object builders return bare JSON
 * objects without a trailing comma, and Scene wraps the joined pieces in the root object.
 */
#include "StoryTestSupport.h"
#include "platform/core/Reflection.h"

#include <fmt/format.h>

namespace storytest {

std::vector<std::string>& StoryProbe::Calls() {
    static std::vector<std::string> calls;
    return calls;
}

int StoryProbe::Count(const std::string& label) {
    int n = 0;
    for (const auto& c : Calls()) n += c == label ? 1 : 0;
    return n;
}

// Listeners find the method by this text, so it must match the "method" that ProbeCall writes.
void StoryProbe::Describe(platform::TypeBuilder<StoryProbe>& t) { t.Method("Hit", &StoryProbe::Hit); }

// The label goes into the JSON as it is, without escaping, so it must not hold quotes or
// backslashes.
std::string ProbeCall(const std::string& label) {
    return R"({"target": "Probe", "component": "StoryProbe", "method": "Hit", "args": [")" + label + R"("]})";
}

std::string ProbeObject() { return R"({"name": "Probe", "components": [{"type": "StoryProbe"}]})"; }

// Gives three objects separated by commas, ready to be joined with others inside Scene.
std::string HudObjects() {
    return R"(
    {"name": "Player", "tag": "Player", "components": [{"type": "Animator"}, {"type": "ControllerInputManager"}]},
    {"name": "GameRoot", "components": [{"type": "GameManager", "Player": "Player"}]},
    {"name": "HUD", "components": [{"type": "UiRect"}, {"type": "Canvas"},
        {"type": "UIManager", "ControlsGroup": "HUD/Controls", "Info_Panel": "HUD/Info",
         "ActionButton": "HUD/Controls/ActionButton"}], "children": [
      {"name": "Controls", "components": [{"type": "UiRect"}, {"type": "UiGroup"}], "children": [
        {"name": "ActionButton", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"},
          {"type": "Button", "onClick": [)" +
           ProbeCall("bound") + R"(]}]}]},
      {"name": "Info", "components": [{"type": "UiRect"}]}]})";
}

// Doubled braces are how fmt writes a single brace. The box is 1 high with its centre at 0.5, so
// its underside lies at the object's position.
std::string WalkerObject(const std::string& name, const std::string& tag, const platform::Vector3& p) {
    return fmt::format(R"({{"name": "{}", "tag": "{}", "position": [{}, {}, {}], "components": [
        {{"type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.5, 1, 0.5]}},
        {{"type": "PhysicsBody", "kinematic": true, "affectedByGravity": false}}]}})",
                       name, tag, p.x, p.y, p.z);
}

std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

}  // namespace storytest

using storytest::StoryProbe;
TAVREL_REGISTER_COMPONENT(StoryProbe)
