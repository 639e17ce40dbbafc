// What a player waits for on the screen, measured on the offscreen GLES
// context the screenshots use (Mesa's software rasteriser on a machine
// without a GPU), with the font path's text as `tavrel play` draws it:
//  - from start to the main menu drawn: engine, services, context, fonts,
//    the first scene of the build list, then 1/60 s frames each drawn, the
//    splash's continue pressed as soon as it shows, until a frame shows the
//    main menu uncovered. sim_s is what a player waits at 60 frames a second,
//    the reported time the work it takes on one core;
//  - the frame time (extract + draw + finish) of each level of Main's
//    SceneHandler at 1280 x 720, three seconds into its win timeline, and
//    the extraction's share of it (extract_us) with its heap allocations.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <string>

#include "AllocCounter.h"
#include "CampaignPlay.h"
#include "platform/core/ProjectSettings.h"
#include "platform/render/FontTextLayout.h"
#include "platform/render/RenderExtract.h"
#include "platform/render/gles/GlesRenderer.h"
#include "platform/render/gles/GlyphAtlasPages.h"
#include "platform/render/gles/OffscreenGl.h"
#include "platform/ui/UiPress.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrame = 1.0 / 60.0;

// The offscreen target with the renderer and the text layout between it and
// the extractor, as the front end draws.
struct Screen {
    platform::gles::OffscreenGl context;
    platform::gles::GlesRenderer renderer;
    platform::RenderExtractor extractor;
    platform::FontTextLayout text;
    platform::gles::GlyphAtlasPages atlas{text.Atlas()};
    platform::RenderSnapshot snapshot;

    bool Open(std::string& error) {
        if (!context.Create(kWidth, kHeight, error)) return false;
        if (!text.Open(error)) return false;
        extractor.SetTextLayout(&text);
        renderer.SetGlyphAtlasSource(&atlas);
        renderer.SetTarget(context.Framebuffer());
        return true;
    }
    // Extracts and draws the engine's frame and waits for the rasteriser.
    bool Draw(platform::Engine& engine, std::string& error) {
        extractor.Extract(engine, kWidth, kHeight, snapshot);
        renderer.Render(snapshot);
        glFinish();
        error = renderer.LastError();
        return error.empty();
    }
};

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void BM_StartToMainMenu(benchmark::State& state) {
    double simSeconds = 0.0, firstFrame = 0.0;
    long long frames = 0;
    for (auto _ : state) {
        platform::Log::Enabled(false);
        std::string error;
        const Clock::time_point start = Clock::now();
        bool shown = false;
        double took = 0.0;
        {
            bench::ScratchFolder folder;  // a first start
            platform::Engine engine;
            bench::InstallServices(engine, folder.path());
            ads::InstallAdsServices(engine);
            engine.Service<platform::Device>().SetScreenSize(kWidth, kHeight);
            Screen screen;
            const auto& build = platform::ProjectSettings::Current().BuildScenes();
            bool ok = screen.Open(error);
            if (ok) state.SetLabel(platform::gles::DescribeContext());
            if (ok && build.empty()) {
                error = "the build list is empty";
                ok = false;
            }
            if (ok && !platform::SceneLoading::LoadNow(build.front(), platform::LoadMode::Replace, nullptr)) {
                error = "the first scene of the build list did not load";
                ok = false;
            }
            for (int i = 0; ok && !shown && i < 60 * 60; ++i) {
                engine.Step(kFrame);
                platform::UiPress::ByPath("LoadingScreen/Screen/Continue");  // refused until it shows
                ok = screen.Draw(engine, error);
                if (i == 0) firstFrame += Since(start);
                shown = platform::SceneLoading::FindByName("MainMenu") &&
                        !engine.FindSceneObject("LoadingScreen/Screen");
                ++frames;
            }
            took = Since(start);  // not the teardown
            simSeconds += engine.UnscaledTime();
            if (ok && !shown) error = "no uncovered main menu within a minute";
        }
        state.SetIterationTime(took);
        platform::Log::Enabled(true);
        if (!shown) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sim_s"] = simSeconds / n;
    state.counters["first_frame_ms"] = firstFrame * 1000.0 / n;
    state.counters["frames"] = static_cast<double>(frames) / n;
}
BENCHMARK(BM_StartToMainMenu)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// Draws one frame of the level again and again (it stands still: the cost of
// drawing, not of playing).
void BM_RenderCampaignLevel(benchmark::State& state, const bench::CampaignLevel& level) {
    platform::Log::Enabled(false);
    bench::LevelRun run;
    Screen screen;
    std::string error;
    bool ok = run.Start(level, kWidth, kHeight, error) && screen.Open(error);
    for (int i = 0; ok && !run.LevelLoaded() && i < 60 * 30; ++i) run.Step(kFrame);
    if (ok && !run.LevelLoaded()) {
        error = level.scene + " did not load";
        ok = false;
    }
    for (int i = 0; ok && i < 180; ++i) run.Step(kFrame);
    platform::Log::Enabled(true);
    ok = ok && screen.Draw(run.engine(), error);  // programs, buffers and glyphs made
    if (!ok) {
        state.SkipWithError(error.c_str());
        return;
    }
    double extracting = 0.0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench::AllocationCount();
        const Clock::time_point t = Clock::now();
        screen.extractor.Extract(run.engine(), kWidth, kHeight, screen.snapshot);
        extracting += Since(t);
        allocations += bench::AllocationCount() - before;
        screen.renderer.Render(screen.snapshot);
        glFinish();
        if (!screen.renderer.LastError().empty()) {
            state.SkipWithError(screen.renderer.LastError().c_str());
            return;
        }
    }
    state.counters["extract_us"] = extracting * 1e6 / static_cast<double>(state.iterations());
    state.counters["extract_allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = screen.renderer.Stats().drawCalls;
    state.counters["draws"] = static_cast<double>(screen.snapshot.draws.size());
    state.counters["ui_items"] = static_cast<double>(screen.snapshot.ui.size());
    state.SetLabel(level.winTimeline.empty() ? "no win timeline: the level as it opens"
                                             : platform::gles::DescribeContext());
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const bench::CampaignLevel& level : bench::CampaignLevels())
        benchmark::RegisterBenchmark(("BM_RenderCampaignLevel/" + level.scene).c_str(), BM_RenderCampaignLevel, level)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

}  // namespace
