#pragma once
// Number texts as the game shows them. The game's texts were authored with
// .NET-style number formats (invariant culture); these functions reproduce
// the ones it uses, so a value renders exactly as the authors saw it:
//
//   FormatNumber(x)          default ToString(): the shortest text that reads
//                            back as the same float/double ("10", "12.5",
//                            "0.1", "-0"); scientific form "1E+15", "1E-05"
//                            beyond 15 (double) or 7 (float) integer digits,
//                            or below 0.0001.
//   FormatFixed(x, n)        "F<n>": n decimals, rounding the exact binary
//                            value half away from zero (2.5 -> "3",
//                            1.005 -> "1.00" since it is stored as 1.00499..).
//   FormatInt(i)             "D": plain decimal digits.
//   FormatPattern(x, "00")   custom patterns of '0' (digit always shown) and
//                            '#' (digit shown when significant), with an
//                            optional '.' part, rounded like "F".
//
// Non-finite values read "NaN", "Infinity", "-Infinity". Negative values that
// round to zero keep their sign in the standard formats ("-0", "-0.00") but
// not in patterns ("00"), as .NET Core does. Thread-safe; returns new strings.
#include <string>
#include <string_view>

namespace platform {

std::string FormatNumber(float value);
std::string FormatNumber(double value);
// `decimals` is clamped to 0..99.
std::string FormatFixed(double value, int decimals);
std::string FormatInt(long long value);
// Patterns other than [0#]*(.[0#]*)? are not supported and fall back to
// FormatNumber(value).
std::string FormatPattern(double value, std::string_view pattern);

}  // namespace platform
