#pragma once
// One finger on the screen, as reported for the current frame.
#include "platform/math/Math.h"

namespace platform {

enum class TouchStage { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;                   // stable while the finger stays down
    Vector2 position{0.0f};             // screen pixels, origin bottom left
    Vector2 deltaPosition{0.0f};        // pixels moved since the previous frame
    TouchStage phase = TouchStage::Began;
};

}  // namespace platform
