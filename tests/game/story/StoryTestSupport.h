#pragma once
// Shared pieces of the trigger-event and security tests: a recorder that
// scene events call, listener snippets, a minimal HUD with the shared action
// button, and a walker (a kinematic body) to move through trigger volumes.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace storytest {

// Records the labels passed to Hit() by scene events, in order.
class StoryProbe : public platform::Component {
public:
    void Hit(std::string label) { Calls().push_back(std::move(label)); }
    static std::vector<std::string>& Calls();
    static int Count(const std::string& label);
    static void Describe(platform::TypeBuilder<StoryProbe>& t);
};

// A listener calling StoryProbe.Hit(label) on the object "Probe".
std::string ProbeCall(const std::string& label);
// The probe object.
std::string ProbeObject();
// Player, game root and a HUD whose ActionButton is "HUD/Controls/ActionButton"
// (hidden, with one listener bound in the scene: ProbeCall("bound")).
std::string HudObjects();
// A kinematic box body named `name` tagged `tag` at `position`.
std::string WalkerObject(const std::string& name, const std::string& tag, const platform::Vector3& position);
std::string Scene(const std::string& objects);

}  // namespace storytest
