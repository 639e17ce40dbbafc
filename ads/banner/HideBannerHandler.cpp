#include "ads/banner/HideBannerHandler.h"

namespace ads {
TAVREL_REGISTER_COMPONENT(HideBannerHandler)
}
