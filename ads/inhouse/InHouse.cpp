/*
 * Gives slot kinds their text names, checks package identifiers and registers the app record and
 * the kinds with reflection. The names and the checked identifiers both end up in the cache file
 * names that Utils builds, so changing a name here also changes which cached files are found.
 */
#include "ads/inhouse/InHouse.h"

#include "platform/core/Reflection.h"

namespace ads {

const char* InHouseName(InHouse kind) {
    switch (kind) {
        case InHouse::TopBanner: return "TopBanner";
        case InHouse::SmartBanner: return "SmartBanner";
        case InHouse::Icon: return "Icon";
        case InHouse::Big: return "Big";
        case InHouse::Native: return "Native";
        case InHouse::InhouseAd: return "InhouseAd";
        case InHouse::AppOpen: return "AppOpen";
        case InHouse::LevelAd: return "LevelAd";
    }
    return "";
}

bool IsPlainPackageId(std::string_view id) {
    // The empty test must come first, because front() on an empty view is undefined.
    if (id.empty() || id.size() > kMaxPackageIdLength || id.front() == '.') return false;
    if (id.find("..") != std::string_view::npos) return false;
    for (char c : id) {
        // The ranges are spelled out so the result does not depend on the locale. "com.a_b.c1"
        // passes, while "a/b", "a-b" and bytes of non-ASCII characters fail.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_';
        if (!plain) return false;
    }
    return true;
}

void AppItem::Describe(platform::TypeBuilder<AppItem>& t) {
    t.Field("AppTitle", &AppItem::AppTitle).Field("IconUrl", &AppItem::IconUrl).Field("Id", &AppItem::Id);
}

}  // namespace ads

using ads::AppItem;
using ads::InHouse;
TAVREL_REGISTER_RECORD(AppItem)
TAVREL_REGISTER_ENUM(InHouse, {{"TopBanner", InHouse::TopBanner},
                               {"SmartBanner", InHouse::SmartBanner},
                               {"Icon", InHouse::Icon},
                               {"Big", InHouse::Big},
                               {"Native", InHouse::Native},
                               {"InhouseAd", InHouse::InhouseAd},
                               {"AppOpen", InHouse::AppOpen},
                               {"LevelAd", InHouse::LevelAd}})
