#pragma once
// Holds one authored dialogue and starts it from a scene event. When it
// first runs it switches its dialogue's focus camera off, so authored focus
// cameras start off.
#include "game/story/Dialogue.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

namespace game {

class DialogueTrigger : public platform::Component {
public:
    Dialogues dialogues;

    // The manager starts `dialogues`.
    void TriggerDialogue();

    void Start() override;

    static void Describe(platform::TypeBuilder<DialogueTrigger>& t);
};

}  // namespace game
