// Picture decoding for the promotion cache: PNG and JPEG decode to RGBA;
// anything else, and pictures above the caps, are refused with a reason.
#include "platform/image/ImageDecode.h"

#include <gtest/gtest.h>

#include <fstream>

#include <zlib.h>

#include "support/TestWorld.h"

namespace platform {
namespace {

// Reads the whole file unchanged; binary mode prevents newline translation. A file that cannot be
// opened gives an empty vector, not an error.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> Png(int w, int h) {
    // The picture goes through a real file, which is read back while the directory is still in
    // scope.
    testsupport::TempDir dir;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    // Byte i holds i * 7 modulo 256, so neighbours differ and a shifted or swapped channel shows.
    // Byte 37 would be 259 and wraps to 3.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_TRUE(WritePng(dir.path() + "/p.png", w, h, rgba));
    return FileBytes(dir.path() + "/p.png");
}

// A PNG made of chunks: a header for `w` x `h` 8-bit RGBA and one data chunk
// holding `raw` compressed; `claimedLength` replaces the data chunk's length.
std::vector<std::uint8_t> PngOf(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& raw,
                                long claimedLength = -1) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // PNG stores numbers with the highest byte first: 258 becomes 0, 0, 1, 2.
    auto put32 = [&](std::uint32_t v) {
        for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    // The length field counts the body alone, without the type or the CRC. A negative length
    // writes the true size; another value changes the claim and leaves the body as it is.
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& body, long length) {
        put32(length < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(length));
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body.begin(), body.end());
        put32(0);  // the reader does not check the CRC
    };
    std::vector<std::uint8_t> header;
    for (std::uint32_t v : {w, h})
        for (int shift : {24, 16, 8, 0}) header.push_back(static_cast<std::uint8_t>(v >> shift));
    // Bit depth 8 and colour type 6 (RGBA), then the standard compression and filter methods and
    // no interlacing. With width and height that makes the 13 bytes of the header.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header, -1);
    // compressBound gives the worst case, so the buffer is surely large enough. compress2 then
    // puts the real length into size, and the resize cuts off the unused tail.
    uLongf size = compressBound(raw.size());
    std::vector<std::uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), raw.size(), 9);
    packed.resize(size);
    chunk("IDAT", packed, claimedLength);
    chunk("IEND", {}, -1);
    return out;
}

TEST(ImageDecode, APngThatClaimsMoreThanItHoldsOrInflatesBeyondItsSizeIsRefusedBeforeDecoding) {
    // Two RGBA pixels take 8 bytes, and each PNG row starts with one filter byte, so a 2 x 1
    // picture inflates to exactly 9.
    const std::vector<std::uint8_t> oneRow = {0, 1, 2, 3, 4, 5, 6, 7, 8};  // filter byte + 2 pixels
    // The control for the cases below: they change one thing each, so their refusal comes from
    // that change and not from how PngOf builds a file.
    ASSERT_TRUE(DecodeImage(PngOf(2, 1, oneRow))) << "the hand-made picture itself is fine";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> png;
        const char* reason;
    };
    // The first claims 1 << 30 bytes for a chunk holding a few. The second packs 8,388,608 zero
    // bytes where the header allows for 9. The matched reasons show which check refused them.
    const Case cases[] = {
        {"a chunk claiming a gigabyte", PngOf(2, 1, oneRow, 1 << 30), "claims more bytes"},
        {"a 2 x 1 picture whose data inflates to 8 MB", PngOf(2, 1, std::vector<std::uint8_t>(8u << 20, 0)),
         "inflates beyond"},
    };
    for (const Case& c : cases) {
        auto decoded = DecodeImage(c.png);
        // Stops at a case that decodes, since the next line reads an error text.
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_NE(decoded.ErrorText().find(c.reason), std::string::npos) << c.name << ": " << decoded.ErrorText();
    }
}

TEST(ImageDecode, APngDecodesToItsPixels) {
    const auto bytes = Png(5, 3);
    auto decoded = DecodeImage(bytes);
    ASSERT_TRUE(decoded) << decoded.ErrorText();
    EXPECT_EQ((*decoded)->width, 5);
    EXPECT_EQ((*decoded)->height, 3);
    ASSERT_EQ((*decoded)->rgba.size(), 5u * 3u * 4u);
    // Byte 7 is the alpha of the second pixel and was written as 49. PNG is lossless, so it must
    // come back exactly.
    EXPECT_EQ((*decoded)->rgba[7], static_cast<std::uint8_t>(7 * 7));
}

TEST(ImageDecode, BadOrOversizedPicturesAreRefusedWithAReason) {
    // 40 x 20 is 800 pixels, a size chosen against the caps below.
    auto png = Png(40, 20);
    // A header that claims 30000 x 30000 pixels (IHDR width and height).
    auto huge = png;
    // The signature takes 8 bytes and the chunk length and type 4 each, so the width starts at
    // byte 16 and the height at 20. 0x7530 is 30000.
    for (int at : {16, 20}) {
        huge[at] = 0;
        huge[at + 1] = 0;
        huge[at + 2] = 0x75;
        huge[at + 3] = 0x30;
    }
    // Each set of limits lowers one cap and leaves the others at their defaults, so a case meets
    // the cap it is named for.
    ImageLimits tight;
    // The width of 40 is above this and the height of 20 is not; one side too long is enough.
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
    // Signature and header chunk end at byte 33, so the truncated picture has a complete header
    // and breaks off in the chunk after it. The JPEG start is recognised and gets a reason of its
    // own.
    const Case cases[] = {
        {"empty", {}, {}, "empty"},
        {"not a picture", std::vector<std::uint8_t>(html.begin(), html.end()), {}, "not a PNG picture"},
        {"a JPEG", std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'}, {}, "only PNG"},
        {"claims a huge size", huge, {}, "30000 x 30000 pixels, above the limit"},
        {"wider than the side cap", png, tight, "above the limit"},
        {"more pixels than the cap", png, fewPixels, "pixels"},
        {"file above the cap", png, smallFile, "larger than"},
        {"truncated", std::vector<std::uint8_t>(png.begin(), png.begin() + 40), {}, "cut short"},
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
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the decoder opens the file.
    std::ofstream(dir.path() + "/ok.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    EXPECT_TRUE(DecodeImageFile(dir.path() + "/ok.png"));
    // A directory exists but is not a regular file. It must be refused like a missing one, not
    // opened.
    EXPECT_FALSE(DecodeImageFile(dir.path()));
    EXPECT_FALSE(DecodeImageFile(dir.path() + "/missing.png"));
}

}  // namespace
}  // namespace platform
