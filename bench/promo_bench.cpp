// In-house promotion on the per-frame path: a frame with a looping promo video
// playing, with frame decoding into a render target and headless (time kept,
// no decoding); and a frame of a slot that shows a picture and waits for its
// rotation. Heap allocations per frame come from the benchmark binary's
// global operator new (bench/alloc_counter.cpp): they cover our code, not
// FFmpeg's own buffers, which it takes with malloc (packets, frames).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AllocCounter.h"
#include "BenchServices.h"
#include "ads/core/AdsServices.h"
#include "ads/inhouse/CrossPromoController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/video/VideoPlayback.h"

using namespace platform;

namespace {

// A 2 s, 320 x 180, 30 frames a second clip made once by the ffmpeg command.
const std::string& Clip() {
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "tavrel_bench_promo.mp4").string();
        const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -f lavfi "
                                    "-i testsrc=size=320x180:rate=30:duration=2 -c:v mpeg4 -pix_fmt yuv420p -y '" +
                                    file + "'";
        return std::system(command.c_str()) == 0 ? file : std::string();
    }();
    return path;
}

void BM_VideoFrame(benchmark::State& state) {
    const bool decode = state.range(0) != 0;
    if (Clip().empty()) {
        state.SkipWithError("the ffmpeg command is not installed");
        return;
    }
    Engine engine;
    bench::InstallServices(engine);
    auto& player = SceneObject::Create("Screen").AddComponent<VideoPlayback>();
    player.source = Clip();
    player.loop = true;
    player.decodeFrames = decode;
    player.renderTarget = std::make_shared<RenderTarget>(512, 512);
    player.Play();
    for (int i = 0; i < 200; ++i) engine.Step(1.0 / 60.0);  // past the first loop
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) engine.Step(1.0 / 60.0);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    if (!player.IsPlaying()) state.SkipWithError("the clip stopped playing");
}
BENCHMARK(BM_VideoFrame)->Arg(1)->Arg(0)->ArgName("decode");

void BM_PictureSlotFrame(benchmark::State& state) {
    Engine engine;
    bench::InstallServices(engine);
    ads::InstallAdsServices(engine);
    auto& object = SceneObject::Create("Slot");
    auto& window = SceneObject::Create("Window");
    window.GetTransform().SetParent(&object.GetTransform(), false);
    auto& slot = object.AddComponent<ads::CrossPromoController>();
    slot.inHouse = ads::InHouse::Big;
    slot.PromoWindow = &window;
    slot.RefreshTime = 1.0e6f;  // the rotation waits for the whole run
    slot.Apps.push_back({"Lantern Keep", "", "com.tavrelstudio.lanternkeep"});
    slot.Apps.push_back({"Quarry Dash", "", "com.tavrelstudio.quarrydash"});
    engine.Step(1.0 / 60.0);
    slot.ShowAd();
    for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60.0);
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) engine.Step(1.0 / 60.0);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    if (!slot.IsShowing) state.SkipWithError("the slot is not showing");
}
BENCHMARK(BM_PictureSlotFrame);

}  // namespace
