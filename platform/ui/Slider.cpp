/*
 * Holds a number within a range and tells listeners when it changes. SetValue stores what Clamped
 * returns and fires only if that differs from the old value; the normalized and range setters go
 * through it, so moving a bound can fire too.
 */
#include "platform/ui/Slider.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Slider::Clamped(float v) const {
    // The bounds may be given in reverse, and std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN and both infinities become the lower bound, even positive infinity.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    const float before = GetValue();
    value_ = Clamped(v);
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = Clamped(v); }

float Slider::GetNormalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return (GetValue() - minValue) / (maxValue - minValue);
}

// With a range of 10 to 20, t = 0.25 asks for 12.5, which wholeNumbers then rounds to 13.
void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::SetMinValue(float v) {
    minValue = v;
    SetValue(value_);
}

void Slider::SetMaxValue(float v) {
    maxValue = v;
    SetValue(value_);
}

// Reading "value" fills value_ directly, so loading does not fire onValueChanged.
void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Base<UiControl>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .FieldWith(
            "value", [](Slider& s, const Json& j, ReadContext& ctx) { ReadField(s.value_, j, ctx); },
            [](const Slider& s) { return s.GetValue(); })
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
}

}  // namespace platform

using platform::Slider;
TAVREL_REGISTER_COMPONENT(Slider)
