/*
 * Keeps one engine's axes, buttons, touches and mouse and turns incoming changes into per-frame
 * states. Changes arrive through queues, which OnFrameStart empties, or through the *Now calls,
 * which act at once. OnFrameStart first retires the previous frame's edges, taps and ended
 * touches, then applies the queues, runs the feeders, works out the mouse movement and reports the
 * finished frame to the observer. Readers accept out-of-range ids and answer with 0, false or a
 * default Touch. The name tables are shared by all engines behind a mutex; the rest of the state
 * has no lock.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "platform/core/Engine.h"

namespace platform {
namespace {
// These two ids are the positions of the names that NameIds::axes starts with; changing one side
// alone would add mouse movement to the wrong axis.
constexpr int kMouseXId = 0;
constexpr int kMouseYId = 1;

// Name ids are an interning table shared by every engine (a name has the same
// id in each, so ids may be kept across runs); it only grows.
struct NameIds {
    // One mutex guards both lists.
    std::mutex mutex;
    std::vector<std::string> axes{"Mouse X", "Mouse Y"};
    std::vector<std::string> buttons;
};
NameIds& Names() {
    // A function-local static is built on the first call, and C++ makes that safe across threads.
    static NameIds names;
    return names;
}
int IdOf(std::vector<std::string>& names, const std::string& name) {
    // An id is the name's position, so entries must not be removed or reordered. The first axis
    // name beyond the two built in gets 2, the first button name 0. Search and insert share one
    // lock, so two threads asking for the same new name get the same id.
    std::lock_guard lock(Names().mutex);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    names.push_back(name);
    return static_cast<int>(names.size() - 1);
}

}  // namespace

InputSystem* InputSystem::Find(Engine& engine) { return engine.FindService<InputSystem>(); }

InputSystem& InputSystem::Of(Engine& engine) { return engine.Service<InputSystem>(); }

InputSystem::~InputSystem() {
    // Callbacks must not add or remove feeders here, as that would change the list being walked.
    for (IInputFeeder* f : feeders_) f->OnInputSystemGone(*this);
    if (observer_) observer_->OnInputSystemGone(*this);
}

int InputSystem::AxisId(const std::string& name) { return IdOf(Names().axes, name); }
int InputSystem::ButtonId(const std::string& name) { return IdOf(Names().buttons, name); }

std::string InputSystem::AxisName(int id) {
    std::lock_guard lock(Names().mutex);
    // The name is copied while the lock is held; a reference could dangle once another thread's
    // new name makes the vector reallocate.
    return id >= 0 && id < static_cast<int>(Names().axes.size()) ? Names().axes[static_cast<std::size_t>(id)] : std::string();
}
std::string InputSystem::ButtonName(int id) {
    std::lock_guard lock(Names().mutex);
    return id >= 0 && id < static_cast<int>(Names().buttons.size()) ? Names().buttons[static_cast<std::size_t>(id)]
                                                                     : std::string();
}

float InputSystem::HeldAxis(int id) const {
    // Mouse movement is left out, so the recorder does not log it as an axis value on top of the
    // mouse position.
    return (id >= 0 && id < static_cast<int>(axes_.size())) ? axes_[static_cast<std::size_t>(id)] : 0.0f;
}

void InputSystem::Tell(Op op, bool mouse, int id) {
    // Without the feeding_ test, *Now calls made by game code during the frame would be recorded
    // too, and a replay would apply them twice.
    if (!observer_ || !feeding_) return;
    InputChange c;
    // The change is reported as requested, even if it had no effect, such as a release of a button
    // that was not held.
    c.kind = op == Op::Tap ? InputChange::Kind::Press : op == Op::Hold ? InputChange::Kind::Hold : InputChange::Kind::Release;
    c.mouse = mouse;
    c.id = id;
    observer_->OnInputChange(c);
}

void InputSystem::TellTouch(int fingerId, TouchStage phase, Vector2 position) {
    if (!observer_ || !feeding_) return;
    InputChange c;
    c.kind = InputChange::Kind::Touch;
    c.id = fingerId;
    c.phase = phase;
    c.position = position;
    observer_->OnInputChange(c);
}

// ------------------------------------------------------------------ reading

float InputSystem::Axis(int id) const {
    float v = (id >= 0 && id < static_cast<int>(axes_.size())) ? axes_[static_cast<std::size_t>(id)] : 0.0f;
    // A move of 30 pixels to the right adds 3.0 to whatever value SetAxis left on the axis.
    if (id == kMouseXId) v += mouseDelta_.x * kMouseAxisScale;
    if (id == kMouseYId) v += mouseDelta_.y * kMouseAxisScale;
    return v;
}

InputSystem::ButtonState* InputSystem::Slot(int id) {
    if (id < 0) return nullptr;
    // Writing grows the list up to the id, so the returned pointer holds just until the next
    // growth. The const overload returns null instead, which readers take as "not pressed".
    if (id >= static_cast<int>(buttons_.size())) buttons_.resize(static_cast<std::size_t>(id) + 1);
    return &buttons_[static_cast<std::size_t>(id)];
}
const InputSystem::ButtonState* InputSystem::Slot(int id) const {
    if (id < 0 || id >= static_cast<int>(buttons_.size())) return nullptr;
    return &buttons_[static_cast<std::size_t>(id)];
}

bool InputSystem::Button(int id) const {
    const ButtonState* b = Slot(id);
    return b && b->held;
}
bool InputSystem::ButtonDown(int id) const {
    const ButtonState* b = Slot(id);
    return b && b->down;
}
bool InputSystem::ButtonUp(int id) const {
    const ButtonState* b = Slot(id);
    return b && b->up;
}
bool InputSystem::MouseButton(int b) const { return b >= 0 && b < kMouseButtons && mouse_[static_cast<std::size_t>(b)].held; }
bool InputSystem::MouseButtonDown(int b) const { return b >= 0 && b < kMouseButtons && mouse_[static_cast<std::size_t>(b)].down; }
bool InputSystem::MouseButtonUp(int b) const { return b >= 0 && b < kMouseButtons && mouse_[static_cast<std::size_t>(b)].up; }

Touch InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= touchCount_) return Touch{};
    int seen = 0;
    for (const auto& s : touches_) {
        if (!s.used) continue;
        // The index counts used slots: with slots 0 and 2 in use, index 1 is slot 2. Indices shift
        // when an earlier slot is freed, so follow a finger by its fingerId.
        if (seen++ == index) return s.touch;
    }
    return Touch{};
}

// ------------------------------------------------------------------ feeding

void InputSystem::SetAxis(int id, float value) {
    if (id < 0) return;
    if (id >= static_cast<int>(axes_.size())) axes_.resize(static_cast<std::size_t>(id) + 1, 0.0f);
    axes_[static_cast<std::size_t>(id)] = value;
}

// The id is not checked here, and OnFrameStart takes a negative one for a mouse button, so pass
// ids from ButtonId.
void InputSystem::QueueButton(int id, Op op) { queuedButtons_.push_back(QueuedButton{id, op}); }

void InputSystem::Apply(ButtonState& b, Op op) {
    switch (op) {
        case Op::Tap:
            // A button that is already held gets no second down edge, but the tap still makes it
            // lift at the next frame start.
            if (!b.held) b.down = true;
            b.held = true;
            b.releaseNext = true;
            break;
        case Op::Hold:
            if (!b.held) b.down = true;
            b.held = true;
            // Cancels the lift a tap has scheduled, so a tap followed by a hold stays down.
            b.releaseNext = false;
            break;
        case Op::Release:
            // Releasing a button that is not held gives no up edge. Tap and release within one
            // frame leave down and up both true and held false.
            if (b.held) {
                b.held = false;
                b.up = true;
            }
            b.releaseNext = false;
            break;
    }
}

void InputSystem::TapNow(int id) {
    // The comma ties both calls to the if, so an id without a slot is neither applied nor
    // reported.
    if (ButtonState* b = Slot(id)) Apply(*b, Op::Tap), Tell(Op::Tap, false, id);
}
void InputSystem::HoldNow(int id) {
    if (ButtonState* b = Slot(id)) Apply(*b, Op::Hold), Tell(Op::Hold, false, id);
}
void InputSystem::ReleaseNow(int id) {
    if (ButtonState* b = Slot(id)) Apply(*b, Op::Release), Tell(Op::Release, false, id);
}

void InputSystem::QueueMouse(int button, bool tap, bool hold, bool release) {
    if (button < 0 || button >= kMouseButtons) return;
    // Mouse buttons share the queue with named ones, which keeps their order. Buttons 0, 1 and 2
    // become -1, -2 and -3, leaving 0 and up for named ids.
    const int id = -(button + 1);
    if (tap) queuedButtons_.push_back(QueuedButton{id, Op::Tap});
    if (hold) queuedButtons_.push_back(QueuedButton{id, Op::Hold});
    if (release) queuedButtons_.push_back(QueuedButton{id, Op::Release});
}

void InputSystem::MouseNow(int button, bool tap, bool hold, bool release) {
    if (button < 0 || button >= kMouseButtons) return;
    ButtonState& b = mouse_[static_cast<std::size_t>(button)];
    if (tap) Apply(b, Op::Tap), Tell(Op::Tap, true, button);
    if (hold) Apply(b, Op::Hold), Tell(Op::Hold, true, button);
    if (release) Apply(b, Op::Release), Tell(Op::Release, true, button);
}

void InputSystem::QueueTouch(int fingerId, TouchStage phase, Vector2 position) {
    queuedTouches_.push_back(QueuedTouch{fingerId, phase, position});
}

void InputSystem::TouchNow(int fingerId, TouchStage phase, Vector2 position) {
    // The observer gets the call as it was made. ApplyTouch may turn a Began into a Moved by
    // calling itself, which is not reported a second time.
    TellTouch(fingerId, phase, position);
    ApplyTouch(fingerId, phase, position);
}

void InputSystem::ApplyTouch(int fingerId, TouchStage phase, Vector2 position) {
    TouchSlot* slot = nullptr;
    for (auto& s : touches_)
        if (s.used && s.touch.fingerId == fingerId) slot = &s;
    switch (phase) {
        case TouchStage::Began:
            if (slot) {
                // Already down: a new contact at a new place reads as a move.
                ApplyTouch(fingerId, TouchStage::Moved, position);
                return;
            }
            for (auto& s : touches_) {
                // A touch that ended in this frame still occupies its slot until the next frame
                // start.
                if (!s.used) {
                    s = TouchSlot{};
                    s.used = true;
                    s.touch.fingerId = fingerId;
                    s.touch.position = position;
                    s.touch.phase = TouchStage::Began;
                    break;
                }
            }
            break;  // more fingers than slots: the extra one is ignored
        case TouchStage::Moved:
        case TouchStage::Stationary:
            if (!slot) return;
            // Moves add up within a frame: from x 10 to 14 and then to 20 gives a delta of 10. A
            // touch that began in this frame keeps Began and shows the movement in deltaPosition.
            slot->touch.deltaPosition += position - slot->touch.position;
            slot->touch.position = position;
            if (slot->touch.phase != TouchStage::Began && slot->touch.deltaPosition != Vector2(0.0f))
                slot->touch.phase = TouchStage::Moved;
            break;
        case TouchStage::Ended:
        case TouchStage::Canceled:
            if (!slot) return;
            // kKeepPosition is NaN; using it in the sum would turn both the delta and the position
            // into NaN.
            if (!std::isnan(position.x)) {
                slot->touch.deltaPosition += position - slot->touch.position;
                slot->touch.position = position;
            }
            if (slot->touch.phase == TouchStage::Began) {
                // Every touch shows Began for one frame before it ends.
                slot->endNext = true;
                // Remembers which of the two endings to show, as OnFrameStart sets the phase one
                // frame later.
                slot->endCanceled = phase == TouchStage::Canceled;
            } else {
                // The slot stays in use with this phase for the rest of the frame, so the touch is
                // still counted and readable.
                slot->touch.phase = phase;
            }
            break;
    }
    Recount();
}

void InputSystem::Recount() {
    touchCount_ = static_cast<int>(std::count_if(touches_.begin(), touches_.end(), [](const TouchSlot& s) { return s.used; }));
}

void InputSystem::Reset() {
    // The lists are zeroed but keep their size, so known ids stay valid for reading and
    // AxisCount() does not change.
    std::fill(axes_.begin(), axes_.end(), 0.0f);
    std::fill(buttons_.begin(), buttons_.end(), ButtonState{});
    mouse_.fill(ButtonState{});
    queuedButtons_.clear();
    queuedTouches_.clear();
    touches_.fill(TouchSlot{});
    touchCount_ = 0;
    // Both ends of the mouse delta are zeroed together. With 300 left in mouseAtFrameStart_, the
    // next frame would read as a move of -300.
    mousePosition_ = mouseAtFrameStart_ = mouseDelta_ = Vector2(0.0f);
}

void InputSystem::AddFeeder(IInputFeeder* feeder) {
    // A feeder added twice would otherwise write its input twice per frame. Feeders run in the
    // order they were added. The pointers are not owned, so a feeder must be removed before it is
    // destroyed.
    if (std::find(feeders_.begin(), feeders_.end(), feeder) == feeders_.end()) feeders_.push_back(feeder);
}
void InputSystem::RemoveFeeder(IInputFeeder* feeder) {
    feeders_.erase(std::remove(feeders_.begin(), feeders_.end(), feeder), feeders_.end());
}

// ------------------------------------------------------------------ frame roll-over

void InputSystem::OnFrameStart(float unscaledDeltaTime) {
    for (auto& b : buttons_) {
        // The edges are cleared before the pending lift, since that lift sets up for the new
        // frame. A tap shown in frame 8 has down and held in 8, up in 9 and nothing in 10. A
        // second tap queued for frame 9 finds the button released and so gets its own down edge.
        b.down = b.up = false;
        if (b.releaseNext) Apply(b, Op::Release);
    }
    for (auto& b : mouse_) {
        b.down = b.up = false;
        if (b.releaseNext) Apply(b, Op::Release);
    }
    for (auto& s : touches_) {
        if (!s.used) continue;
        // Ended and Canceled have been visible for one frame by now, so the slot is freed before
        // queued touches look for space.
        if (s.touch.phase == TouchStage::Ended || s.touch.phase == TouchStage::Canceled) {
            s = TouchSlot{};
            continue;
        }
        s.touch.deltaPosition = Vector2(0.0f);
        // The touch began and ended in the previous frame, which showed Began; the ending appears
        // in this one.
        if (s.endNext) {
            s.touch.phase = s.endCanceled ? TouchStage::Canceled : TouchStage::Ended;
            s.endNext = false;
        } else {
            // Stationary is the starting guess; a move applied below changes it to Moved if the
            // summed delta is not zero.
            s.touch.phase = TouchStage::Stationary;
        }
    }
    Recount();

    // Changes queued since the last frame start belong to this frame. The
    // queues keep their capacity, so steady feeding does not allocate. Only
    // these and the feeders' changes are told to the observer: a change made
    // while the frame runs comes from the game's own code, which a replay
    // runs again.
    feeding_ = true;
    for (const auto& q : queuedButtons_) {
        if (q.id >= 0) {
            if (ButtonState* b = Slot(q.id)) Apply(*b, q.op), Tell(q.op, false, q.id);
        } else {
            // Undoes the encoding of QueueMouse: -2 becomes button 1.
            Apply(mouse_[static_cast<std::size_t>(-q.id - 1)], q.op);
            Tell(q.op, true, -q.id - 1);
        }
    }
    queuedButtons_.clear();
    for (const auto& q : queuedTouches_) TouchNow(q.fingerId, q.phase, q.position);
    queuedTouches_.clear();

    // The size is read anew on each pass, so a feeder may add another while it runs, and the new
    // one is fed in this same frame.
    for (std::size_t i = 0; i < feeders_.size(); ++i) feeders_[i]->FeedInput(*this, unscaledDeltaTime);
    feeding_ = false;
    // Computed after the feeders so that a position they set counts for this frame. Going from x
    // 100 to 130 gives 30. A position set later in the frame shows at once in MousePosition(), but
    // in the delta only from the next frame start.
    mouseDelta_ = mousePosition_ - mouseAtFrameStart_;
    mouseAtFrameStart_ = mousePosition_;
    // Comes last because the recorder reads the held axes and mouse position here and then closes
    // the frame.
    if (observer_) observer_->OnInputFrame(*this, engine_.FrameSeconds());
}

}  // namespace platform
