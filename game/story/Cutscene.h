#pragma once
// The level cutscenes by name; a value indexes TimelineManager's timeline list.
#include <cstdint>

namespace game {

enum class Cutscene : std::int32_t { Level1 = 0 };

}  // namespace game
