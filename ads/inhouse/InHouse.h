#pragma once
// The kinds of in-house promotion slot, the promoted-app record and the
// parsed promotion descriptor, with the reader of the descriptor JSON.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Describe.h"

namespace ads {

enum class InHouse : std::int32_t {
    TopBanner = 0,
    SmartBanner = 1,
    Icon = 2,
    Big = 3,
    Native = 4,
    InhouseAd = 5,
    AppOpen = 6,
    LevelAd = 7,
};

// "TopBanner", "SmartBanner", ...; "" for a value outside the list.
const char* InHouseName(InHouse kind);

struct AppItem {
    std::string AppTitle;
    std::string IconUrl;
    std::string Id;

    static void Describe(platform::TypeBuilder<AppItem>& t);
};

struct CrossPromoDescriptor {
    std::int32_t AppsCount = 0;
    std::int32_t Version = 0;
    std::vector<AppItem> Items;
};

// The longest package identifier accepted from a descriptor.
inline constexpr std::size_t kMaxPackageIdLength = 150;

// A plain package identifier: letters, digits, '.' and '_', not starting with
// a dot, without "..", 1 to kMaxPackageIdLength characters. Only such an
// identifier may name a cache file or go into a store link.
bool IsPlainPackageId(std::string_view id);

}  // namespace ads
