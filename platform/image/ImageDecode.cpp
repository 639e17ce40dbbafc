#include "platform/image/ImageDecode.h"

#include <climits>
#include <cstring>

#include "platform/storage/FileRead.h"

// Only the formats promotion pictures come in; no file I/O from stb itself.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform {

Result<std::shared_ptr<const DecodedImage>> DecodeImage(std::span<const std::uint8_t> bytes,
                                                        const ImageLimits& limits) {
    if (bytes.empty()) return MakeError("the picture is empty");
    if (bytes.size() > limits.maxFileBytes || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return MakeError("the picture is larger than " + std::to_string(limits.maxFileBytes) + " bytes");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // A PNG states its size in its first chunk: check it against the caps
    // before the reader sees it (the reader's own refusal of a huge header
    // would only say "unknown image type").
    static const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 24 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
        auto be = [&](std::size_t at) {
            return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                   (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
        };
        const std::uint32_t w = be(16), h = be(20);
        if (w > static_cast<std::uint32_t>(limits.maxSide) || h > static_cast<std::uint32_t>(limits.maxSide))
            return MakeError("the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                             " pixels, above the limit of " + std::to_string(limits.maxSide) + " per side");
    }
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return MakeError("not a PNG or JPEG picture");
    if (width <= 0 || height <= 0 || width > limits.maxSide || height > limits.maxSide)
        return MakeError("the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels, above the limit of " + std::to_string(limits.maxSide) + " per side");
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > limits.maxPixels)
        return MakeError("the picture has more than " + std::to_string(limits.maxPixels) + " pixels");
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &n, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        return MakeError(std::string("the picture does not decode (") + (reason ? reason : "unknown") + ")");
    }
    auto image = std::make_shared<DecodedImage>();
    image->width = w;
    image->height = h;
    image->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    stbi_image_free(pixels);
    return std::shared_ptr<const DecodedImage>(std::move(image));
}

Result<std::shared_ptr<const DecodedImage>> DecodeImageFile(const std::string& path, const ImageLimits& limits) {
    Bytes bytes;
    if (ReadError failure = ReadRegularFile(path, limits.maxFileBytes, bytes)) {
        if (failure.fault == ReadFault::TooLarge)
            return MakeError(path + ": larger than " + std::to_string(limits.maxFileBytes) + " bytes");
        return MakeError(failure.message);
    }
    auto decoded = DecodeImage(bytes, limits);
    if (!decoded) return MakeError(path + ": " + decoded.ErrorText());
    return decoded;
}

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4u) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace platform
