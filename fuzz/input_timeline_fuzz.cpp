// libFuzzer target for input timelines (outside data: `tavrel run --input
// FILE`). Any input must give a timeline or problem lines, never crash; an
// accepted timeline holds what its header promises (finite times in order,
// fingers 0..9, mouse buttons 0..2, finite stroke geometry) and plays: it
// is installed and fed to the input system for a few frames.
// Built by the `fuzz` preset (clang): ./build-fuzz/input_timeline_fuzz fuzz/corpus/input_timeline_fuzz
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTimeline.h"

namespace {

bool FiniteNonNegative(double v) { return std::isfinite(v) && v >= 0.0; }

void CheckButtons(const std::vector<int>& buttons) {
    for (int b : buttons)
        if (b < 0 || b >= platform::InputSystem::kMouseButtons) std::abort();
}

void Check(const platform::InputTimeline& t) {
    double last = 0.0;
    std::int64_t lastFrame = -1;
    for (double s : t.FrameSeconds())
        if (!FiniteNonNegative(s)) std::abort();
    for (const auto& c : t.Clicks())
        if (c.path.empty() || c.frame < 0) std::abort();
    for (const auto& e : t.Events()) {
        if (!FiniteNonNegative(e.time) || e.time < last) std::abort();
        last = e.time;
        // A frame-counted timeline has frames in order, a timed one none.
        if (t.CountsFrames() != (e.frame >= 0) || e.frame < lastFrame) std::abort();
        lastFrame = e.frame;
        for (const auto& c : e.touches)
            if (c.finger < 0 || c.finger >= platform::InputSystem::kMaxTouches ||
                (!std::isfinite(c.position.x) && c.phase != platform::TouchStage::Ended &&
                 c.phase != platform::TouchStage::Canceled))
                std::abort();
        for (const auto& [axis, value] : e.axes)
            if (!std::isfinite(value)) std::abort();
        if (e.hasStroke) {
            const auto& s = e.stroke;
            if (s.finger < 0 || s.finger >= platform::InputSystem::kMaxTouches) std::abort();
            if (s.points.empty() || s.points.size() != s.distance.size()) std::abort();
            if (!FiniteNonNegative(s.duration)) std::abort();
            for (std::size_t i = 0; i < s.points.size(); ++i) {
                if (!std::isfinite(s.points[i].x) || !std::isfinite(s.points[i].y)) std::abort();
                if (!FiniteNonNegative(s.distance[i]) || (i > 0 && s.distance[i] < s.distance[i - 1])) std::abort();
            }
        }
        if (e.hasMousePosition && (!std::isfinite(e.mousePosition.x) || !std::isfinite(e.mousePosition.y)))
            std::abort();
        CheckButtons(e.mousePress);
        CheckButtons(e.mouseHold);
        CheckButtons(e.mouseRelease);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto timeline = platform::InputTimeline::FromText(text, error);
    if (!timeline) {
        if (error.empty()) std::abort();
        return 0;
    }
    Check(*timeline);
    // Never destroyed: the input registry is a function static, torn down at
    // exit before an engine of static lifetime would be.
    // Installing a timeline needs only the input service; the rest of a run's
    // services would slow every execution for nothing.
    static platform::Engine& engine = [] () -> platform::Engine& {
        auto* e = new platform::Engine;
        e->AddService(std::make_unique<platform::InputSystem>(*e));
        return *e;
    }();
    timeline->Install(engine);
    for (int frame = 0; frame < 12; ++frame) engine.Step(0.25);
    timeline->Uninstall();
    return 0;
}
