/*
 * Builds and recognises store links from the same two prefixes, so what GooglePlay or Amazon
 * returns for a plain package passes IsStoreLink, and so Open, while the configured address stays
 * the same.
 */
#include "ads/engagement/StoreLinks.h"

#include "ads/core/AdsConfig.h"
#include "ads/inhouse/InHouse.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/os/Device.h"

namespace ads {
namespace {

constexpr std::string_view kAmazonPrefix = "amzn://apps/android?p=";

std::string PlayPrefix() {
    const std::string& base = AdsConfig::Current().storeDetailsUrl;
    if (base.rfind("https://", 0) != 0) return {};
    return base + "?id=";
}

}  // namespace

std::string StoreLinks::GooglePlay(std::string_view package) {
    const std::string prefix = PlayPrefix();
    if (prefix.empty() || !IsPlainPackageId(package)) return {};
    return prefix + std::string(package);
}

std::string StoreLinks::Amazon(std::string_view package) {
    if (!IsPlainPackageId(package)) return {};
    return std::string(kAmazonPrefix) + std::string(package);
}

bool StoreLinks::IsStoreLink(std::string_view link) {
    if (link.starts_with(kAmazonPrefix)) return IsPlainPackageId(link.substr(kAmazonPrefix.size()));
    const std::string prefix = PlayPrefix();
    // Every text starts with an empty prefix, so without the first test a bare package identifier
    // would count as a store link.
    if (!prefix.empty() && link.starts_with(prefix)) return IsPlainPackageId(link.substr(prefix.size()));
    return false;
}

bool StoreLinks::Open(const std::string& link) {
    if (!IsStoreLink(link)) {
        platform::Log::Error("Store link refused: " + platform::Echo(link));
        return false;
    }
    platform::Device::Current().OpenURL(link);
    return true;
}

}  // namespace ads
