#pragma once
// An on-screen letter keyboard: each key appends its letter to the word
// shown in myName.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/Text.h"

namespace game {

class KeyBoardScript : public platform::Component {
public:
    platform::Ref<platform::Text> myName;
    // Authored only; no operation fires it.
    platform::SceneEvent<> OnComplete;

    void alphabetFunction(std::string alphabet);
    const std::string& Word() const { return word; }

    static void Describe(platform::TypeBuilder<KeyBoardScript>& t);

private:
    std::string word;
};

}  // namespace game
