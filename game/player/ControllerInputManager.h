#pragma once
// The player's input component. (The locomotion Part fills this class in.)
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace game {

class ControllerInputManager : public platform::Component {
public:
    // false = input ignored, character brought to rest.
    bool CanControl = true;
    static void Describe(platform::TypeBuilder<ControllerInputManager>& t);
};

}  // namespace game
