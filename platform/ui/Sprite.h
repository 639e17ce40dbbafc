#pragma once
// A picture asset, loaded by name from assets/resources/sprites/<name>.png
// (or .jpg). A name without a file still makes a valid sprite with size 0:
// headless runs need only the name. Unsafe names are refused by the loader.
// Sprites are shared and immutable once loaded.
#include <memory>
#include <string>

#include "platform/core/Assets.h"

namespace platform {

struct DecodedImage;

class Sprite final : public Asset {
public:
    // Path of the picture file, "" when the sprite has none.
    const std::string& FilePath() const { return filePath_; }
    // Pixels; 0 when unknown.
    int Width() const { return width_; }
    int Height() const { return height_; }

    // A sprite made in code (downloaded pictures, tests). `filePath` may be "".
    static std::shared_ptr<Sprite> Create(const std::string& name, const std::string& filePath = "", int width = 0,
                                          int height = 0);
    // The loader registered with Assets (also usable directly).
    // A sprite of decoded pixels (a downloaded picture): its size is the picture's.
    static std::shared_ptr<Sprite> FromPixels(const std::string& name, const std::string& filePath,
                                              std::shared_ptr<const DecodedImage> pixels);
    // The decoded RGBA pixels when the sprite was made from them, else null.
    const std::shared_ptr<const DecodedImage>& Pixels() const { return pixels_; }
    static std::shared_ptr<Sprite> Load(const std::string& name, std::string& error);

private:
    std::string filePath_;
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<const DecodedImage> pixels_;
};

}  // namespace platform
