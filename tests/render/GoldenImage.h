#pragma once
// Golden images: a rendered frame is compared with tests/golden/<name>.png.
// A pixel differs when any channel is more than 5/255 away; the frame
// matches when at most 0.1 % of its pixels differ. On a mismatch the actual
// frame and a diff picture are written to <build>/golden-out/. Goldens
// change only through scripts/update-goldens.sh (TAVREL_UPDATE_GOLDENS=1).
#include <gtest/gtest.h>

#include <string>

#include "platform/render/gles/ImageFile.h"

namespace rendertest {

struct ImageDiff {
    bool sameSize = false;
    long long differing = 0;  // pixels beyond the channel tolerance
    long long total = 0;
    int largest = 0;  // largest channel difference, 0..255
};

constexpr int kChannelTolerance = 5;
constexpr double kDifferingFraction = 0.001;

ImageDiff CompareImages(const platform::gles::ImagePixels& expected, const platform::gles::ImagePixels& actual,
                        platform::gles::ImagePixels* diff = nullptr);
bool Matches(const ImageDiff& d);

// Compares (or, in update mode, records) the golden `name`.
testing::AssertionResult MatchesGolden(const std::string& name, const platform::gles::ImagePixels& actual);

}  // namespace rendertest
