#include "game/story/ButtonEventsAssign.h"
#include "platform/core/Reflection.h"

#include "game/core/UIManager.h"
#include "platform/core/SceneObject.h"

namespace game {

void ButtonEventsAssign::AssignEvents() {
    if (!Button) Button = UIManager::Instance()->ActionButton;
    platform::Button& button = *Button;
    button.GetSceneObject().SetActive(true);
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener(this, &ButtonEventsAssign::Events);
    ++assignCount_;
    listening_ = true;
}

void ButtonEventsAssign::Events() {
    const std::uint32_t before = assignCount_;
    const bool wasListening = listening_;
    OnButtonClick.Invoke();
    // When the event re-assigned, handed on or cancelled the button, leave it
    // as that call left it.
    platform::Button* button = Button.Get();
    if (!button || assignCount_ != before) return;
    const bool removed = button->onClick.RemoveListener(this, &ButtonEventsAssign::Events);
    if (wasListening && !removed) return;
    // A run not started by our own listener (bound in the scene, called
    // directly) still ends the action: the button goes.
    listening_ = false;
    button->onClick.RemoveAllListeners();
    button->GetSceneObject().SetActive(false);
}

void ButtonEventsAssign::CancelAssignEvents() {
    platform::Button* button = Button.Get();
    if (!button) return;
    listening_ = false;
    button->onClick.RemoveAllListeners();
    button->GetSceneObject().SetActive(false);
}

void ButtonEventsAssign::OnDestroy() {
    // The shared button outlives level objects; do not leave it calling a
    // destroyed action.
    platform::Button* button = Button.Get();
    if (button && button->onClick.RemoveListener(this, &ButtonEventsAssign::Events)) {
        button->onClick.RemoveAllListeners();
        button->GetSceneObject().SetActive(false);
    }
}

void ButtonEventsAssign::Describe(platform::TypeBuilder<ButtonEventsAssign>& t) {
    t.Field("Button", &ButtonEventsAssign::Button);
    t.Field("OnButtonClick", &ButtonEventsAssign::OnButtonClick);
    t.Method("AssignEvents", &ButtonEventsAssign::AssignEvents);
    t.Method("CancelAssignEvents", &ButtonEventsAssign::CancelAssignEvents);
    t.Method("Events", &ButtonEventsAssign::Events);
}

}  // namespace game

using game::ButtonEventsAssign;
TAVREL_REGISTER_COMPONENT(ButtonEventsAssign)
