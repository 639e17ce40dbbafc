// libFuzzer target for the promotion descriptor (outside data: downloaded
// from the promotion server, and read back from the slot's cache file).
// Any input must parse to a list or to nothing, never crash; the count is
// the list's size, and an entry passes the file-name rule only when its Id is
// a plain package identifier, so no accepted Id can leave the data folder.
// Built by the `fuzz` preset (clang): ./build-fuzz/promo_descriptor_fuzz fuzz/corpus/promo_descriptor_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ads/inhouse/CrossPromoController.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (platform::Log::Enabled(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ads::CrossPromoDescriptor d = ads::CrossPromoController::ParseResponse(text);
    if (d.AppsCount != static_cast<std::int32_t>(d.Items.size()) || d.Version != 0) std::abort();
    for (const ads::AppItem& item : d.Items) {
        if (!ads::IsPlainPackageId(item.Id)) continue;
        if (item.Id.find('/') != std::string::npos || item.Id.find("..") != std::string::npos || item.Id[0] == '.')
            std::abort();
    }
    return 0;
}
