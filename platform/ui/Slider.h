#pragma once
// A value between minValue and maxValue. Setting the value clamps it (and
// rounds it when wholeNumbers) and fires onValueChanged when it changed.
#include "platform/core/SceneEvent.h"
#include "platform/ui/UiControl.h"

namespace platform {

class Slider : public UiControl {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SceneEvent<float> onValueChanged;

    float GetValue() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // (value - min) / (max - min), 0 when the range is empty.
    float GetNormalizedValue() const;
    void SetNormalizedValue(float t);
    void SetMinValue(float v);
    void SetMaxValue(float v);

    static void Describe(TypeBuilder<Slider>& t);

private:
    float Clamped(float v) const;
    float value_ = 0.0f;
};

}  // namespace platform
