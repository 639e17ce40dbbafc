/*
 * Static front for the current engine's input system. Queries go through Reader, which finds an
 * existing system and otherwise lets them answer with neutral values such as 0 or false. Calls
 * that feed input go through Writer, which works on the current engine. Overloads taking a name
 * turn it into an id and forward to the id overload.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace {
// Reading never creates a system: without one nothing was fed.
const InputSystem* Reader() {
    // Either the engine or its input system can be absent; both cases give null, which callers
    // must test.
    Engine* engine = Engine::CurrentOrNull();
    return engine ? InputSystem::Find(*engine) : nullptr;
}
// Returns a reference, so the feeding calls below make no null test; they are meant for when an
// engine is current.
InputSystem& Writer() { return InputSystem::Of(Engine::Current()); }
}  // namespace

// Code that asks often can keep the id and use the int overloads, which skip this name lookup.
int Input::AxisId(const std::string& name) { return InputSystem::AxisId(name); }
int Input::ButtonId(const std::string& name) { return InputSystem::ButtonId(name); }

float Input::GetAxis(const std::string& name) { return GetAxis(AxisId(name)); }
float Input::GetAxis(int axisId) {
    const InputSystem* s = Reader();
    return s ? s->Axis(axisId) : 0.0f;
}
bool Input::GetButton(const std::string& name) { return GetButton(ButtonId(name)); }
bool Input::GetButton(int buttonId) {
    const InputSystem* s = Reader();
    return s && s->Button(buttonId);
}
bool Input::GetButtonDown(const std::string& name) { return GetButtonDown(ButtonId(name)); }
bool Input::GetButtonDown(int buttonId) {
    const InputSystem* s = Reader();
    return s && s->ButtonDown(buttonId);
}
bool Input::GetButtonUp(const std::string& name) { return GetButtonUp(ButtonId(name)); }
bool Input::GetButtonUp(int buttonId) {
    const InputSystem* s = Reader();
    return s && s->ButtonUp(buttonId);
}

int Input::touchCount() {
    const InputSystem* s = Reader();
    return s ? s->TouchCount() : 0;
}
Touch Input::GetTouch(int index) {
    const InputSystem* s = Reader();
    // Without a system this is a default Touch whatever the index, so compare the index with
    // touchCount() first.
    return s ? s->GetTouch(index) : Touch{};
}

Vector2 Input::mousePosition() {
    const InputSystem* s = Reader();
    return s ? s->MousePosition() : Vector2(0.0f);
}
bool Input::GetMouseButton(int button) {
    const InputSystem* s = Reader();
    return s && s->MouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = Reader();
    return s && s->MouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = Reader();
    return s && s->MouseButtonUp(button);
}

void Input::SetAxis(const std::string& name, float value) { Writer().SetAxis(AxisId(name), value); }
// Queues a tap; for a button that stays down, use HoldButton and later ReleaseButton.
void Input::PressButton(const std::string& name) { Writer().QueueTap(ButtonId(name)); }
void Input::HoldButton(const std::string& name) { Writer().QueueHold(ButtonId(name)); }
void Input::ReleaseButton(const std::string& name) { Writer().QueueRelease(ButtonId(name)); }
void Input::AddTouch(int fingerId, Vector2 position) { Writer().QueueTouch(fingerId, TouchStage::Began, position); }
void Input::MoveTouch(int fingerId, Vector2 position) { Writer().QueueTouch(fingerId, TouchStage::Moved, position); }
// Lifted where the finger is once the changes queued before apply.
void Input::EndTouch(int fingerId) { Writer().QueueTouch(fingerId, TouchStage::Ended, InputSystem::kKeepPosition); }
void Input::CancelTouch(int fingerId) {
    // Keeps the finger's position as EndTouch does; the stage is what tells a cancelled touch from
    // a lifted one.
    Writer().QueueTouch(fingerId, TouchStage::Canceled, InputSystem::kKeepPosition);
}
void Input::SetMousePosition(Vector2 position) { Writer().SetMousePosition(position); }
// The three flags select press, hold and release in that order; this call and the next two each
// set exactly one.
void Input::PressMouseButton(int button) { Writer().QueueMouse(button, true, false, false); }
void Input::HoldMouseButton(int button) { Writer().QueueMouse(button, false, true, false); }
void Input::ReleaseMouseButton(int button) { Writer().QueueMouse(button, false, false, true); }
void Input::ResetInputAxes() {
    // Does the same lookup as Reader but needs a non-const system; with no engine or system there
    // is nothing to reset.
    if (Engine* e = Engine::CurrentOrNull())
        if (InputSystem* s = InputSystem::Find(*e)) s->Reset();
}

}  // namespace platform
