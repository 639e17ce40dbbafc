#include "ads/engagement/PopupView.h"

namespace ads {
TAVREL_REGISTER_COMPONENT(PopupView)
}
