#include "ads/core/LevelsAdsHandler.h"

namespace ads {
TAVREL_REGISTER_COMPONENT(LevelsAdsHandler)
}
