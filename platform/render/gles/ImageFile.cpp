/*
 * Decodes picture files into RGBA pixels in memory and encodes such pixels back to PNG. Reading
 * takes the whole file into memory, checks the size its header claims, and only then decodes.
 * Failures in either direction come back as false with a message in the error string.
 */
#include "platform/render/gles/ImageFile.h"

#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/storage/FileRead.h"

namespace platform::gles {

bool ReadImage(const std::string& path, ImagePixels& out, std::string& error, bool bottomUp) {
    std::string bytes;
    if (auto failed = ReadRegularFile(path, 64u * 1024 * 1024, bytes)) {
        error = failed.message;
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // Guards against a header that claims a huge picture.
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w,
                               &h, &channels) ||
        w <= 0 || h <= 0 || static_cast<long long>(w) * h > 64LL * 1024 * 1024) {
        error = path + ": not a picture stb_image can read, or too large";
        return false;
    }
    // stb_image keeps this flag per thread between calls, so it is set both ways; otherwise one
    // bottom-up read would flip later ones.
    stbi_set_flip_vertically_on_load_thread(bottomUp ? 1 : 0);
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = path + ": the picture is damaged";
        return false;
    }
    out.width = w;
    out.height = h;
    // The decoder was asked for 4 channels, so this size holds whatever the file stores.
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool WritePng(const std::string& path, const ImagePixels& image, std::string& error) {
    // The encoder trusts the dimensions, so a short buffer would be read past its end; 2 by 2
    // needs exactly 16 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = "no pixels to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace platform::gles
