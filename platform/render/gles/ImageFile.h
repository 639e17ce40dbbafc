#pragma once
// Picture files: PNG/JPEG read with stb_image, PNG written with
// stb_image_write. Pixels are RGBA, 8 bits a channel.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gles {

struct ImagePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top, unless read for GL
};

// Reads `path`; `bottomUp` puts the bottom row first, as GL textures expect.
// The file is outside data: a damaged one is an error, never a crash.
bool ReadImage(const std::string& path, ImagePixels& out, std::string& error, bool bottomUp = false);
// Writes rows from the top as a PNG.
bool WritePng(const std::string& path, const ImagePixels& image, std::string& error);

}  // namespace platform::gles
