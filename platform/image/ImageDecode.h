#pragma once
// Decoding downloaded or cached pictures into RGBA pixels with stb_image.
// PNG only: JPEG is refused (the JPEG reader of the stb release we build with
// is not safe on crafted input). The header is inspected before anything is
// decoded, so a file that claims a huge size is refused without allocating
// for it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/storage/Result.h"

namespace platform {

struct ImageLimits {
    std::size_t maxFileBytes = 8u * 1024u * 1024u;
    int maxSide = 4096;                   // pixels, per side
    std::size_t maxPixels = 4096u * 4096u;  // width x height
};

// Decoded pixels, 4 bytes per pixel (RGBA), rows top to bottom.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Decodes bytes held in memory. An error names what was wrong (not a
// picture, too large, truncated, ...).
Result<std::shared_ptr<const DecodedImage>> DecodeImage(std::span<const std::uint8_t> bytes,
                                                        const ImageLimits& limits = {});
// Reads the regular file at `path` (through ReadRegularFile) and decodes it.
Result<std::shared_ptr<const DecodedImage>> DecodeImageFile(const std::string& path, const ImageLimits& limits = {});

// Writes RGBA pixels as a PNG file (test data, sample sets).
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace platform
