#pragma once
// Runs one dialogue at a time in a gameplay scene: opens the dialogue box,
// switches to the dialogue's focus camera with its start blend, takes the
// player's controls away through the HUD, shows the speaker's name and one
// localized line per advance (each line starts its action, then fires its
// event), and after the last line blends back with the end blend, gives the
// controls back, closes the box and fires the dialogue's end event.
//
// Starting a dialogue while one runs replaces the lines and the current
// dialogue; the old one does not end (no end event, its camera stays on).
// Advancing past the end repeats the end. Lines are shown whole.
#include <deque>
#include <string>

#include "game/story/Dialogue.h"
#include "platform/animation/Animator.h"
#include "platform/camera/CameraBlend.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/Text.h"

namespace game {

class HumanoidBehavior;
class UIManager;

class DialogueManager : public platform::Component {
public:
    // Priority of the focus camera while a dialogue is open (0 when closed).
    static constexpr int kFocusPriority = 20;

    bool InitFromGameManager = true;
    platform::Ref<platform::Text> nameText;
    platform::Ref<platform::Text> dialogueText;
    // The dialogue box's controller; its bool "IsOpen" follows the dialogue.
    platform::Ref<platform::Animator> DialogueBoxAnimator;

    static platform::Ref<DialogueManager> Instance();

    void Init();
    void StartDialogue(Dialogues dialogues);
    // The next line, or the end after the last one (the box's continue control).
    void DisplayNextSentence();
    void EndDialogue();

    bool IsDialoging() const { return isDialoging; }
    std::size_t LinesLeft() const { return AllDialogues.size(); }

    void Awake() override;
    void Start() override;

    static void Describe(platform::TypeBuilder<DialogueManager>& t);

private:
    using Accessor =
        platform::SingleInstance<DialogueManager, platform::WhenUnset::Search, platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<DialogueManager> _Instance;

    void Dialoging(bool open);
    // Shows the line at once and holds until the next frame.
    platform::Routine ShowSentence(std::string term);
    void ChangeBlend(const platform::CameraBlend& blend);

    std::deque<Dialogue> AllDialogues;
    bool isDialoging = false;
    platform::Ref<platform::VirtualCamera> Focus;
    platform::Ref<UIManager> UI;
    float filedOfView = 40.0f;
    bool defaultState = true;
    platform::Ref<HumanoidBehavior> m_Character;
    Dialogues currentDialogue;
    bool started_ = false;  // a dialogue has been started at least once
    platform::CameraBlend BlendModeStart{platform::BlendStyle::EaseInOut, 2.0f};
    platform::CameraBlend BlendModeEnd{platform::BlendStyle::EaseInOut, 2.0f};
};

}  // namespace game
