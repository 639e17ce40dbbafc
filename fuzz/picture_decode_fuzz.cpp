// libFuzzer target for the picture decoder of the promotion cache (outside
// data: pictures downloaded from the promotion server). Any input decodes
// within the limits or is refused with a reason, never crashes.
// Built by the `fuzz` preset (clang): ./build-fuzz/picture_decode_fuzz fuzz/corpus/picture_decode_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/image/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::ImageLimits limits;
    limits.maxSide = 512;
    limits.maxPixels = 512 * 512;
    auto decoded = platform::DecodeImage(std::span<const std::uint8_t>(data, size), limits);
    if (!decoded) {
        if (decoded.ErrorText().empty()) std::abort();
        return 0;
    }
    const auto& image = **decoded;
    if (image.width <= 0 || image.height <= 0 || image.width > limits.maxSide || image.height > limits.maxSide) std::abort();
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4u) std::abort();
    return 0;
}
