#include "ads/core/AdsServices.h"

#include <memory>

#include "ads/core/AddIds.h"
#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "ads/core/AdsProvider.h"
#include "platform/core/Engine.h"

namespace ads {

void InstallAdsServices(platform::Engine& engine, const AdsServiceOptions& options) {
    AdsConfig config = options.config ? *options.config
                                      : AdsConfig::LoadOrEmpty(options.configFile.empty() ? AdsConfig::DefaultPath()
                                                                                          : options.configFile);
    const AdsConfig& installed = engine.AddService(std::make_unique<AdsConfig>(std::move(config)));
    AddIds::Reload(engine);
    Adds::AdmobAppId.In(engine) = installed.admobTestAppId;
    // The framework's other fields get their start values now rather than on
    // first use, so no first ad decision allocates.
    Adds::AdsMissCount.In(engine);
    AddsCalling::Reward.In(engine);
    AddsCalling::onGamePaused.In(engine);
    AddsCalling::callCount.In(engine);
    AdsProvider::Is_JsonLoaded.In(engine);
    AdsProvider::IdsMatched.In(engine);
}

}  // namespace ads
