#pragma once
// Direction of a fade. The numeric value is the overlay's target alpha: a
// fade-out starts opaque and ends clear, a fade-in starts clear and ends opaque.
namespace game {

enum class FadingMode { FadeOut = 0, FadeIn = 1 };

}  // namespace game
