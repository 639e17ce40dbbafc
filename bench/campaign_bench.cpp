// The campaign played headless, in frames of 1/60 s on one core: each level
// of Main's SceneHandler that has a win timeline, from a save at its activity
// index until the mission complete panel; the sum of them (BM_CampaignTotal);
// and the whole campaign in one run through the Next presses
// (BM_CampaignPlayThrough). Reported: the simulated seconds of play (from the
// level's load), the wall time they took, the speed-up, the slowest, the
// 99th-percentile and the mean frame, and the heap allocations of the steady
// frames (from a second into a level until its mission complete panel). The
// time until the first level has loaded, and that of the frames between a
// mission complete panel and the next level's load, go to load_ms instead of
// the frame figures. The slowest frame is often a one-off: the completion's
// save.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "CampaignPlay.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLoadCapFrames = 60 * 30;   // Main and the level are up well before this
constexpr int kPlayCapFrames = 60 * 300;  // no level is longer than five minutes
constexpr long long kWarmUpFrames = 60;   // the first second of a level is not steady

struct PlayFigures {
    double loadSeconds = 0.0;  // wall time until the level has loaded, and of frames that load a scene
    double simSeconds = 0.0;
    double wallSeconds = 0.0;
    double slowestFrame = 0.0;
    double slowestAt = 0.0;  // seconds of play when the slowest frame began
    long long frames = 0;
    long long steadyFrames = 0;
    long long steadyAllocations = 0;
    long long allocatingFrames = 0;  // steady frames with at least one allocation
    std::vector<double> frameTimes;  // every frame of play, seconds

    void Add(const PlayFigures& o) {
        loadSeconds += o.loadSeconds;
        simSeconds += o.simSeconds;
        wallSeconds += o.wallSeconds;
        if (o.slowestFrame > slowestFrame) {
            slowestFrame = o.slowestFrame;
            slowestAt = o.slowestAt;
        }
        frames += o.frames;
        steadyFrames += o.steadyFrames;
        steadyAllocations += o.steadyAllocations;
        allocatingFrames += o.allocatingFrames;
        frameTimes.insert(frameTimes.end(), o.frameTimes.begin(), o.frameTimes.end());
    }
    // The frame time that `share` of the frames stay within.
    double Percentile(double share) const {
        if (frameTimes.empty()) return 0.0;
        std::vector<double> sorted = frameTimes;
        std::sort(sorted.begin(), sorted.end());
        const auto at = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
        return sorted[std::min(at, sorted.size() - 1)];
    }
};

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Plays the levels from the first one's save to the mission complete panel
// of the last (one level, or a chain through the Next presses); false with
// `error` when it does not get there. Frames in which a scene loads (Main
// again, the next level) count to the load time, not to the frame figures.
bool Play(const std::vector<bench::CampaignLevel>& levels, int capFrames, PlayFigures& f, std::string& error) {
    platform::Log::Enabled(false);
    bench::LevelRun run;
    const Clock::time_point loadStart = Clock::now();
    bool ok = run.Start(levels, 1280, 720, error);
    for (int i = 0; ok && !run.LevelLoaded() && i < kLoadCapFrames; ++i) run.Step(kFrame);
    f.loadSeconds = Since(loadStart);
    if (ok && !run.LevelLoaded()) {
        error = levels.front().scene + " did not load within " + std::to_string(kLoadCapFrames / 60) + " s";
        ok = false;
    }
    f.frameTimes.reserve(static_cast<std::size_t>(capFrames));  // no allocation of ours between the frames
    long long played = 0;
    int level = run.Playing();
    long long levelFrames = 0;  // of the level playing, since its load
    bool levelDone = false;     // its mission complete panel has shown: on the way to the next
    auto done = [&] { return run.Playing() == run.LevelCount() - 1 && run.Complete(); };
    while (ok && !done() && played < capFrames) {
        levelDone = levelDone || run.Complete();
        const bool steady = levelFrames >= kWarmUpFrames && !levelDone;
        const bool between = levelDone;
        const std::size_t allocsBefore = bench::AllocationCount();
        const Clock::time_point t = Clock::now();
        const bool loaded = run.Step(kFrame);
        const double took = Since(t);
        const std::size_t allocs = bench::AllocationCount() - allocsBefore;
        ++played;
        ++levelFrames;
        if (run.Playing() != level) {
            level = run.Playing();
            levelFrames = 0;
            levelDone = false;
        }
        f.wallSeconds += took;
        if (loaded || between) {
            f.loadSeconds += took;
            continue;
        }
        f.frameTimes.push_back(took);
        if (took > f.slowestFrame) {
            f.slowestFrame = took;
            f.slowestAt = static_cast<double>(played) * kFrame;
        }
        ++f.frames;
        if (steady) {
            ++f.steadyFrames;
            f.steadyAllocations += static_cast<long long>(allocs);
            if (allocs > 0) ++f.allocatingFrames;
        }
    }
    f.simSeconds = static_cast<double>(played) * kFrame;
    if (ok && !done()) {
        const std::string& scene = levels[static_cast<std::size_t>(std::max(0, run.Playing()))].scene;
        error = run.Complete() ? scene + ": the campaign stays on its mission complete panel (no Next pressed)"
                               : scene + ": no mission complete panel within " + std::to_string(capFrames / 60) +
                                     " s of play";
        ok = false;
    }
    if (ok && run.FailedClicks() > 0) {
        error = std::to_string(run.FailedClicks()) + " interface presses of the timelines found no button";
        ok = false;
    }
    platform::Log::Enabled(true);
    return ok;
}

bool PlayLevel(const bench::CampaignLevel& level, PlayFigures& f, std::string& error) {
    return Play({level}, kPlayCapFrames, f, error);
}

void Report(benchmark::State& state, const PlayFigures& f, int runs) {
    const double n = std::max(1, runs);
    state.counters["sim_s"] = f.simSeconds / n;
    state.counters["wall_ms"] = f.wallSeconds * 1000.0 / n;
    state.counters["speedup"] = f.wallSeconds > 0.0 ? f.simSeconds / f.wallSeconds : 0.0;
    state.counters["max_frame_ms"] = f.slowestFrame * 1000.0;
    state.counters["max_frame_at_s"] = f.slowestAt;
    state.counters["p99_frame_us"] = f.Percentile(0.99) * 1e6;
    state.counters["mean_frame_us"] = f.frames > 0 ? f.wallSeconds * 1e6 / static_cast<double>(f.frames) : 0.0;
    state.counters["allocs_per_frame"] =
        f.steadyFrames > 0 ? static_cast<double>(f.steadyAllocations) / static_cast<double>(f.steadyFrames) : 0.0;
    state.counters["alloc_frames"] = static_cast<double>(f.allocatingFrames) / n;
    state.counters["load_ms"] = f.loadSeconds * 1000.0 / n;
}

// The reported time of an iteration is its play only (manual time).
void BM_CampaignLevel(benchmark::State& state, const bench::CampaignLevel& level) {
    if (level.winTimeline.empty()) {
        state.SkipWithError(("no win timeline (assets/input/" + level.scene + "Win.json)").c_str());
        return;
    }
    PlayFigures all;
    int runs = 0;
    for (auto _ : state) {
        PlayFigures f;
        std::string error;
        if (!PlayLevel(level, f, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(f.wallSeconds);
        all.Add(f);
        ++runs;
    }
    Report(state, all, runs);
}

// Every level with a win timeline, one after the other (each from its own save).
void BM_CampaignTotal(benchmark::State& state, const std::vector<bench::CampaignLevel>& levels) {
    PlayFigures all;
    int runs = 0;
    for (auto _ : state) {
        PlayFigures campaign;
        for (const bench::CampaignLevel& level : levels) {
            PlayFigures f;
            std::string error;
            if (!PlayLevel(level, f, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            campaign.Add(f);
        }
        state.SetIterationTime(campaign.wallSeconds);
        all.Add(campaign);
        ++runs;
    }
    Report(state, all, runs);
    state.counters["levels"] = static_cast<double>(levels.size());
}

// The campaign as a player goes through it: from a save at the first level,
// each level's win timeline installed at its load, through every Next press
// (Main loads again, then the next level) to the last level's mission
// complete panel. While some levels have no win timeline yet, the longest
// run of listed levels that all have one is played (the label names it).
void BM_CampaignPlayThrough(benchmark::State& state, const std::vector<bench::CampaignLevel>& listed) {
    std::vector<bench::CampaignLevel> levels, run;
    for (const bench::CampaignLevel& level : listed) {
        if (level.winTimeline.empty()) run.clear();
        else run.push_back(level);
        if (run.size() > levels.size()) levels = run;
    }
    if (levels.empty()) {
        state.SkipWithError("no level has a win timeline");
        return;
    }
    state.SetLabel(levels.size() == listed.size() ? "the whole campaign"
                                                  : levels.front().scene + " to " + levels.back().scene + " only");
    PlayFigures all;
    int runs = 0;
    for (auto _ : state) {
        PlayFigures f;
        std::string error;
        if (!Play(levels, kPlayCapFrames * static_cast<int>(levels.size()), f, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(f.wallSeconds);
        all.Add(f);
        ++runs;
    }
    Report(state, all, runs);
    state.counters["levels"] = static_cast<double>(levels.size());
}

// Registered from the scene's list before the benchmarks run.
[[maybe_unused]] const bool kRegistered = [] {
    std::vector<bench::CampaignLevel> playable;
    for (const bench::CampaignLevel& level : bench::CampaignLevels()) {
        if (!level.winTimeline.empty()) playable.push_back(level);
        benchmark::RegisterBenchmark(("BM_CampaignLevel/" + level.scene).c_str(), BM_CampaignLevel, level)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    const std::vector<bench::CampaignLevel> all = bench::CampaignLevels();
    if (!all.empty())
        benchmark::RegisterBenchmark("BM_CampaignPlayThrough", BM_CampaignPlayThrough, all)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    if (!playable.empty())
        benchmark::RegisterBenchmark("BM_CampaignTotal", BM_CampaignTotal, playable)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
