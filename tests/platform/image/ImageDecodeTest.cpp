// Picture decoding for the promotion cache: PNG and JPEG decode to RGBA;
// anything else, and pictures above the caps, are refused with a reason.
#include "platform/image/ImageDecode.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TestWorld.h"

namespace platform {
namespace {

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> Png(int w, int h) {
    testsupport::TempDir dir;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_TRUE(WritePng(dir.path() + "/p.png", w, h, rgba));
    return FileBytes(dir.path() + "/p.png");
}

TEST(ImageDecode, APngDecodesToItsPixels) {
    const auto bytes = Png(5, 3);
    auto decoded = DecodeImage(bytes);
    ASSERT_TRUE(decoded) << decoded.ErrorText();
    EXPECT_EQ((*decoded)->width, 5);
    EXPECT_EQ((*decoded)->height, 3);
    ASSERT_EQ((*decoded)->rgba.size(), 5u * 3u * 4u);
    EXPECT_EQ((*decoded)->rgba[7], static_cast<std::uint8_t>(7 * 7));
}

TEST(ImageDecode, BadOrOversizedPicturesAreRefusedWithAReason) {
    auto png = Png(40, 20);
    // A header that claims 30000 x 30000 pixels (IHDR width and height).
    auto huge = png;
    for (int at : {16, 20}) {
        huge[at] = 0;
        huge[at + 1] = 0;
        huge[at + 2] = 0x75;
        huge[at + 3] = 0x30;
    }
    ImageLimits tight;
    tight.maxSide = 32;
    ImageLimits fewPixels;
    fewPixels.maxPixels = 100;
    ImageLimits smallFile;
    smallFile.maxFileBytes = 16;
    const std::string html = "<html>no</html>";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ImageLimits limits;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, {}, "empty"},
        {"not a picture", std::vector<std::uint8_t>(html.begin(), html.end()), {}, "not a PNG or JPEG"},
        {"claims a huge size", huge, {}, "30000 x 30000 pixels, above the limit"},
        {"wider than the side cap", png, tight, "above the limit"},
        {"more pixels than the cap", png, fewPixels, "pixels"},
        {"file above the cap", png, smallFile, "larger than"},
        {"truncated", std::vector<std::uint8_t>(png.begin(), png.begin() + 40), {}, "decode"},
    };
    for (const Case& c : cases) {
        auto decoded = DecodeImage(c.bytes, c.limits);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_NE(decoded.ErrorText().find(c.reason), std::string::npos) << c.name << ": " << decoded.ErrorText();
    }
}

TEST(ImageDecode, FilesAreReadOnlyWhenRegular) {
    testsupport::TempDir dir;
    const auto png = Png(2, 2);
    std::ofstream(dir.path() + "/ok.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    EXPECT_TRUE(DecodeImageFile(dir.path() + "/ok.png"));
    EXPECT_FALSE(DecodeImageFile(dir.path()));
    EXPECT_FALSE(DecodeImageFile(dir.path() + "/missing.png"));
}

}  // namespace
}  // namespace platform
