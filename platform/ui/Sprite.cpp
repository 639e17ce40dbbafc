/*
 * Builds picture assets from names, files or decoded pixels. A static initializer registers Load
 * as the loader for Sprite; Load checks the name, tries the extensions in order, takes a PNG's
 * size from its header and hands the result to Create. It decodes no pixels: only FromPixels
 * attaches them. An unsafe name or an unreadable PNG gives null and an error text.
 */
#include "platform/ui/Sprite.h"

#include <filesystem>

#include "platform/image/ImageDecode.h"
#include "platform/storage/FileRead.h"

#include "platform/core/MessageText.h"

namespace platform {

namespace {

// Width and height from a PNG's header (IHDR follows the 8-byte signature).
bool ReadPngSize(const std::string& path, int& width, int& height) {
    // Only the header is needed, but the file is an asset like any other:
    // a pipe or a folder under its name must not block or be taken for it.
    std::string bytes;
    // A truthy result from the read means failure. The 24 bytes are needed because the height
    // fills bytes 20 to 23.
    if (ReadRegularFile(path, std::size_t{64} << 20, bytes) || bytes.size() < 24) return false;
    unsigned char h[24] = {};
    // Going through unsigned char keeps bytes of 0x80 and above from becoming negative before they
    // are shifted and compared.
    for (int i = 0; i < 24; ++i) h[i] = static_cast<unsigned char>(bytes[i]);
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (h[i] != kSig[i]) return false;
    // PNG stores its integers with the high byte first, so 00 00 01 00 reads as 256.
    auto be = [&](int at) {
        return (static_cast<std::uint32_t>(h[at]) << 24) | (static_cast<std::uint32_t>(h[at + 1]) << 16) |
               (static_cast<std::uint32_t>(h[at + 2]) << 8) | static_cast<std::uint32_t>(h[at + 3]);
    };
    const std::uint32_t w = be(16), hh = be(20);
    // The upper limit also guarantees that both values fit in an int for the casts below.
    if (w == 0 || hh == 0 || w > (1u << 24) || hh > (1u << 24)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(hh);
    return true;
}

// The constant exists for its initializer, which performs the registration during static
// initialization.
const bool kRegistered = [] {
    Assets::RegisterLoader<Sprite>(&Sprite::Load);
    return true;
}();

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(const std::string& name, const std::string& filePath, int width, int height) {
    auto s = std::make_shared<Sprite>();
    s->SetName(name);
    s->filePath_ = filePath;
    // Negative sizes become 0, the value for an unknown size.
    s->width_ = width > 0 ? width : 0;
    s->height_ = height > 0 ? height : 0;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromPixels(const std::string& name, const std::string& filePath,
                                          std::shared_ptr<const DecodedImage> pixels) {
    // The size is read before the pointer is moved from; null pixels give a sprite of size 0.
    auto s = Create(name, filePath, pixels ? pixels->width : 0, pixels ? pixels->height : 0);
    s->pixels_ = std::move(pixels);
    return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& name, std::string& error) {
    if (!Assets::IsSafeName(name)) {
        error = "the sprite name '" + Echo(name) + "' is not a safe asset name";
        return nullptr;
    }
    for (const char* ext : {".png", ".jpg", ".jpeg"}) {
        const std::string path = Assets::PathOf("resources/sprites", name, ext);
        // The error_code overload does not throw on a file system error; such a path simply counts
        // as having no file.
        std::error_code ec;
        if (path.empty() || !std::filesystem::is_regular_file(path, ec)) continue;
        int w = 0, h = 0;
        // Only PNG headers are read, so a JPEG sprite keeps its path but has size 0. A broken PNG
        // ends the search instead of falling back to a JPEG of the same name.
        if (std::string(ext) == ".png" && !ReadPngSize(path, w, h)) {
            error = "the sprite file '" + path + "' is not a readable PNG picture";
            return nullptr;
        }
        return Create(name, path, w, h);
    }
    return Create(name);
}

}  // namespace platform
