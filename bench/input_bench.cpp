// A frame of input while a front end feeds it (an axis moved every frame, a
// button tapped every tenth), with and without the input recorder watching:
// what recording costs per frame and whether it allocates in steady state.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "AllocCounter.h"
#include "BenchServices.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"

using namespace platform;

namespace {

void BM_InputFrame(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    Engine engine;
    bench::InstallServices(engine);
    engine.CreateScene("Bench");
    const std::string path = (std::filesystem::temp_directory_path() / "tavrel-input-bench.json").string();
    InputRecorder recorder(engine);
    std::string error;
    if (recording && !recorder.Start(path, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    constexpr double kFrame = 1.0 / 60.0;
    long long n = 0;
    auto feed = [&] {
        ++n;
        Input::SetAxis("Vertical", static_cast<float>(n % 60) / 60.0f);
        if (n % 10 == 0) Input::PressButton("Jump");
        engine.Step(kFrame);
    };
    for (int i = 0; i < 600; ++i) feed();  // names seen, queues and buffers grown

    const std::size_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) feed();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - allocationsBefore) / frames;
    std::error_code ec;
    std::filesystem::remove(path, ec);  // the recording is dropped unwritten
}
BENCHMARK(BM_InputFrame)->ArgName("recording")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
