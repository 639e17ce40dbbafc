#pragma once
// Cache files of the in-house slots in the app's private data folder, and
// pictures made from them.
//   descriptor cache  <data>/<Kind>_MoreApps.json
//   picture cache     <data>/<Kind>Image<Id>.png   (bytes as downloaded)
//   promo videos      <data>/tempVideo<i>.mp4
// A picture path exists only for a plain package identifier (IsPlainPackageId),
// so nothing read from a descriptor can name a file outside the folder.
#include <memory>
#include <string>
#include <string_view>

#include "ads/inhouse/InHouse.h"
#include "platform/image/ImageDecode.h"
#include "platform/ui/Sprite.h"

namespace platform {
class HttpRequest;
}

namespace ads {

class Utils {
public:
    static std::string GetSettingsFilePath(InHouse type);
    static bool ConfigFileExists(InHouse type);
    // "" when `id` is not a plain package identifier.
    static std::string GetImagePath(InHouse type, std::string_view id);
    static std::string GetVideoPath(int index);

    // Outside addresses a slot may fetch: http(s), and file:// only when the
    // run allows it (CrossPromoController::AllowFileAddresses) and only inside
    // the run's promotion folder. Logs nothing.
    static bool IsFetchable(std::string_view url);
    // "{promo}/name" stands for the run's local promotion set:
    // file://<promotion folder>/name. Other addresses come back unchanged;
    // "" when the run has no promotion folder.
    static std::string ResolvePromoAddress(const std::string& url);
    // Starts the download of a descriptor at `url` (resolved as above) with
    // its size cap and time limit; null when the address cannot be fetched,
    // logged as "CrossPromo: <what> address refused: ..." (or a warning when
    // the run has no promotion folder for it).
    static std::shared_ptr<platform::HttpRequest> StartDescriptorFetch(const std::string& url, int maxBytes,
                                                                       float timeoutSeconds, std::string_view what);

    // The picture limits of the cache.
    static platform::ImageLimits PictureLimits();
    // Decodes the picture at `filePath`. Missing: null, quietly. Present but
    // not a picture within the limits: null, the file is removed and the
    // reason logged as an error.
    static std::shared_ptr<const platform::DecodedImage> LoadPNG(const std::string& filePath);
    // A sprite showing the whole picture (null picture: null sprite).
    static std::shared_ptr<platform::Sprite> SpriteFromTex2d(std::shared_ptr<const platform::DecodedImage> tex,
                                                             const std::string& name = {});
    static std::shared_ptr<platform::Sprite> GetSprite(const std::string& path);
    static std::shared_ptr<platform::Sprite> GetPromoSprite(InHouse type, std::string_view id);
};

}  // namespace ads
