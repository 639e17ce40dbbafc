// The golden comparison's rule: per-channel tolerance and the share of
// pixels allowed to differ.
#include <gtest/gtest.h>

#include <filesystem>

#include "GoldenImage.h"

namespace rendertest {
namespace {

// All four channels get the value, alpha included. Casting the width first makes the whole product
// std::size_t instead of int.
platform::gles::ImagePixels Flat(int w, int h, std::uint8_t v) {
    platform::gles::ImagePixels p;
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<std::size_t>(w) * h * 4, v);
    return p;
}

struct CompareCase {
    const char* what;
    int changedPixels;  // of 100 x 100
    int by;             // added to the red channel
    bool matches;
};

TEST(GoldenCompare, ToleratesSmallChannelNoiseAndAFewDifferentPixels) {
    // With 100 x 100 = 10000 pixels, the allowed fraction of 0.001 is 10 pixels: 10 still match,
    // 11 do not. Another image size needs other counts here.
    const CompareCase cases[] = {
        {"identical", 0, 0, true},
        {"every pixel within tolerance", 10000, kChannelTolerance, true},
        {"every pixel just beyond", 10000, kChannelTolerance + 1, false},
        {"0.1 % beyond", 10, 200, true},
        {"just over 0.1 % beyond", 11, 200, false},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = Flat(100, 100, 40);
        auto b = a;
        // Index i * 4 is the red byte of pixel i. The largest sum is 40 + 200 = 240; one past 255
        // would wrap and break the check of d.largest.
        for (int i = 0; i < c.changedPixels; ++i) b.rgba[static_cast<std::size_t>(i) * 4] += static_cast<std::uint8_t>(c.by);
        platform::gles::ImagePixels diff;
        const ImageDiff d = CompareImages(a, b, &diff);
        EXPECT_EQ(Matches(d), c.matches);
        EXPECT_EQ(d.largest, c.by);
        // Pixel 0 is the first to be changed, so its mark in the diff picture stands for the rest.
        if (c.changedPixels > 0 && c.by > kChannelTolerance) {
            EXPECT_EQ(d.differing, c.changedPixels);
            EXPECT_EQ(diff.rgba[0], 255);  // marked magenta
            EXPECT_EQ(diff.rgba[1], 0);
        }
    }
}

TEST(GoldenCompare, ADifferentSizeNeverMatches) {
    EXPECT_FALSE(Matches(CompareImages(Flat(10, 10, 0), Flat(10, 11, 0))));
}

TEST(GoldenCompare, AMismatchWritesTheActualFrameAndADiffPicture) {
    const std::string out = std::string(TAVREL_GOLDEN_OUT_DIR);
    // Pictures left by an earlier run would let the reads below succeed without a new write. A
    // missing file is no error for remove().
    std::filesystem::remove(out + "/hud.actual.png");
    std::filesystem::remove(out + "/hud.diff.png");
    platform::gles::ImagePixels golden;
    std::string error;
    ASSERT_TRUE(platform::gles::ReadImage(std::string(TAVREL_GOLDEN_DIR) + "/hud.png", golden, error)) << error;
    // The golden's own size is used so that the pixels cause the mismatch, not the dimensions.
    const auto blank = Flat(golden.width, golden.height, 0);
    const testing::AssertionResult r = MatchesGolden("hud", blank);
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("pixels differ"), std::string::npos) << r.message();
    platform::gles::ImagePixels actual, diff;
    EXPECT_TRUE(platform::gles::ReadImage(out + "/hud.actual.png", actual, error)) << error;
    EXPECT_EQ(actual.rgba, blank.rgba);
    EXPECT_TRUE(platform::gles::ReadImage(out + "/hud.diff.png", diff, error)) << error;
    EXPECT_EQ(diff.width, golden.width);
}

}  // namespace
}  // namespace rendertest
