/*
 * Lists the fields of the two dialogue records for reflection, so that authored scene data can
 * fill them. The header only forward-declares the character and trigger classes; their definitions
 * are included here, where the references to them are described.
 */
#include "game/story/Dialogue.h"

#include "game/player/HumanoidBehavior.h"
#include "game/story/ActionTrigger.h"

namespace game {

void Dialogue::Describe(platform::TypeBuilder<Dialogue>& t) {
    t.Field("sentences", &Dialogue::sentences);
    t.Field("Actions", &Dialogue::Actions);
    t.Field("TriggerEvents", &Dialogue::TriggerEvents);
}

void Dialogues::Describe(platform::TypeBuilder<Dialogues>& t) {
    t.Field("Human", &Dialogues::Human);
    t.Field("IsPlayer", &Dialogues::IsPlayer);
    t.Field("AtEndDefaultState", &Dialogues::AtEndDefaultState);
    t.Field("dialogue", &Dialogues::dialogue);
    t.Field("DialogueEndEvent", &Dialogues::DialogueEndEvent);
    t.Field("Focus", &Dialogues::Focus);
    t.Field("FiledOfview", &Dialogues::FiledOfview);
    t.Field("BlendModeStart", &Dialogues::BlendModeStart);
    t.Field("BlendModeEnd", &Dialogues::BlendModeEnd);
}

}  // namespace game

using game::Dialogue;
using game::Dialogues;
// Registered as records, not components, since both are plain values held inside other objects.
TAVREL_REGISTER_RECORD(Dialogue)
TAVREL_REGISTER_RECORD(Dialogues)
