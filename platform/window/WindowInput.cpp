/*
 * Translates SDL events into calls on the input service and the engine. Handle switches on the
 * event type: keys end up as held directions or named buttons, while mouse and finger positions
 * become pixels with the origin at the bottom left. Direction flags, finger slots and the focus
 * and pause flags live on between events, so each event is read against what came before. The
 * screen size and pointer scale must be current before pointer events arrive, because every
 * position is computed from them. Only quitting and resizing are handed back to the caller.
 */
#include "platform/window/WindowInput.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/os/Device.h"
#include "platform/ui/UiPointer.h"

namespace platform {

// The names are turned into ids once here, so key events later pass plain integers.
WindowInput::WindowInput(Engine& engine)
    : engine_(engine),
      input_(InputSystem::Of(engine)),
      horizontalAxis_(InputSystem::AxisId("Horizontal")),
      verticalAxis_(InputSystem::AxisId("Vertical")),
      runButton_(InputSystem::ButtonId("Run")),
      jumpButton_(InputSystem::ButtonId("Jump")),
      crouchButton_(InputSystem::ButtonId("Crouch")),
      fireButton_(InputSystem::ButtonId("Fire1")) {}

// Both sides stay at least 1, so 0 x -5 is stored as 1 x 1. FlipY and the finger positions use
// these numbers, so an outdated size shifts every later touch and click.
void WindowInput::SetWindowSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

// Both axes are recomputed from the four flags, not adjusted step by step. With up and down held
// the result is 1 - 1 = 0, and letting go of down gives +1 again.
void WindowInput::UpdateAxes() {
    input_.SetAxis(verticalAxis_, (up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f));
    input_.SetAxis(horizontalAxis_, (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f));
}

void WindowInput::Key(const SDL_KeyboardEvent& key, bool down) {
    if (key.repeat) return;  // held keys are states, not streams of presses
    auto button = [&](int id) { down ? input_.QueueHold(id) : input_.QueueRelease(id); };
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_W:
        case SDL_SCANCODE_UP: up_ = down; break;
        case SDL_SCANCODE_S:
        case SDL_SCANCODE_DOWN: down_ = down; break;
        case SDL_SCANCODE_A:
        case SDL_SCANCODE_LEFT: left_ = down; break;
        case SDL_SCANCODE_D:
        case SDL_SCANCODE_RIGHT: right_ = down; break;
        case SDL_SCANCODE_LSHIFT:
        // Buttons return at once; only direction keys break out of the switch and reach
        // UpdateAxes.
        case SDL_SCANCODE_RSHIFT: button(runButton_); return;
        case SDL_SCANCODE_SPACE: button(jumpButton_); return;
        case SDL_SCANCODE_C: button(crouchButton_); return;
        default: return;
    }
    UpdateAxes();
}

// Scaling comes before flipping because the stored height is in pixels, not window units. With
// scale 2 and height 1440, y = 100 becomes 200 and then 1240.
void WindowInput::Pointer(float x, float y) {
    const Vector2 p(x * pointerScale_, FlipY(y * pointerScale_));
    input_.SetMousePosition(p);
    // In phone mode a motion is a touch only between press and release; plain hovering just moves
    // the mouse position.
    if (phone_ && fingerDown_) input_.QueueTouch(kMouseFinger, TouchStage::Moved, p);
}

void WindowInput::MouseButton(const SDL_MouseButtonEvent& e, bool down) {
    const Vector2 p(static_cast<float>(e.x) * pointerScale_, FlipY(static_cast<float>(e.y) * pointerScale_));
    input_.SetMousePosition(p);
    if (e.button == SDL_BUTTON_LEFT) {
        // The left button stands in for finger 0 and returns here, so in phone mode it produces
        // neither mouse button 0 nor Fire1.
        if (phone_) {
            fingerDown_ = down;
            input_.QueueTouch(kMouseFinger, down ? TouchStage::Began : TouchStage::Ended, p);
            return;
        }
        input_.QueueMouse(0, false, down, !down);
        // The click itself comes from the input through UiPointerInput; over
        // the interface the press is not an attack as well.
        if (down) {
            // The answer is kept from press to release. A press on the interface dragged off it
            // sends no stray Fire1 release, and a press in the game released over the interface
            // still lets Fire1 go.
            leftOnUi_ = UiPointer::IsPointerOverUI(p);
            if (!leftOnUi_) input_.QueueHold(fireButton_);
        } else if (!leftOnUi_) {
            input_.QueueRelease(fireButton_);
        }
        return;
    }
    // Middle maps to 2 and right to 1, which is not SDL's own numbering; extra buttons get -1 and
    // are dropped.
    const int index = e.button == SDL_BUTTON_MIDDLE ? 2 : e.button == SDL_BUTTON_RIGHT ? 1 : -1;
    if (index >= 0) input_.QueueMouse(index, false, down, !down);
}

// Looks for the slot already holding this id, and only a beginning touch may claim the lowest free
// one. If A and B hold 1 and 2 and A lifts, a new finger C gets 1 while B keeps 2. Slot 0 is
// skipped because it is the mouse finger.
int WindowInput::FingerOf(SDL_FingerID id, bool begins, bool ends) {
    int slot = -1;
    for (int i = 1; i < static_cast<int>(fingers_.size()); ++i)
        if (fingerUsed_[static_cast<std::size_t>(i)] && fingers_[static_cast<std::size_t>(i)] == id) slot = i;
    if (slot < 0 && begins)
        for (int i = 1; i < static_cast<int>(fingers_.size()) && slot < 0; ++i)
            if (!fingerUsed_[static_cast<std::size_t>(i)]) {
                slot = i;
                fingerUsed_[static_cast<std::size_t>(i)] = true;
                fingers_[static_cast<std::size_t>(i)] = id;
            }
    // The slot is freed but still returned, so the ending touch is reported under the number it
    // began with.
    if (slot >= 0 && ends) fingerUsed_[static_cast<std::size_t>(slot)] = false;
    return slot;
}

WindowEventResult WindowInput::Handle(const SDL_Event& e) {
    WindowEventResult result;
    switch (e.type) {
        case SDL_QUIT: result.quit = true; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: Key(e.key, e.type == SDL_KEYDOWN); break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Pointer(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also report their touches as a mouse; the touches count.
            if (e.button.which != SDL_TOUCH_MOUSEID) MouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger ids are 64-bit and arbitrary; the engine's are 0..9.
            const TouchStage stage = e.type == SDL_FINGERDOWN   ? TouchStage::Began
                                     : e.type == SDL_FINGERUP ? TouchStage::Ended
                                                              : TouchStage::Moved;
            const int finger = FingerOf(e.tfinger.fingerId, stage == TouchStage::Began, stage == TouchStage::Ended);
            if (finger < 0) break;  // more fingers than the engine tracks
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // pixel size and need no pointer scale. At 1280 x 720, (0.5, 0.25) becomes (640, 540)
            // after the flip.
            const Vector2 p(e.tfinger.x * static_cast<float>(width_), FlipY(e.tfinger.y * static_cast<float>(height_)));
            input_.QueueTouch(finger, stage, p);
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
            // Going to the background and being minimised share one flag, so if both are reported
            // the engine is paused only once. The resume cases check the same flag.
            if (!paused_) engine_.ApplicationPause(paused_ = true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (paused_) engine_.ApplicationPause(paused_ = false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!focused_) engine_.ApplicationFocus(focused_ = true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (focused_) engine_.ApplicationFocus(focused_ = false);
                    // Keys released while away never report their release.
                    up_ = down_ = left_ = right_ = false;
                    // Clearing the flags alone would leave the axes at their last values until the
                    // next direction key.
                    UpdateAxes();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!paused_) engine_.ApplicationPause(paused_ = true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (paused_) engine_.ApplicationPause(paused_ = false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Window units; the front end corrects for the drawable's pixels.
                    SetWindowSize(static_cast<int>(static_cast<float>(e.window.data1) * pointerScale_),
                                  static_cast<int>(static_cast<float>(e.window.data2) * pointerScale_));
                    // Passes on the stored size, already scaled and at least 1 each way. Without a
                    // Device service the resize is still reported to the caller.
                    if (Device* d = engine_.FindService<Device>()) d->SetScreenSize(width_, height_);
                    result.resized = true;
                    result.width = width_;
                    result.height = height_;
                    break;
                default: break;
            }
            break;
        default: break;
    }
    return result;
}

}  // namespace platform
