/*
 * Implements range arithmetic on two floats.
 */
#include "game/core/MinMax.h"
#include "platform/core/Reflection.h"

#include "platform/math/Random.h"

namespace game {

// With 0.2 to 0.6, 0.1 gives 0.2, 0.7 gives 0.6 and 0.4 is returned unchanged.
float MinMax::Clamp(float value) const {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float MinMax::RandomValue() const { return platform::Random::Range(min, max); }

void MinMax::Describe(platform::TypeBuilder<MinMax>& t) {
    t.Field("min", &MinMax::min);
    t.Field("max", &MinMax::max);
}

// Each end is tested against both limits, which are inclusive; the order of the two ends is not
// checked.
bool MinMaxSliderAttribute::Contains(const MinMax& range) const {
    return range.min >= min && range.min <= max && range.max >= min && range.max <= max;
}

}  // namespace game

using game::MinMax;
TAVREL_REGISTER_RECORD(MinMax)
