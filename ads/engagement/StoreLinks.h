#pragma once
// Store pages of apps: the forms this framework opens and nothing else.
//   Google Play  <store details address>?id=<package>  (the address is build
//                configuration: AdsConfig::storeDetailsUrl, an https address)
//   Amazon       amzn://apps/android?p=<package>
// The package must be a plain package identifier (IsPlainPackageId).
#include <string>
#include <string_view>

namespace ads {

class StoreLinks {
public:
    // "" when `package` is not a plain package identifier.
    static std::string GooglePlay(std::string_view package);
    static std::string Amazon(std::string_view package);
    // True when `link` is exactly one of the two forms for a plain package.
    static bool IsStoreLink(std::string_view link);
    // Opens `link` through the device when it is a store link; otherwise logs
    // "Store link refused: ..." as an error and opens nothing. Returns whether
    // it was opened.
    static bool Open(const std::string& link);
};

}  // namespace ads
