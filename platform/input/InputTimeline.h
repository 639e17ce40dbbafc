#pragma once
// A scripted input run for headless play (`tavrel run --input FILE`) and
// tests. The file is outside data: every problem is reported with its JSON
// path and the timeline is refused.
//
// {
//   "description": "optional text",
//   "events": [
//     {"time": 0.0, "axes": {"Vertical": 1, "Horizontal": -0.5}},   // held until changed
//     {"time": 1.0, "press": ["Roll"]},                               // down for exactly one frame
//     {"time": 1.5, "hold": ["Fire1"]}, {"time": 2.0, "release": ["Fire1"]},
//     {"time": 2.0, "touch": {"finger": 0, "points": [[100, 200], [300, 200]], "duration": 0.5}},
//     {"time": 3.0, "mouse": {"position": [640, 360], "press": [0], "hold": [1], "release": [1]}}
//   ]
// }
//
// "time" is seconds of unscaled time since the timeline was installed; an
// event applies in the first frame that starts at or after it (events of
// equal time keep file order). An event holds one or more of "axes",
// "press", "hold", "release", "touch", "mouse", "touches", "click". A touch
// stroke begins at its first point (phase Began), follows the points at even
// speed over "duration" seconds (Moved) and ends at the last point (Ended);
// strokes of one finger must not overlap. Fingers 0..9, mouse buttons 0..2.
//
// A recorded session (InputRecorder) counts frames instead: every event has
// "frame" (0 = the first frame after installing) instead of "time", and the
// file may carry what the run needs to be made again:
//   "seed": 7, "scene": "Main",       the run's random seed and start scene
//   "frames": [0.016666, ...],        every frame's unscaled seconds, in order
//   {"frame": 3, "touches": [{"finger": 0, "phase": "Began", "position": [10, 20]}]}
//                                     raw finger changes, applied in order
//                                     (no "position" on Ended/Canceled: where it is)
//   {"frame": 90, "click": "Canvas/Panel/Play"}
//                                     an interface button pressed by path
//                                     before that frame (`tavrel run --press`);
//                                     the run command applies these, not the feeder
// A hand-written timeline may click too: {"time": 4.0, "click": "HUD/Attack"}
// is pressed by the timeline itself at the start of the first frame at or
// after that time, after that frame's other events (through the click
// handler when one is set, else platform::UiPress, logging an error when
// the button cannot be pressed).
// One file uses "time" or "frame", not both.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"

namespace platform {

class Engine;

class InputTimeline final : public IInputFeeder {
public:
    struct Stroke {
        int finger = 0;
        std::vector<Vector2> points;
        std::vector<float> distance;  // arc length to each point, pixels
        float duration = 0.0f;
    };
    struct TouchChange {
        int finger = 0;
        TouchStage phase = TouchStage::Began;
        Vector2 position{0.0f};  // InputSystem::kKeepPosition when the file gives none
    };
    struct Click {
        std::int64_t frame = -1;  // pressed before this frame starts (frame-counted timelines)
        double time = 0.0;        // pressed at this time (hand-written timelines)
        std::string path;
    };
    // Presses a button by path; false when it could not (it reports why).
    using ClickHandler = std::function<bool(const std::string& path)>;
    struct Event {
        double time = 0.0;
        std::int64_t frame = -1;  // >= 0 in a frame-counted timeline
        std::vector<std::pair<int, float>> axes;  // axis id, value
        std::vector<int> press, hold, release;    // button ids
        bool hasStroke = false;
        Stroke stroke;
        bool hasMousePosition = false;
        Vector2 mousePosition{0.0f};
        std::vector<int> mousePress, mouseHold, mouseRelease;
        std::vector<TouchChange> touches;
    };

    // Parses a timeline; nullptr with one "path: message" line per problem
    // in `error` (the file name first when loading a file).
    static std::unique_ptr<InputTimeline> FromText(const std::string& text, std::string& error);
    static std::unique_ptr<InputTimeline> LoadFile(const std::string& path, std::string& error);

    ~InputTimeline() override;
    // Starts feeding the input of `engine` from the next frame start. The
    // timeline must stay alive while installed (Uninstall or destroy it to stop).
    void Install(Engine& engine);
    void Uninstall();
    // Every event applied and every stroke ended.
    bool Finished() const;
    double Elapsed() const { return elapsed_; }
    const std::vector<Event>& Events() const { return events_; }
    // Events count frames ("frame") rather than seconds.
    bool CountsFrames() const { return countsFrames_; }
    // What a recorded session carries (absent in hand-written timelines).
    std::optional<std::uint32_t> Seed() const { return seed_; }
    const std::string& Scene() const { return scene_; }
    const std::vector<double>& FrameSeconds() const { return frameSeconds_; }
    // Interface presses by path, in frame (or time) order.
    const std::vector<Click>& Clicks() const { return clicks_; }
    // Who presses the clicks of a hand-written timeline (none: UiPress).
    void SetClickHandler(ClickHandler handler) { clickHandler_ = std::move(handler); }
    // Clicks of a hand-written timeline that found no button so far.
    int FailedClicks() const { return failedClicks_; }

    void FeedInput(InputSystem& input, float deltaTime) override;
    void OnInputSystemGone(InputSystem& input) override;

private:
    struct ActiveStroke {
        const Stroke* stroke;
        double start;
    };
    InputTimeline() = default;

    std::vector<Event> events_;
    bool countsFrames_ = false;
    std::optional<std::uint32_t> seed_;
    std::string scene_;
    std::vector<double> frameSeconds_;
    std::vector<Click> clicks_;
    ClickHandler clickHandler_;
    std::size_t nextClick_ = 0;  // of a hand-written timeline
    int failedClicks_ = 0;
    std::int64_t frame_ = 0;  // frames fed since installing
    std::size_t next_ = 0;
    double elapsed_ = 0.0;
    bool firstFrame_ = true;
    std::vector<ActiveStroke> active_;
    InputSystem* system_ = nullptr;
};

}  // namespace platform
