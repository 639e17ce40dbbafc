#pragma once
// Turns the input's pointers into interface clicks: the left mouse button
// and every finger. A press that is let go over the same control clicks it
// (UiPointer::PointerClick at the release point), as on a phone or a desktop;
// a press that slides off the control and is released elsewhere clicks
// nothing. Runs at the frame start right after the input system, so the
// click lands before the frame's Update, whatever fed the input (a window,
// an input timeline, a replay).
//
// A service of a run (InstallRunServices), after InputSystem. No allocation
// per frame: the press targets live in fixed slots.
#include <array>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/input/InputSystem.h"

namespace platform {

class Engine;
class UiControl;

class UiPointerInput final : public EngineSystem {
public:
    explicit UiPointerInput(Engine& engine) : engine_(engine) {}

    void OnFrameStart(float unscaledDeltaTime) override;

private:
    // The control under a pointer when it went down (unset: none there).
    struct Pressed {
        bool down = false;
        Ref<UiControl> control;
    };
    void Down(Pressed& p, Vector2 at);
    void Up(Pressed& p, Vector2 at);

    Engine& engine_;
    Pressed mouse_;
    std::array<Pressed, InputSystem::kMaxTouches> fingers_{};  // by finger id 0..9
};

}  // namespace platform
