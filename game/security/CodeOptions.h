#pragma once
// One candidate code of a keypad, listed in the scene in display order.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

struct CodeOptions {
    std::string Code;     // shown and compared (ordinal, case-sensitive)
    bool IsTrue = false;  // this code opens the keypad

    static void Describe(platform::TypeBuilder<CodeOptions>& t);
};

}  // namespace game
