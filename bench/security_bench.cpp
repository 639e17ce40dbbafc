// The keypad's running countdown: one frame with the timer text rewritten
// (compared and kept when unchanged); allocations per frame are reported.
// The --watch of a text field: one frame's read and comparison.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "app/Watch.h"
#include "game/security/SecurityCode.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Steps a whole engine holding one keypad and its three text fields, so the time per iteration
// covers the full frame, not only the countdown.
void BM_KeypadCountdownFrame(benchmark::State& state) {
    Engine engine;
    SceneObject& pad = SceneObject::Create("Keypad");
    auto& code = pad.AddComponent<game::SecurityCode>();
    code.TimerTxt = Ref<Text>(&SceneObject::Create("Timer").AddComponent<Text>());
    code.TextField = Ref<Text>(&SceneObject::Create("Field").AddComponent<Text>());
    code.Total_Attempts = Ref<Text>(&SceneObject::Create("Total").AddComponent<Text>());
    code.TimeToComplete = 200.0f;
    code.StartTimer = false;
    // Ten frames run before the baseline is read, which keeps one-time set-up allocations out of
    // the per-frame figure.
    for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60.0);
    const std::size_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Step(1.0 / 60.0);
        // Refilling at 10 keeps the countdown from running out however many iterations are run;
        // from 200 that is 190 s, or about 11,400 frames of 1/60 s.
        if (code.TimeToComplete < 10.0f) code.TimeToComplete = 200.0f;  // the shown second keeps changing
        ++frames;
    }
    // An average over the whole loop: 3 allocations in 600 frames would show as 0.005.
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    if (code.TimerTxt->GetText().empty()) state.SkipWithError("the countdown did not show");
}
BENCHMARK(BM_KeypadCountdownFrame);

void BM_WatchedFieldFrame(benchmark::State& state) {
    Engine engine;
    auto& text = SceneObject::Create("Timer").AddComponent<Text>();
    text.SetText("3:59");
    app::Watch watch;
    std::string error;
    if (!app::Watch::Parse("Timer:Text.text", watch, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.Step(1.0 / 60.0);
    // Proves before timing that the path resolves; otherwise the loop would measure a failed
    // lookup.
    if (watch.Observe(engine, true).empty()) state.SkipWithError("the watch did not find its field");
    const std::size_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        // The engine is not stepped here and the text stays "3:59", so this times the unchanged
        // case.
        benchmark::DoNotOptimize(watch.Observe(engine, false).size());
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_WatchedFieldFrame);

}  // namespace
