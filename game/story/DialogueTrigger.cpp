/*
 * Readies and starts one authored dialogue: Start turns the focus camera's object off, and
 * TriggerDialogue passes the dialogue to the scene's manager.
 */
#include "game/story/DialogueTrigger.h"
#include "platform/core/Reflection.h"

#include "game/story/DialogueManager.h"
#include "platform/core/Log.h"

namespace game {

void DialogueTrigger::Start() {
    if (platform::VirtualCamera* cam = dialogues.Focus.Get()) cam->GetSceneObject().SetActive(false);
}

void DialogueTrigger::TriggerDialogue() {
    // The manager is looked up on each call; without one, an error naming this object is logged
    // and nothing starts.
    auto manager = DialogueManager::Instance();
    if (!manager) {
        platform::Log::Error("DialogueTrigger " + GetSceneObject().GetName() + ": no DialogueManager in the scene");
        return;
    }
    manager->StartDialogue(dialogues);
}

void DialogueTrigger::Describe(platform::TypeBuilder<DialogueTrigger>& t) {
    t.Field("dialogues", &DialogueTrigger::dialogues);
    t.Method("TriggerDialogue", &DialogueTrigger::TriggerDialogue);
}

}  // namespace game

using game::DialogueTrigger;
TAVREL_REGISTER_COMPONENT(DialogueTrigger)
