/*
 * Builds cache paths, decides which addresses may be fetched and turns cached pictures into
 * sprites. A descriptor address is resolved, then checked, then requested; a picture goes from its
 * path through decoding to a sprite. Failure travels as an empty path or a null pointer that the
 * next picture step accepts, so GetPromoSprite can chain the steps without checks of its own.
 */
#include "ads/inhouse/Utils.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "ads/inhouse/CrossPromoController.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/net/FileDownload.h"
#include "platform/net/HttpRequest.h"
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

bool Utils::IsFetchable(std::string_view url) {
    if (platform::IsDownloadableAddress(url)) return true;
    // The first test above takes web addresses only. The second call also admits file addresses,
    // and is reached only when the run allows them.
    if (!CrossPromoController::AllowFileAddresses || !platform::IsDownloadableAddress(url, true)) return false;
    const std::string& folder = CrossPromoController::PromoFolder.Get();
    if (folder.empty() || folder.front() != '/') return false;
    const std::string prefix = "file://" + folder + "/";
    // The slash that ends the prefix keeps out a sibling such as "/promo2". ".." could climb out
    // of the folder, and '%' is refused because an escape such as "%2e%2e" may be decoded to the
    // same thing later.
    return url.starts_with(prefix) && url.find("..") == std::string_view::npos &&
           url.find('%') == std::string_view::npos;
}

std::shared_ptr<platform::HttpRequest> Utils::StartDescriptorFetch(const std::string& url, int maxBytes,
                                                                   float timeoutSeconds, std::string_view what) {
    // Resolving comes before the check, because the token form is not itself a fetchable address.
    // The messages below show the address as given, not the resolved one.
    const std::string address = ResolvePromoAddress(url);
    if (address.empty()) {
        platform::Log::Warning("CrossPromo: no local promotion set in this run for " + platform::Echo(url));
        return nullptr;
    }
    if (!IsFetchable(address)) {
        platform::Log::Error("CrossPromo: " + std::string(what) + " address refused: " + platform::Echo(url));
        return nullptr;
    }
    platform::HttpRequestOptions options;
    options.maxBodyBytes = static_cast<std::size_t>(std::max(maxBytes, 1));
    options.timeoutSeconds = timeoutSeconds;
    return platform::HttpRequest::Get(address, options);
}

std::string Utils::ResolvePromoAddress(const std::string& url) {
    constexpr std::string_view kToken = "{promo}/";
    if (!url.starts_with(kToken)) return url;
    const std::string& folder = CrossPromoController::PromoFolder.Get();
    if (folder.empty()) return {};
    return "file://" + folder + "/" + url.substr(kToken.size());
}

platform::ImageLimits Utils::PictureLimits() {
    platform::ImageLimits limits;
    limits.maxFileBytes = 4u * 1024u * 1024u;
    limits.maxSide = 2048;
    // This equals the square of maxSide, 4,194,304 pixels, so a picture within the side limit is
    // also within this one.
    limits.maxPixels = 2048u * 2048u;
    return limits;
}

std::shared_ptr<const platform::DecodedImage> Utils::LoadPNG(const std::string& filePath) {
    std::error_code ec;
    if (filePath.empty() || !std::filesystem::exists(filePath, ec)) return nullptr;
    auto decoded = platform::DecodeImageFile(filePath, PictureLimits());
    // The refused file is deleted, so the next load finds nothing and returns null quietly instead
    // of decoding and logging the same failure again.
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
