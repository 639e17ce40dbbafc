/*
 * Keeps the typed text in word and sends the whole of it to the label on each key.
 */
#include "game/core/KeyBoardScript.h"
#include "platform/core/Reflection.h"

namespace game {

void KeyBoardScript::alphabetFunction(std::string alphabet) {
    // With word "AB" and alphabet "C", the label is given "ABC".
    word += alphabet;
    myName->SetText(word);
}

void KeyBoardScript::Describe(platform::TypeBuilder<KeyBoardScript>& t) {
    t.Field("myName", &KeyBoardScript::myName);
    t.Field("OnComplete", &KeyBoardScript::OnComplete);
    t.Method("alphabetFunction", &KeyBoardScript::alphabetFunction);
}

}  // namespace game

using game::KeyBoardScript;
TAVREL_REGISTER_COMPONENT(KeyBoardScript)
