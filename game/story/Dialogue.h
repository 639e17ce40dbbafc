#pragma once
// The authored data of a dialogue: one line (Dialogue) and one whole
// exchange with its speaker, focus camera and blends (Dialogues). Both are
// plain records set in the scene on a DialogueTrigger.
#include <string>
#include <vector>

#include "platform/camera/CameraBlend.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneEvent.h"

namespace game {

class ActionTrigger;
class HumanoidBehavior;

// One line of a dialogue.
struct Dialogue {
    // The line, as a localization term.
    std::string sentences;
    // Started when the line is shown (optional; not owned).
    platform::Ref<ActionTrigger> Actions;
    // Fired when the line is shown.
    platform::SceneEvent<> TriggerEvents;

    static void Describe(platform::TypeBuilder<Dialogue>& t);
};

// One dialogue: its speaker, lines, focus camera and blends.
struct Dialogues {
    // The speaker when it is not the player (not owned).
    platform::Ref<HumanoidBehavior> Human;
    // The player speaks: the player's humanoid behaviour replaces Human.
    bool IsPlayer = false;
    // At the end the speaker returns to its default action.
    bool AtEndDefaultState = true;
    std::vector<Dialogue> dialogue;
    // Fired after the dialogue has closed.
    platform::SceneEvent<> DialogueEndEvent;
    // The camera that frames the dialogue (required).
    platform::Ref<platform::VirtualCamera> Focus;
    // Field of view given to Focus, degrees.
    float FiledOfview = 40.0f;
    platform::CameraBlend BlendModeStart{platform::BlendStyle::EaseInOut, 2.0f};
    platform::CameraBlend BlendModeEnd{platform::BlendStyle::EaseInOut, 2.0f};

    static void Describe(platform::TypeBuilder<Dialogues>& t);
};

}  // namespace game
