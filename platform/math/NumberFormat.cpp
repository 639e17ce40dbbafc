/*
 * Turns numbers into text; floating-point values take one of two paths. The first finds the fewest
 * digits that read back as the same value, holds them as sign, digits and scale, and lays them out
 * plainly or in scientific form. The second expands a double to its exact decimal digits, cuts at
 * the wanted place and carries by hand. Fixed decimals and patterns both use the second and add
 * the sign themselves, since it works on magnitudes. NaN and the infinities are turned away before
 * either path, as neither could split them into digits.
 */
#include "platform/math/NumberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace detail {

// Significant digits (no leading zeros) and the decimal point position:
// value = 0.d1d2d3... * 10^scale.
struct ShortestDigits {
    bool negative = false;
    std::string digits;
    // 12.5 is "125" with scale 2, and 0.05 is "5" with scale -1.
    int scale = 0;
};

template <typename T>
ShortestDigits Shortest(T value) {
    // Shortest round-trip digits, in scientific form "d.ddde+XX".
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    ShortestDigits out;
    const char* p = buffer.data();
    if (*p == '-') {
        out.negative = true;
        ++p;
    }
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p != '.') out.digits.push_back(*p);
    }
    int exponent = 0;
    // from_chars accepts a minus but not a plus, so the plus is stepped over; otherwise the
    // exponent would stay 0.
    if (p < result.ptr) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
    // Scientific form has one digit before the point and scale counts from 0.ddd, hence the one
    // more: "1.25e+01" gives scale 2.
    out.scale = exponent + 1;
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    return out;
}

std::string NonFinite(double value) {
    // NaN must go first: it compares false with 0 and would come out as "Infinity".
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

template <typename T>
std::string FormatShortest(T value, int significantLimit) {
    if (!std::isfinite(value)) return NonFinite(static_cast<double>(value));
    const ShortestDigits d = Shortest(value);
    std::string out = d.negative ? "-" : "";
    // Zero is settled here with its sign, so -0.0 gives "-0".
    if (d.digits == "0") return out + "0";
    const int count = static_cast<int>(d.digits.size());
    // A value with more digits than the limit raises it, so a double of 17 digits and scale 17 is
    // still written plainly.
    const int limit = std::max(count, significantLimit);
    // For doubles, 1e14 has scale 15 and stays plain while 1e15 has scale 16 and turns scientific.
    // At the low end 0.0001 has scale -3 and stays plain.
    if (d.scale > limit || d.scale < -3) {
        out += d.digits[0];
        if (count > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        const int exponent = d.scale - 1;
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = std::abs(exponent);
        // The exponent has at least two digits, as in "1E-05"; longer ones such as 100 are kept
        // whole.
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
        return out;
    }
    // The three layouts by scale: 0.05 (scale -1) puts one zero after "0."; 1200 ("12", scale 4)
    // appends two zeros; 12.5 ("125", scale 2) puts the point inside the digits.
    if (d.scale <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.scale), '0');
        out += d.digits;
    } else if (d.scale >= count) {
        out += d.digits;
        out.append(static_cast<std::size_t>(d.scale - count), '0');
    } else {
        out.append(d.digits, 0, static_cast<std::size_t>(d.scale));
        out += '.';
        out.append(d.digits, static_cast<std::size_t>(d.scale));
    }
    return out;
}

// |value| rounded to `decimals` places, half away from zero, decided on the
// exact binary value. Returns integer digits (at least "0") and exactly
// `decimals` fraction digits.
struct RoundedDigits {
    std::string integer;
    std::string fraction;
    // Tells whether rounding left nothing, which the sign rule of patterns needs.
    bool IsZero() const {
        return integer.find_first_not_of('0') == std::string::npos &&
               fraction.find_first_not_of('0') == std::string::npos;
    }
};

// Takes a finite, non-negative value and decimals of 0 or more. 0.125 to two places has the exact
// digits "125", so the dropped 5 rounds it up to 0.13.
RoundedDigits RoundExact(double magnitude, int decimals) {
    // A double's exact decimal expansion needs as many fraction digits as its
    // lowest mantissa bit is below 2^0; at most 1074 (the smallest denormal).
    int binaryExponent = 0;
    // frexp yields a fraction in [0.5, 1) times 2^e, so the lowest of the 53 mantissa bits weighs
    // 2^(e-53). For 1.0, e is 1 and 52 digits suffice; large whole numbers need none.
    std::frexp(magnitude, &binaryExponent);
    const int exactDigits = magnitude == 0.0 ? 0 : std::clamp(53 - binaryExponent, 0, 1074);
    // Asking for at least the exact digits keeps to_chars from rounding, so the value is rounded
    // once, below.
    const int precision = std::max(decimals, exactDigits);
    // 309 integer digits + point + 1074 fraction digits at most.
    std::array<char, 1500> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::fixed, precision);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    // With precision 0 there is no point, and the whole text is the integer part.
    const std::size_t point = text.find('.');
    RoundedDigits out;
    out.integer = std::string(text.substr(0, point));
    std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    out.fraction = std::string(fraction.substr(0, static_cast<std::size_t>(decimals)));
    out.fraction.resize(static_cast<std::size_t>(decimals), '0');
    // As the digits are exact, the first dropped one decides alone: 5 or more means at least half.
    const bool roundUp = fraction.size() > static_cast<std::size_t>(decimals) &&
                         fraction[static_cast<std::size_t>(decimals)] >= '5';
    if (roundUp) {
        // Carry through the fraction, then the integer digits.
        bool carry = true;
        for (auto it = out.fraction.rbegin(); carry && it != out.fraction.rend(); ++it) {
            if (*it == '9') {
                *it = '0';
            } else {
                ++*it;
                carry = false;
            }
        }
        for (auto it = out.integer.rbegin(); carry && it != out.integer.rend(); ++it) {
            if (*it == '9') {
                *it = '0';
            } else {
                ++*it;
                carry = false;
            }
        }
        // A carry that outlives every digit needs a new leading one: 9.99 to one place turns "9"
        // and "9" into zeros, then becomes "10.0".
        if (carry) out.integer.insert(out.integer.begin(), '1');
    }
    return out;
}

}  // namespace detail

// Floats need their own overload: widened to double, 0.1f would print as "0.10000000149011612".
std::string FormatNumber(float value) { return detail::FormatShortest(value, 7); }
std::string FormatNumber(double value) { return detail::FormatShortest(value, 15); }

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value)) return detail::NonFinite(value);
    decimals = std::clamp(decimals, 0, 99);
    const detail::RoundedDigits d = detail::RoundExact(std::abs(value), decimals);
    // signbit also sees the minus of -0.0, which a comparison with 0 would miss.
    std::string out = std::signbit(value) ? "-" : "";
    out += d.integer;
    if (decimals > 0) {
        out += '.';
        out += d.fraction;
    }
    return out;
}

std::string FormatInt(long long value) {
    // The longest value, the lowest 64-bit one, takes 20 characters. to_chars writes no
    // terminator, so the end pointer sets the length.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string FormatPattern(double value, std::string_view pattern) {
    const std::size_t point = pattern.find('.');
    const std::string_view integerPart = pattern.substr(0, point);
    const std::string_view fractionPart =
        point == std::string_view::npos ? std::string_view{} : pattern.substr(point + 1);
    // An empty part passes. A second point lands in the fraction part and fails here.
    auto placeholdersOnly = [](std::string_view part) {
        return part.find_first_not_of("0#") == std::string_view::npos;
    };
    if (!placeholdersOnly(integerPart) || !placeholdersOnly(fractionPart)) return FormatNumber(value);
    if (!std::isfinite(value)) return detail::NonFinite(value);

    // Digits from the first '0' of the integer part onwards are always shown;
    // fraction digits up to the last '0' are always shown.
    const std::size_t firstZero = integerPart.find('0');
    // In "#00" the first zero is at index 1 of 3, so at least two digits are shown.
    const std::size_t minInteger = firstZero == std::string_view::npos ? 0 : integerPart.size() - firstZero;
    const std::size_t lastZero = fractionPart.rfind('0');
    // In ".0#0#" the last zero is at index 2, so three fraction digits stay even when they are
    // zeros.
    const std::size_t minFraction = lastZero == std::string_view::npos ? 0 : lastZero + 1;
    const int maxFraction = static_cast<int>(std::min<std::size_t>(fractionPart.size(), 99));

    detail::RoundedDigits d = detail::RoundExact(std::abs(value), maxFraction);
    const bool zero = d.IsZero();
    std::string integer = d.integer;
    // For an all-zero integer the search gives npos, and min turns that into the full length. 0.5
    // under "#.##" therefore becomes ".5", while 5 under "00" is padded to "05".
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (integer.size() < minInteger) integer.insert(0, minInteger - integer.size(), '0');
    // Rounding filled every place, so optional zeros are trimmed from the end: under "0.0#", 1.5
    // goes from "50" to "5", and 1 keeps one zero as "1.0".
    std::string fraction = d.fraction;
    while (fraction.size() > minFraction && fraction.back() == '0') fraction.pop_back();

    std::string out = (std::signbit(value) && !zero) ? "-" : "";
    out += integer;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return out;
}

}  // namespace platform
