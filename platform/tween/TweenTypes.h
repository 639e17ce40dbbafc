#pragma once
// Enumerations shared by tweens and the authored tween component.
namespace platform {

// How a tween with several loops runs them:
//   Restart      each loop starts again from the start value;
//   Yoyo         loops alternate forward and backward;
//   Incremental  each loop continues from where the previous one ended,
//                moving by (end - start) again.
enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };

// Characters shown for the unrevealed part of a text tween.
enum class ScrambleMode { None = 0, All = 1, Uppercase = 2, Lowercase = 3, Numerals = 4, Custom = 5 };

// Rotation tweens: Fast takes the shortest way (slerp, at most 180 degrees);
// FastBeyond360 interpolates the Euler angles themselves, so 0 -> 720 spins twice.
enum class RotateMode { Fast = 0, FastBeyond360 = 1 };

}  // namespace platform
