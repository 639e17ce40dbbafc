#pragma once
// Turns window events into the engine's input service and application
// notifications, so everything that reads input (the game, a recorder on
// the input service) sees the window exactly as it sees scripted input.
//
//   W/S, Up/Down      "Vertical" axis (+1 / -1; both held: 0)
//   D/A, Right/Left   "Horizontal" axis
//   Shift             "Run" button       Space  "Jump"      C  "Crouch"
//   left mouse        mouse button 0 and "Fire1"; over an interface element
//                     only the mouse button (UiPointerInput makes it a click)
//   middle / right    mouse buttons 2 / 1 (middle-drag turns the camera)
//   mouse motion      the mouse position (bottom-left origin, Y up)
//   touches           raw touches (a touch that begins over an interface
//                     element clicks it, through UiPointerInput)
//   phone mode        the left mouse button is finger 0 instead (the HUD's
//                     joystick and camera drag read touches)
//   focus, minimise, background/foreground   OnAppFocus / OnAppPause
//   resize            the device's screen size (canvases lay out again)
#include <SDL2/SDL_events.h>

#include <array>

namespace platform {

class Engine;
class InputSystem;

struct WindowEventResult {
    bool quit = false;
    bool resized = false;
    int width = 0;  // pixels, when resized
    int height = 0;
};

class WindowInput {
public:
    static constexpr int kMouseFinger = 0;

    explicit WindowInput(Engine& engine);

    void SetPhoneMode(bool phone) { phone_ = phone; }
    bool PhoneMode() const { return phone_; }
    // The drawn screen in pixels (SDL's Y grows downwards; the engine's upwards).
    void SetWindowSize(int width, int height);
    // Screen pixels per window unit of mouse events (above 1 on high-density
    // displays, where the drawable is larger than the window).
    void SetPointerScale(float scale) { pointerScale_ = scale > 0.0f ? scale : 1.0f; }

    // Applies one event; returns what the front end itself must act on.
    WindowEventResult Handle(const SDL_Event& event);

private:
    void Key(const SDL_KeyboardEvent& key, bool down);
    void UpdateAxes();
    void MouseButton(const SDL_MouseButtonEvent& e, bool down);
    void Pointer(float x, float y);
    float FlipY(float y) const { return static_cast<float>(height_) - y; }
    // The engine's finger (1..9) for an SDL finger; -1 when all are taken.
    int FingerOf(SDL_FingerID id, bool begins, bool ends);

    Engine& engine_;
    InputSystem& input_;
    bool phone_ = false;
    float pointerScale_ = 1.0f;
    int width_ = 1280;
    int height_ = 720;
    bool up_ = false, down_ = false, left_ = false, right_ = false;
    bool leftOnUi_ = false;  // the current left press started over the interface
    bool fingerDown_ = false;
    // SDL finger ids of engine fingers 1..9 (0 is the mouse in phone mode).
    std::array<SDL_FingerID, 10> fingers_{};
    std::array<bool, 10> fingerUsed_{};
    bool focused_ = true;
    bool paused_ = false;
    int horizontalAxis_, verticalAxis_, runButton_, jumpButton_, crouchButton_, fireButton_;
};

}  // namespace platform
