// Text layout: a HUD's worth of text laid out every frame from the cache,
// the same HUD laid out the first time (shaping, with and without
// rasterising), and the headless display string of Arabic texts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "platform/localization/RtlShaper.h"
#include "platform/text/FontSet.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"

using namespace platform;
using namespace platform::text;

namespace {

// The texts of a busy HUD: objective, counters, timer, buttons, a hint with
// colour runs, a wrapped dialogue line, and their Arabic counterparts.
struct HudText {
    const char* text;
    int size;
    TextAnchor anchor;
    float wrap;
};
const HudText kHud[] = {
    {"Escape the cell block", 28, TextAnchor::UpperLeft, 0},
    {"Guards: 3/5", 22, TextAnchor::UpperRight, 0},
    {"02:41", 22, TextAnchor::UpperCenter, 0},
    {"<color=#FFD24A>Objective</color>: find the key card", 20, TextAnchor::MiddleLeft, 0},
    {"Next", 24, TextAnchor::MiddleCenter, 0},
    {"Restart", 24, TextAnchor::MiddleCenter, 0},
    {"Keep out of the guards' sight. If one sees you, run for the shadows and wait until he gives up.", 18,
     TextAnchor::LowerLeft, 420},
    {"\u0627\u0647\u0631\u0628 \u0645\u0646 \u062C\u0646\u0627\u062D \u0627\u0644\u0632\u0646\u0627\u0632\u064A\u0646",
     28, TextAnchor::UpperRight, 0},
    {"\u0627\u0643\u062A\u0645\u0644\u062A \u0627\u0644\u0645\u0647\u0645\u0629", 32, TextAnchor::MiddleCenter, 0},
    {"\u0627\u0644\u062A\u0627\u0644\u064A", 24, TextAnchor::MiddleCenter, 0},
    {"\u0627\u0644\u0633\u0651\u064E\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 3", 20, TextAnchor::LowerRight, 300},
    {"Level 4", 20, TextAnchor::LowerCenter, 0},
};

TextLayoutRequest RequestOf(const HudText& t, int index) {
    TextLayoutRequest r;
    r.text = t.text;
    r.pixelSize = t.size;
    r.alignment = t.anchor;
    r.wrapWidth = t.wrap;
    r.rect = {20.0f, 680.0f - 50.0f * static_cast<float>(index), 440.0f, 48.0f};
    return r;
}

bool OpenFonts(FontSet& fonts, benchmark::State& state) {
    std::string error;
    if (fonts.Open(FontSet::ConfiguredDirectory(), error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

// arg 0: found by hashing the text; arg 1: found through each element's cache slot.
void BM_TextLayout_HudCached(benchmark::State& state) {
    FontSet fonts;
    if (!OpenFonts(fonts, state)) return;
    GlyphAtlas atlas;
    TextLayout layout(fonts, atlas);
    std::vector<GlyphQuad> quads;
    quads.reserve(1024);
    std::uint32_t slots[std::size(kHud)];
    std::fill(std::begin(slots), std::end(slots), kNoCacheSlot);
    const bool hinted = state.range(0) != 0;
    auto layOut = [&](int i) {
        TextLayoutRequest r = RequestOf(kHud[i], i);
        if (hinted) r.cacheSlot = &slots[i];
        layout.Layout(r, quads);
    };
    for (int i = 0; i < static_cast<int>(std::size(kHud)); ++i) layOut(i);
    std::size_t frames = 0;
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        quads.clear();
        for (int i = 0; i < static_cast<int>(std::size(kHud)); ++i) layOut(i);
        benchmark::DoNotOptimize(quads.data());
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_TextLayout_HudCached)->Arg(0)->Arg(1);

// arg 0: glyphs already in the atlas (shaping and line breaking only);
// arg 1: a new atlas each time (rasterising too).
void BM_TextLayout_HudFirstTime(benchmark::State& state) {
    FontSet fonts;
    if (!OpenFonts(fonts, state)) return;
    const bool freshAtlas = state.range(0) != 0;
    GlyphAtlas warm;
    {
        TextLayout warmUp(fonts, warm);
        std::vector<GlyphQuad> quads;
        for (int i = 0; i < static_cast<int>(std::size(kHud)); ++i) warmUp.Layout(RequestOf(kHud[i], i), quads);
    }
    std::vector<GlyphQuad> quads;
    quads.reserve(1024);
    for (auto _ : state) {
        GlyphAtlas fresh(1024, 4);
        TextLayout layout(fonts, freshAtlas ? fresh : warm);
        quads.clear();
        for (int i = 0; i < static_cast<int>(std::size(kHud)); ++i) layout.Layout(RequestOf(kHud[i], i), quads);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_TextLayout_HudFirstTime)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The headless display string of the HUD's Arabic texts.
void BM_DisplayString_Arabic(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 7; i <= 10; ++i) benchmark::DoNotOptimize(RtlShaper::Shape(kHud[i].text));
}
BENCHMARK(BM_DisplayString_Arabic);

}  // namespace
