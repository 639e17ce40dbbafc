#include "platform/ui/UiPointerInput.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiControl.h"
#include "platform/ui/UiPointer.h"

namespace platform {

void UiPointerInput::Down(Pressed& p, Vector2 at) {
    p.down = true;
    p.control = UiPointer::ControlAt(at);
}

void UiPointerInput::Up(Pressed& p, Vector2 at) {
    const bool wasDown = p.down;
    UiControl* pressed = p.control.Get();
    p = Pressed{};
    if (!wasDown || !pressed) return;
    if (UiPointer::ControlAt(at) == pressed) UiPointer::PointerClick(at);
}

void UiPointerInput::OnFrameStart(float) {
    InputSystem* input = InputSystem::Find(engine_);
    if (!input) return;
    // A press and its release may fall in one frame (a tap between frames
    // shows down now and up in the next frame, but a release queued with it
    // shows both at once): down is handled first.
    if (input->MouseButtonDown(0)) Down(mouse_, input->MousePosition());
    if (input->MouseButtonUp(0)) Up(mouse_, input->MousePosition());

    for (int i = 0; i < input->TouchCount(); ++i) {
        const Touch t = input->GetTouch(i);
        if (t.fingerId < 0 || t.fingerId >= InputSystem::kMaxTouches) continue;
        Pressed& p = fingers_[static_cast<std::size_t>(t.fingerId)];
        if (t.phase == TouchStage::Began) Down(p, t.position);
        else if (t.phase == TouchStage::Ended) Up(p, t.position);
        else if (t.phase == TouchStage::Canceled) p = Pressed{};
    }
}

}  // namespace platform
