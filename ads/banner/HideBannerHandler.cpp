#include "ads/banner/HideBannerHandler.h"
#include "platform/core/Reflection.h"

namespace ads {
TAVREL_REGISTER_COMPONENT(HideBannerHandler)
}
