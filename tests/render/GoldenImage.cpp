/*
 * Checks a rendered image against a stored PNG while tolerating small differences. MatchesGolden
 * reads the golden, CompareImages measures each pixel, and Matches decides from the share of
 * differing pixels. On a mismatch the actual image is written out for inspection, with a
 * difference image when the sizes agree. With the update variable set to 1, the image is recorded
 * as the new golden and nothing is compared.
 */
#include "GoldenImage.h"

#include <cstdlib>
#include <filesystem>

namespace rendertest {

using platform::gles::ImagePixels;

ImageDiff CompareImages(const ImagePixels& expected, const ImagePixels& actual, ImagePixels* diff) {
    ImageDiff d;
    // The byte counts must agree too, since one index reads both buffers below, four bytes to a
    // pixel.
    d.sameSize = expected.width == actual.width && expected.height == actual.height &&
                 expected.rgba.size() == actual.rgba.size();
    // Returns before diff is touched, so callers may use diff only when sameSize is true.
    if (!d.sameSize) return d;
    d.total = static_cast<long long>(expected.width) * expected.height;
    if (diff) {
        diff->width = actual.width;
        diff->height = actual.height;
        diff->rgba.assign(actual.rgba.size(), 0);
    }
    for (long long p = 0; p < d.total; ++p) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            const auto i = static_cast<std::size_t>(p * 4 + c);
            // A pixel is judged by its worst channel, alpha included: differences of 3 and 10
            // count as 10, not 13.
            worst = std::max(worst, std::abs(int(expected.rgba[i]) - int(actual.rgba[i])));
        }
        // Tolerated differences are included, so largest can be above zero while differing is 0.
        d.largest = std::max(d.largest, worst);
        const bool differs = worst > kChannelTolerance;
        if (differs) ++d.differing;
        if (diff) {
            // Magenta where the pixel counts as different, else the difference brightened.
            std::uint8_t* out = &diff->rgba[static_cast<std::size_t>(p * 4)];
            // A difference of 5 shows as grey 80; from 16 upwards the product is held at 255,
            // since it would wrap in a byte.
            const std::uint8_t v = static_cast<std::uint8_t>(std::min(255, worst * 16));
            out[0] = differs ? 255 : v;
            out[1] = differs ? 0 : v;
            out[2] = differs ? 255 : v;
            out[3] = 255;
        }
    }
    return d;
}

bool Matches(const ImageDiff& d) {
    // Different sizes leave both counts unset by the comparison, so sameSize has to be tested as
    // well.
    return d.sameSize && static_cast<double>(d.differing) <= kDifferingFraction * static_cast<double>(d.total);
}

testing::AssertionResult MatchesGolden(const std::string& name, const ImagePixels& actual) {
    const std::string golden = std::string(TAVREL_GOLDEN_DIR) + "/" + name + ".png";
    std::string error;
    const char* update = std::getenv("TAVREL_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        if (!platform::gles::WritePng(golden, actual, error)) return testing::AssertionFailure() << error;
        std::printf("golden updated: %s\n", golden.c_str());
        return testing::AssertionSuccess();
    }
    ImagePixels expected;
    // An absent or unreadable golden fails the test; it is not recorded silently from the current
    // image.
    if (!platform::gles::ReadImage(golden, expected, error))
        return testing::AssertionFailure() << "no golden image (" << error
                                           << "); record it with scripts/update-goldens.sh";
    ImagePixels diff;
    const ImageDiff d = CompareImages(expected, actual, &diff);
    if (Matches(d)) return testing::AssertionSuccess();
    const std::filesystem::path out = std::filesystem::path(TAVREL_GOLDEN_OUT_DIR);
    std::error_code ec;
    // The error_code overload does not throw on a file system error, so the comparison's own
    // message still gets reported.
    std::filesystem::create_directories(out, ec);
    const std::string actualPath = (out / (name + ".actual.png")).string();
    const std::string diffPath = (out / (name + ".diff.png")).string();
    platform::gles::WritePng(actualPath, actual, error);
    if (d.sameSize) platform::gles::WritePng(diffPath, diff, error);
    auto failure = testing::AssertionFailure();
    if (!d.sameSize)
        failure << name << ": size " << actual.width << "x" << actual.height << ", golden " << expected.width << "x"
                << expected.height;
    else
        failure << name << ": " << d.differing << " of " << d.total << " pixels differ by more than "
                << kChannelTolerance << "/255 (largest " << d.largest << ")";
    return failure << "; actual " << actualPath << ", diff " << diffPath;
}

}  // namespace rendertest
