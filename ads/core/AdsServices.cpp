#include "ads/core/AdsServices.h"

#include <memory>

#include "ads/core/AddIds.h"
#include "ads/core/Adds.h"
#include "platform/core/Engine.h"

namespace ads {

void InstallAdsServices(platform::Engine& engine, const AdsServiceOptions& options) {
    AdsConfig config = options.config ? *options.config
                                      : AdsConfig::LoadOrEmpty(options.configFile.empty() ? AdsConfig::DefaultPath()
                                                                                          : options.configFile);
    const AdsConfig& installed = engine.AddService(std::make_unique<AdsConfig>(std::move(config)));
    AddIds::Reload(engine);
    Adds::AdmobAppId.In(engine) = installed.admobTestAppId;
}

}  // namespace ads
