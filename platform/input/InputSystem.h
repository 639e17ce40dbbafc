#pragma once
// The input state of one engine: axes, buttons, touches and mouse, rolled
// over at the start of every frame (OnFrameStart, before physics).
//
// Feeding (the window, tests through Input's setters) queues button, touch
// and mouse-button changes; they show from the next frame start, so a press
// made between frames is "pressed this frame" for exactly the next frame.
// Feeders (IInputFeeder, e.g. a scripted timeline) run inside the frame
// start, right after the roll-over, and write into the frame that begins.
// Axes are held values and change at once.
//
// One system per engine, created on first use (InputSystem::Of) and owned
// by the engine as a service; it lets go of its feeders when destroyed. No allocation per frame once
// every name has been seen.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/Touch.h"
#include "platform/math/Math.h"

namespace platform {

class Engine;
class InputSystem;

// One change applied to the input while a frame starts (a queued one or a
// feeder's): what a recorder needs to make the same frame again. Axes and the mouse
// position are held values and are read from the system instead.
struct InputChange {
    enum class Kind : std::uint8_t { Press, Hold, Release, Touch };
    Kind kind = Kind::Press;
    bool mouse = false;   // Press/Hold/Release of a mouse button, not a named one
    int id = 0;           // button id, mouse button or finger
    TouchStage phase = TouchStage::Began;  // Touch only
    Vector2 position{0.0f};                // Touch only; kKeepPosition keeps where the finger is
};

// Sees every change the system applies and the frame they make (the input
// recorder). At most one per system.
class IInputObserver {
public:
    virtual ~IInputObserver() = default;
    virtual void OnInputChange(const InputChange& change) = 0;
    // The frame's input is complete (after the queued changes and the
    // feeders); `frameSeconds` is the engine's unscaled time of the frame.
    virtual void OnInputFrame(const InputSystem& input, double frameSeconds) = 0;
    virtual void OnInputSystemGone(InputSystem& input) {}
};

// A source of input that writes into the frame that is starting.
class IInputFeeder {
public:
    virtual ~IInputFeeder() = default;
    // `deltaTime`: unscaled seconds since the previous frame.
    virtual void FeedInput(InputSystem& input, float deltaTime) = 0;
    // The system goes away (engine torn down); forget it.
    virtual void OnInputSystemGone(InputSystem& input) {}
};

class InputSystem final : public EngineSystem {
public:
    static constexpr int kMaxTouches = 10;
    static constexpr int kMouseButtons = 3;
    // Pixels of mouse movement per unit of the "Mouse X"/"Mouse Y" axes.
    static constexpr float kMouseAxisScale = 0.1f;
    // Position for Ended/Canceled that keeps where the finger is.
    static inline const Vector2 kKeepPosition{std::numeric_limits<float>::quiet_NaN()};

    static InputSystem& Of(Engine& engine);
    static InputSystem* Find(Engine& engine);
    explicit InputSystem(Engine& engine) : engine_(engine) {}
    ~InputSystem() override;

    // Process-wide ids of axis and button names (created on first use).
    static int AxisId(const std::string& name);
    static int ButtonId(const std::string& name);
    // The name of an id ("" for an id never given out).
    static std::string AxisName(int id);
    static std::string ButtonName(int id);

    // --- reading (the current frame)
    float Axis(int id) const;
    bool Button(int id) const;
    bool ButtonDown(int id) const;
    bool ButtonUp(int id) const;
    int TouchCount() const { return touchCount_; }
    Touch GetTouch(int index) const;  // index 0..TouchCount()-1, else a default Touch
    Vector2 MousePosition() const { return mousePosition_; }
    Vector2 MouseDelta() const { return mouseDelta_; }
    bool MouseButton(int b) const;
    bool MouseButtonDown(int b) const;
    bool MouseButtonUp(int b) const;
    // Held axis values as set, without the mouse movement; ids 0..AxisCount()-1.
    int AxisCount() const { return static_cast<int>(axes_.size()); }
    float HeldAxis(int id) const;

    // --- feeding. Queued: from the next frame start. *Now: into the current
    // frame (feeders call these while the frame starts).
    void SetAxis(int id, float value);
    void QueueTap(int id) { QueueButton(id, Op::Tap); }
    void QueueHold(int id) { QueueButton(id, Op::Hold); }
    void QueueRelease(int id) { QueueButton(id, Op::Release); }
    void TapNow(int id);
    void HoldNow(int id);
    void ReleaseNow(int id);
    void QueueTouch(int fingerId, TouchStage phase, Vector2 position);  // Began, Moved, Ended or Canceled
    void TouchNow(int fingerId, TouchStage phase, Vector2 position);
    void SetMousePosition(Vector2 position) { mousePosition_ = position; }
    void QueueMouse(int button, bool tap, bool hold, bool release);
    void MouseNow(int button, bool tap, bool hold, bool release);
    // Clears every value, queued change and touch (feeders stay).
    void Reset();

    void AddFeeder(IInputFeeder* feeder);
    void RemoveFeeder(IInputFeeder* feeder);
    // The observer (nullptr: none); replaces the previous one.
    void SetObserver(IInputObserver* observer) { observer_ = observer; }
    IInputObserver* Observer() const { return observer_; }

    void OnFrameStart(float unscaledDeltaTime) override;

private:
    enum class Op : std::uint8_t { Tap, Hold, Release };
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
        bool releaseNext = false;  // a tap lifts at the next frame start
    };
    struct QueuedButton {
        int id;  // >= 0 named button, < 0: mouse button -(id+1)
        Op op;
    };
    struct TouchSlot {
        bool used = false;
        bool endNext = false;  // ended in the frame it began: ends next frame
        bool endCanceled = false;
        Touch touch;
    };
    struct QueuedTouch {
        int fingerId;
        TouchStage phase;
        Vector2 position;
    };

    void QueueButton(int id, Op op);
    void Tell(Op op, bool mouse, int id);
    void TellTouch(int fingerId, TouchStage phase, Vector2 position);
    static void Apply(ButtonState& b, Op op);
    void ApplyTouch(int fingerId, TouchStage phase, Vector2 position);
    ButtonState* Slot(int id);
    const ButtonState* Slot(int id) const;
    void Recount();

    std::vector<float> axes_;
    std::vector<ButtonState> buttons_;
    std::array<ButtonState, kMouseButtons> mouse_{};
    std::vector<QueuedButton> queuedButtons_;
    std::vector<QueuedTouch> queuedTouches_;
    std::array<TouchSlot, kMaxTouches> touches_{};
    int touchCount_ = 0;
    Vector2 mousePosition_{0.0f};
    Vector2 mouseAtFrameStart_{0.0f};
    Vector2 mouseDelta_{0.0f};
    std::vector<IInputFeeder*> feeders_;
    IInputObserver* observer_ = nullptr;
    bool feeding_ = false;  // applying the frame start's changes
    Engine& engine_;
};

}  // namespace platform
