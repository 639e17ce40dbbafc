/*
 * Describes the keypad option record to reflection, so its two fields can be read and written by
 * name.
 */
#include "game/security/CodeOptions.h"
#include "platform/core/Reflection.h"

namespace game {

void CodeOptions::Describe(platform::TypeBuilder<CodeOptions>& t) {
    t.Field("Code", &CodeOptions::Code);
    t.Field("IsTrue", &CodeOptions::IsTrue);
}

}  // namespace game

using game::CodeOptions;
TAVREL_REGISTER_RECORD(CodeOptions)
