// libFuzzer target for the remote ad-ids file (outside data: downloaded at
// every start). Any reply body must be applied or handled like a failed
// download, never crash; afterwards the file counts as processed and the
// downloaded identifiers come four per entry.
// Built by the `fuzz` preset (clang): ./build-fuzz/ad_ids_fuzz fuzz/corpus/ad_ids_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "ads/core/AddIds.h"
#include "ads/core/Adds.h"
#include "ads/core/AdsProvider.h"
#include "ads/core/AdsServices.h"
#include "ads/core/ZebTimer.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"
#include "platform/os/Device.h"
#include "platform/run/RunServices.h"

namespace {

// The framework object the provider works on: settings (Adds) and the
// interstitial timer (ZebTimer). The engine is never stepped, so no
// download starts; the body goes straight to the parser.
struct World {
    platform::Engine engine;
    ads::AdsProvider* provider = nullptr;

    World() {
        char tmpl[] = "/tmp/tavrel-adids-fuzz-XXXXXX";
        const char* dir = mkdtemp(tmpl);
        if (!dir) std::abort();
        static const std::string folder = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        platform::RunServiceOptions services;
        services.dataFolder = folder;
        platform::InstallRunServices(engine, services);
        ads::InstallAdsServices(engine);
        platform::Log::Enabled(false);
        platform::SceneObject& root = platform::SceneObject::Create("ZebAds");
        root.AddComponent<ads::Adds>();
        root.AddComponent<ads::ZebTimer>();
        provider = &root.AddComponent<ads::AdsProvider>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed, like every engine of static lifetime here (the engine
    // registries are function statics, torn down at exit before it).
    static World& world = *new World;
    ads::AdsProvider& provider = *world.provider;
    // One world for every input (a new engine per input would cost more
    // than the parse): the provider's flags and the identifiers go back to
    // a fresh run's by hand.
    ads::AdsProvider::Is_JsonLoaded = false;
    ads::AdsProvider::IdsMatched = false;
    ads::AddIds::Reload();
    provider.AdIdsJson = "https://example.invalid/AdIds.json";
    provider.AddidsFromScript.clear();
    provider.AddidsFromjson.clear();
    provider.GetDataFromAddidsScript();

    provider.ApplyAdIdsFile(std::string_view(reinterpret_cast<const char*>(data), size));

    if (!ads::AdsProvider::Is_JsonLoaded) std::abort();
    if (provider.AddidsFromjson.size() % 4 != 0) std::abort();
    if (ads::AdsProvider::IdsMatched && provider.AddidsFromjson.empty()) std::abort();
    return 0;
}
