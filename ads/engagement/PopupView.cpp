#include "ads/engagement/PopupView.h"
#include "platform/core/Reflection.h"

namespace ads {
TAVREL_REGISTER_COMPONENT(PopupView)
}
