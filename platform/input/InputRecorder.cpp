/*
 * Logs one engine's input as frame-stamped lists and merges them into JSON text. Once Start has
 * attached the recorder as observer, the input system calls OnInputChange for the changes of a
 * starting frame and then OnInputFrame, which compares held values with the last ones and stores
 * the frame time. The size of frames_ doubles as the index of the frame in progress, so entries
 * logged before that push belong to it. Text walks the lists side by side, and Start and Stop both
 * write its result to the path.
 */
#include "platform/input/InputRecorder.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/math/RandomService.h"
#include "platform/storage/AtomicFile.h"

namespace platform {
namespace {
using Json = nlohmann::json;

const char* PhaseName(TouchStage phase) {
    switch (phase) {
        case TouchStage::Began: return "Began";
        case TouchStage::Moved: return "Moved";
        case TouchStage::Stationary: return "Stationary";
        case TouchStage::Ended: return "Ended";
        case TouchStage::Canceled: return "Canceled";
    }
    // Reached when the value is none of the enumerators, which a switch over an enum class does
    // not rule out.
    return "Began";
}

// Inside one timeline event the lists apply in this order; a change that
// must come before an earlier one of the same button starts a new event.
int Rank(InputChange::Kind kind) {
    // A release followed by a press of the same button fits one event (0, then 1). A press
    // followed by a release does not, as 0 is below 1, so Text opens a second event.
    switch (kind) {
        case InputChange::Kind::Release: return 0;
        case InputChange::Kind::Press: return 1;
        case InputChange::Kind::Hold: return 2;
        case InputChange::Kind::Touch: return 3;
    }
    return 0;
}

const char* ListName(InputChange::Kind kind) {
    switch (kind) {
        case InputChange::Kind::Release: return "release";
        case InputChange::Kind::Press: return "press";
        case InputChange::Kind::Hold: return "hold";
        case InputChange::Kind::Touch: return "touches";
    }
    return "press";
}

Json Point(Vector2 p) { return Json::array({static_cast<double>(p.x), static_cast<double>(p.y)}); }

// Comparing bits tells 0.0 from -0.0 and treats an unchanged NaN as equal. With == a held NaN
// would differ from itself and be logged again in each frame.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

InputRecorder::InputRecorder(Engine& engine) : engine_(engine) {}

InputRecorder::~InputRecorder() { Detach(); }

// The observer is cleared only if it is still this recorder, since SetObserver may have put
// another in its place.
void InputRecorder::Detach() {
    if (system_ && system_->Observer() == this) system_->SetObserver(nullptr);
    system_ = nullptr;
}

bool InputRecorder::Start(const std::string& path, std::string& error) {
    if (recording_) {
        error = "already recording to " + path_;
        return false;
    }
    InputSystem* system = InputSystem::Find(engine_);
    if (!system) {
        error = "the engine has no input system to record";
        return false;
    }
    if (system->Observer() && system->Observer() != this) {
        error = "the engine's input is already being recorded";
        return false;
    }
    // Empty logs set FramesRecorded() back to 0, and the zeroed last values make an axis or mouse
    // position that is already non-zero show up as a change in frame 0.
    frames_.clear();
    changes_.clear();
    axes_.clear();
    mouse_.clear();
    clicks_.clear();
    lastAxes_.clear();
    lastMouse_ = Vector2(0.0f);
    const RandomService* random = engine_.FindService<RandomService>();
    seed_ = random ? random->StartSeed() : 0;
    path_ = path;
    // Writing comes before attaching, so a bad path leaves no observer behind and recording_ stays
    // false. The logs of an earlier recording are gone by then.
    if (auto written = AtomicFile::Write(path_, Text()); !written) {
        error = "cannot write the recording " + path + ": " + written.ErrorText();
        return false;
    }
    system_ = system;
    system_->SetObserver(this);
    recording_ = true;
    return true;
}

bool InputRecorder::Stop(std::string& error) {
    if (!recording_) {
        error = "not recording";
        return false;
    }
    // Recording ends even if the write below fails; a second Stop then reports "not recording",
    // while the logs stay until the next Start.
    Detach();
    recording_ = false;
    if (auto written = AtomicFile::Write(path_, Text()); !written) {
        error = "cannot write the recording " + path_ + ": " + written.ErrorText();
        return false;
    }
    return true;
}

void InputRecorder::RecordClick(const std::string& path) {
    // With 5 frames done (0 to 4) the click is stamped 5, the frame that starts next.
    if (recording_) clicks_.push_back(Click{FramesRecorded(), path});
}

void InputRecorder::OnInputChange(const InputChange& change) {
    // The system reports changes before OnInputFrame adds the frame, so the count is the index of
    // the frame now starting.
    changes_.push_back(Change{FramesRecorded(), change});
}

void InputRecorder::OnInputFrame(const InputSystem& input, double frameSeconds) {
    const std::int64_t frame = FramesRecorded();
    const int count = input.AxisCount();
    // Axes that appeared since the last frame get a baseline of 0, so a new axis still at 0 logs
    // nothing.
    if (static_cast<int>(lastAxes_.size()) < count) lastAxes_.resize(static_cast<std::size_t>(count), 0.0f);
    for (int id = 0; id < count; ++id) {
        const float v = input.HeldAxis(id);
        float& last = lastAxes_[static_cast<std::size_t>(id)];
        // Held values 0, 1, 1, 0 over frames 0 to 3 give two entries: 1 at frame 1 and 0 at frame
        // 3.
        if (!SameBits(v, last)) axes_.push_back(AxisValue{frame, id, v});
        last = v;
    }
    const Vector2 mouse = input.MousePosition();
    if (!SameBits(mouse.x, lastMouse_.x) || !SameBits(mouse.y, lastMouse_.y)) mouse_.push_back(MouseAt{frame, mouse});
    lastMouse_ = mouse;
    // This must stay last: it raises FramesRecorded(), which stamps the following changes and
    // clicks.
    frames_.push_back(frameSeconds);
}

void InputRecorder::OnInputSystemGone(InputSystem& input) {
    // recording_ stays true, so Stop can still write what was collected, and Detach no longer
    // touches the destroyed system.
    if (system_ == &input) system_ = nullptr;
}

std::string InputRecorder::Text() const {
    std::vector<Json> events;
    // One cursor per log. The logs are appended in frame order, so the smallest frame under the
    // cursors is the next to write, and INT64_MAX means that all four are used up.
    std::size_t a = 0, m = 0, c = 0, k = 0;
    // Frames in order; each gets the fewest events that keep its changes' order.
    for (;;) {
        std::int64_t frame = INT64_MAX;
        if (a < axes_.size()) frame = std::min(frame, axes_[a].frame);
        if (m < mouse_.size()) frame = std::min(frame, mouse_[m].frame);
        if (c < changes_.size()) frame = std::min(frame, changes_[c].frame);
        if (k < clicks_.size()) frame = std::min(frame, clicks_[k].frame);
        if (frame == INT64_MAX) break;

        // Clicks come between frames, before anything of the frame's start.
        for (; k < clicks_.size() && clicks_[k].frame == frame; ++k)
            events.push_back(Json{{"frame", frame}, {"click", clicks_[k].path}});

        Json first = Json{{"frame", frame}};
        for (; a < axes_.size() && axes_[a].frame == frame; ++a)
            first["axes"][InputSystem::AxisName(axes_[a].id)] = static_cast<double>(axes_[a].value);
        // A single check is enough, as OnInputFrame adds at most one mouse entry per frame.
        if (m < mouse_.size() && mouse_[m].frame == frame) first["mouse"]["position"] = Point(mouse_[m++].position);

        std::vector<Json> frameEvents{std::move(first)};
        // Last list rank used in the current event, per named button and per mouse button.
        std::vector<std::pair<std::pair<bool, int>, int>> ranks;
        for (; c < changes_.size() && changes_[c].frame == frame; ++c) {
            const InputChange& ch = changes_[c].change;
            if (ch.kind == InputChange::Kind::Touch) {
                Json t{{"finger", ch.id}, {"phase", PhaseName(ch.phase)}};
                // NaN marks "keep the finger where it is" and has no JSON number, so the key is
                // left out.
                if (!std::isnan(ch.position.x)) t["position"] = Point(ch.position);
                // Touches go to the frame's first event in their own order, even when button
                // changes have already opened a later one.
                frameEvents.front()["touches"].push_back(std::move(t));
                continue;
            }
            const std::pair<bool, int> key{ch.mouse, ch.id};
            auto it = std::find_if(ranks.begin(), ranks.end(), [&](const auto& r) { return r.first == key; });
            // Press, release, press of one button in a frame gives two events: the release (0
            // after 1) opens the second, and the last press (1 after 0) fits in it. The ranks are
            // cleared because the new event has no lists yet.
            if (it != ranks.end() && Rank(ch.kind) < it->second) {
                frameEvents.push_back(Json{{"frame", frame}});
                ranks.clear();
                it = ranks.end();
            }
            if (it == ranks.end()) ranks.push_back({key, Rank(ch.kind)});
            else it->second = Rank(ch.kind);
            Json& e = frameEvents.back();
            if (ch.mouse) e["mouse"][ListName(ch.kind)].push_back(ch.id);
            else e[ListName(ch.kind)].push_back(InputSystem::ButtonName(ch.id));
        }
        // An event holding nothing but its frame number is dropped, as for a frame that had just
        // clicks.
        for (auto& e : frameEvents)
            if (e.size() > 1) events.push_back(std::move(e));
    }

    Json frames = Json::array();
    for (double s : frames_) frames.push_back(s);
    // Assembling the outer object by hand fixes the key order and puts each event on its own line;
    // dump() quotes and escapes the strings.
    std::string out = "{\n";
    out += "  \"description\": " + Json("Recorded session of " + std::to_string(frames_.size()) + " frames").dump() + ",\n";
    out += "  \"seed\": " + std::to_string(seed_) + ",\n";
    if (!scene_.empty()) out += "  \"scene\": " + Json(scene_).dump() + ",\n";
    out += "  \"frames\": " + frames.dump() + ",\n";
    out += "  \"events\": [";
    for (std::size_t i = 0; i < events.size(); ++i) out += (i ? ",\n    " : "\n    ") + events[i].dump();
    out += events.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace platform
