// Every test world of this program has the ad framework's services, as the
// `tavrel` run has (the scenes here use the game's templates).
#include "ads/core/AdsServices.h"
#include "support/TestWorld.h"

namespace {
const testsupport::LayerServices kAdsServices{[](platform::Engine& engine) { ads::InstallAdsServices(engine); }};
}  // namespace
