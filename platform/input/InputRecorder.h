#pragma once
// Records what the game reads of one engine's input — axes, buttons, mouse,
// touches — together with the run's seed and every frame's time, and writes
// it as an input timeline (InputTimeline, frame-counted) that
// `tavrel run --input FILE` plays back to the same state.
//
// The input system itself tells the recorder every change it applies while
// a frame starts (queued presses of a window, a feeder such as another
// timeline), so any front end is recorded without code of its own. Held
// values (axes, the mouse position) are compared frame to frame.
//
//   InputRecorder recorder(engine);
//   recorder.SetScene("Main");               // optional: the start scene
//   recorder.Start("session.json", error);   // before the first frame
//   ... frames ...
//   recorder.Stop(error);                    // writes the file
//
// Start before the run's first frame: a replay starts from a fresh engine
// with the recorded seed, so a recording begun later does not replay. The
// replay also needs the same starting save data (data folder) and network
// profile. Destroying a recorder that was not stopped writes nothing.
// Memory grows by one number per frame (amortised, no per-frame allocation
// once the buffers have grown) plus the changes made.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/InputSystem.h"

namespace platform {

class Engine;

class InputRecorder final : public IInputObserver {
public:
    explicit InputRecorder(Engine& engine);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Begins with the next frame. False with a reason in `error` when
    // already recording, the engine has no input system, another observer
    // is attached, or `path` cannot be written (an empty recording is
    // written at once, so a bad path fails here, not at the end).
    bool Start(const std::string& path, std::string& error);
    // Stops and writes the timeline; false with a reason when writing fails
    // (what was recorded is kept: Text() still has it).
    bool Stop(std::string& error);
    bool Recording() const { return recording_; }
    std::int64_t FramesRecorded() const { return static_cast<std::int64_t>(frames_.size()); }

    // The start scene written into the file (`tavrel run` replays it when
    // no --scene is given).
    void SetScene(const std::string& scene) { scene_ = scene; }
    // An interface button pressed by path between frames (`--press`),
    // before the next frame.
    void RecordClick(const std::string& path);

    // The recorded timeline as it would be written now.
    std::string Text() const;

    void OnInputChange(const InputChange& change) override;
    void OnInputFrame(const InputSystem& input, double frameSeconds) override;
    void OnInputSystemGone(InputSystem& input) override;

private:
    struct Change {
        std::int64_t frame;
        InputChange change;
    };
    struct AxisValue {
        std::int64_t frame;
        int id;
        float value;
    };
    struct MouseAt {
        std::int64_t frame;
        Vector2 position;
    };
    struct Click {
        std::int64_t frame;
        std::string path;
    };
    void Detach();

    Engine& engine_;
    InputSystem* system_ = nullptr;
    bool recording_ = false;
    std::string path_;
    std::string scene_;
    std::uint32_t seed_ = 0;
    std::vector<double> frames_;
    std::vector<Change> changes_;
    std::vector<AxisValue> axes_;
    std::vector<MouseAt> mouse_;
    std::vector<Click> clicks_;
    std::vector<float> lastAxes_;  // held values after the last frame's feeding
    Vector2 lastMouse_{0.0f};
};

}  // namespace platform
