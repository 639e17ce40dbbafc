/*
 * Starts an endless yoyo scale tween each time the component is enabled and keeps its handle, so
 * that disabling can stop that same tween.
 */
#include "game/core/ButtonLoopScale.h"
#include "platform/core/Reflection.h"

#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

namespace game {

void ButtonLoopScale::OnEnable() {
    tween = platform::DOScale(GetTransform(), scaleAmount, duration)
                .SetEase(platform::Ease::InOutSine)
                .SetLoops(-1, platform::LoopType::Yoyo);
}

// With endless loops the tween never finishes by itself, so it is killed here.
void ButtonLoopScale::OnDisable() { tween.Kill(false); }

void ButtonLoopScale::Describe(platform::TypeBuilder<ButtonLoopScale>& t) {
    t.Field("scaleAmount", &ButtonLoopScale::scaleAmount);
    t.Field("duration", &ButtonLoopScale::duration);
}

}  // namespace game

using game::ButtonLoopScale;
TAVREL_REGISTER_COMPONENT(ButtonLoopScale)
