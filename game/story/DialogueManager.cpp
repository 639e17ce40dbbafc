/*
 * Plays one dialogue at a time from a queue of lines. StartDialogue stores the settings, opens the
 * view and shows the first line; each later DisplayNextSentence shows one more, and the call that
 * finds the queue empty closes the dialogue through EndDialogue. Dialoging switches the focus
 * camera, HUD and dialogue box together for both opening and closing. Line actions and events may
 * start another dialogue from inside these calls, so the order of steps matters.
 */
#include "game/story/DialogueManager.h"
#include "platform/core/Reflection.h"

#include "game/core/GameManager.h"
#include "game/core/UIManager.h"
#include "game/player/CameraManager.h"
#include "game/player/HumanoidBehavior.h"
#include "game/story/ActionTrigger.h"
#include "platform/core/Log.h"
#include "platform/localization/Localization.h"
#include "platform/localization/LocalizedText.h"
#include "platform/ui/PlayerView.h"

namespace game {

namespace {
const int kIsOpenParameter = platform::Animator::NameHash("IsOpen");

HumanoidBehavior* PlayerBehaviour() {
    auto root = GameManager::Instance();
    if (!root || !root->Player) return nullptr;
    return root->Player->GetSceneObject().GetComponent<HumanoidBehavior>();
}
}  // namespace

platform::Ref<DialogueManager> DialogueManager::Instance() { return Accessor::Get(_Instance); }

void DialogueManager::Awake() {
    Accessor::Register(_Instance, this);
    if (InitFromGameManager) {
        // Init then waits for the game root's initialisation event instead of running in Start.
        if (auto root = GameManager::Instance()) root->m_InitAllBehavior.Add(this, &DialogueManager::Init);
    }
}

void DialogueManager::Start() {
    if (!InitFromGameManager) Init();
}

void DialogueManager::Init() {
    AllDialogues.clear();
    UI = UIManager::Instance();
}

void DialogueManager::ChangeBlend(const platform::CameraBlend& blend) {
    auto manager = CameraManager::Instance();
    if (manager && manager->CameraBrain) manager->BlendModeChange(blend);
}

void DialogueManager::StartDialogue(Dialogues d) {
    // Checked before any member changes, so a rejected dialogue leaves the current one as it was.
    if (!d.Focus) {
        platform::Log::Error("There is No Focus For Dialogue");
        return;
    }
    BlendModeStart = d.BlendModeStart;
    BlendModeEnd = d.BlendModeEnd;
    // May end up null, when there is no player or no Human is set; the dialogue then runs with an
    // empty name.
    m_Character = platform::Ref<HumanoidBehavior>(d.IsPlayer ? PlayerBehaviour() : d.Human.Get());
    if (platform::Text* name = nameText.Get()) {
        name->SetText(m_Character ? m_Character->CharacterName : std::string());
    }
    // Focus and filedOfView must be stored before Dialoging, which reads them from the members.
    Focus = d.Focus;
    filedOfView = d.FiledOfview;
    defaultState = d.AtEndDefaultState;
    // The last use of d, since the move empties it; the queue below is filled from
    // currentDialogue.
    currentDialogue = std::move(d);
    started_ = true;
    Dialoging(true);
    AllDialogues.assign(currentDialogue.dialogue.begin(), currentDialogue.dialogue.end());
    ChangeBlend(BlendModeStart);
    // Comes last because the first line's action or event may start another dialogue, whose state
    // must not be overwritten here. Without lines, this call closes the dialogue at once.
    DisplayNextSentence();
}

void DialogueManager::Dialoging(bool open) {
    isDialoging = open;
    if (platform::VirtualCamera* cam = Focus.Get()) {
        cam->lens.verticalFov = filedOfView;
        cam->GetSceneObject().SetActive(open);
        cam->priority = open ? kFocusPriority : 0;
    }
    // Looked up again in case Init has not run yet or found no HUD.
    if (!UI) UI = UIManager::Instance();
    if (UIManager* hud = UI.Get()) hud->Focus(open);
    if (platform::Animator* box = DialogueBoxAnimator.Get()) box->SetBool(kIsOpenParameter, open);
}

void DialogueManager::DisplayNextSentence() {
    if (!started_) return;
    // With two lines, StartDialogue shows the first, the next call shows the second, and the call
    // after that arrives here.
    if (AllDialogues.empty()) {
        if (defaultState) {
            // Done only when the lines have run out; a direct call to EndDialogue leaves the
            // speaker's action as it is.
            if (HumanoidBehavior* speaker = m_Character.Get()) speaker->SetDefaultState();
        }
        EndDialogue();
        return;
    }
    StopAllRoutines();
    // A copy: the line's action or event may start another dialogue, which
    // replaces the queue and the current dialogue.
    const Dialogue line = std::move(AllDialogues.front());
    AllDialogues.pop_front();
    // The text goes up before the action and event run, so a dialogue started by either of them
    // writes its own line last.
    StartRoutine(ShowSentence(line.sentences));
    if (ActionTrigger* action = line.Actions.Get()) action->SetAction();
    line.TriggerEvents.Invoke();
}

// The term is taken by value because the coroutine can outlive the caller's line.
platform::Routine DialogueManager::ShowSentence(std::string term) {
    const std::string shown = platform::Localization::GetTranslation(term, true);
    if (platform::Text* text = dialogueText.Get()) platform::LocalizedText::ShowTranslation(*text, term);
    const HumanoidBehavior* speaker = m_Character.Get();
    platform::PlayerView::Report(GetEngine(), platform::SeenKind::Line,
                                 (speaker && !speaker->CharacterName.empty() ? speaker->CharacterName + ": " : "") +
                                     shown);
    co_await platform::NextFrame();
}

void DialogueManager::EndDialogue() {
    ChangeBlend(BlendModeEnd);
    // Closing comes before the end event, so a dialogue started by a listener opens its view after
    // this one has closed and is not shut again.
    Dialoging(false);
    // A copy: a listener may start the next dialogue.
    const platform::SceneEvent<> ended = currentDialogue.DialogueEndEvent;
    ended.Invoke();
}

void DialogueManager::Describe(platform::TypeBuilder<DialogueManager>& t) {
    t.Field("InitFromGameManager", &DialogueManager::InitFromGameManager);
    t.Field("nameText", &DialogueManager::nameText);
    t.Field("dialogueText", &DialogueManager::dialogueText);
    t.Field("DialogueBoxAnimator", &DialogueManager::DialogueBoxAnimator);
    t.Method("Init", &DialogueManager::Init);
    t.Method("DisplayNextSentence", &DialogueManager::DisplayNextSentence);
    t.Method("EndDialogue", &DialogueManager::EndDialogue);
}

}  // namespace game

using game::DialogueManager;
TAVREL_REGISTER_COMPONENT(DialogueManager)
