#include "ads/inhouse/Utils.h"

#include <unistd.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/storage/DataPath.h"

namespace ads {

std::string Utils::GetSettingsFilePath(InHouse type) {
    return platform::DataPath::PersistentDataPath() + "/" + InHouseName(type) + "_MoreApps.json";
}

bool Utils::ConfigFileExists(InHouse type) {
    std::error_code ec;
    return std::filesystem::is_regular_file(GetSettingsFilePath(type), ec);
}

std::string Utils::GetImagePath(InHouse type, std::string_view id) {
    if (!IsPlainPackageId(id)) return {};
    return platform::DataPath::PersistentDataPath() + "/" + InHouseName(type) + "Image" + std::string(id) + ".png";
}

std::string Utils::GetVideoPath(int index) {
    return platform::DataPath::PersistentDataPath() + "/tempVideo" + std::to_string(index) + ".mp4";
}

platform::ImageLimits Utils::PictureLimits() {
    platform::ImageLimits limits;
    limits.maxFileBytes = 4u * 1024u * 1024u;
    limits.maxSide = 2048;
    limits.maxPixels = 2048u * 2048u;
    return limits;
}

std::shared_ptr<const platform::DecodedImage> Utils::LoadPNG(const std::string& filePath) {
    std::error_code ec;
    if (filePath.empty() || !std::filesystem::exists(filePath, ec)) return nullptr;
    auto decoded = platform::DecodeImageFile(filePath, PictureLimits());
    if (!decoded) {
        platform::Log::Error("CrossPromo: picture refused: " + decoded.ErrorText());
        ::unlink(filePath.c_str());
        return nullptr;
    }
    return *decoded;
}

std::shared_ptr<platform::Sprite> Utils::SpriteFromTex2d(std::shared_ptr<const platform::DecodedImage> tex,
                                                         const std::string& name) {
    if (!tex) return nullptr;
    return platform::Sprite::FromPixels(name, name, std::move(tex));
}

std::shared_ptr<platform::Sprite> Utils::GetSprite(const std::string& path) {
    return SpriteFromTex2d(LoadPNG(path), path);
}

std::shared_ptr<platform::Sprite> Utils::GetPromoSprite(InHouse type, std::string_view id) {
    return GetSprite(GetImagePath(type, id));
}

}  // namespace ads
