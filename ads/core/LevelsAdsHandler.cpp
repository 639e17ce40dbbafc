#include "ads/core/LevelsAdsHandler.h"
#include "platform/core/Reflection.h"

namespace ads {
TAVREL_REGISTER_COMPONENT(LevelsAdsHandler)
}
