/*
 * Checks the exact text that number formatting produces, from tables of values and expected
 * strings that each test walks in one loop. The shortest text is tested for float and double
 * separately, because the same decimal is stored differently in each. Fixed decimals, integers and
 * digit patterns have their own tests. The tests share no state and can run in any order.
 */
#include "platform/math/NumberFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform {
namespace {

// T keeps each value in its own precision on the way to FormatNumber. A float 0.1 widened to
// double would no longer be the double nearest 0.1, and its shortest text would be longer than
// "0.1".
template <typename T>
struct FormatCase {
    T value;
    const char* text;
};

TEST(NumberFormat, FloatsUseTheShortestRoundTripText) {
    // The switch to an exponent does not depend on size alone: 1e7f prints as "1E+07" while the
    // larger 12345678.0f stays plain. On the small side, 0.0001 is plain and 0.00001 is not.
    const FormatCase<float> cases[] = {
        {10.0f, "10"},           {12.5f, "12.5"},           {0.1f, "0.1"},
        {-0.0f, "-0"},           {0.0f, "0"},               {1.0f / 3.0f, "0.33333334"},
        {-7.25f, "-7.25"},       {1234567.0f, "1234567"},   {12345678.0f, "12345678"},
        {1e7f, "1E+07"},         {0.0001f, "0.0001"},       {0.00001f, "1E-05"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.text;
}

TEST(NumberFormat, DoublesUseTheShortestRoundTripText) {
    const FormatCase<double> cases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-1.5, "-1.5"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {123456789012345680000.0, "1.2345678901234568E+20"},
        {5e-324, "5E-324"},
        {-0.0, "-0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.text;
}

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

TEST(NumberFormat, FixedRoundsTheExactValueHalfAwayFromZero) {
    // Rounding can add a digit in front: 9.9996 to 3 decimals carries all the way to "10.000". A
    // negative value that rounds to zero keeps its sign here, so -0.4 gives "-0".
    const FixedCase cases[] = {
        {2.5, 0, "3"},         {-2.5, 0, "-3"},      {1.5, 0, "2"},
        {0.5, 0, "1"},         {1.005, 2, "1.00"},   // stored as 1.00499999...
        {1.125, 2, "1.13"},    {0.125, 2, "0.13"},   // exact ties go away from zero
        {9.995, 2, "9.99"},    {9.9996, 3, "10.000"}, {99.5, 0, "100"},
        {0.0, 2, "0.00"},      {-0.4, 0, "-0"},      {12.345, 1, "12.3"},
        {3.0, 2, "3.00"},      {1e20, 0, "100000000000000000000"},
        {5e-324, 3, "0.000"},  {7.6, -3, "8"},       // negative decimals act as 0
        {static_cast<double>(0.1f), 9, "0.100000001"},
    };
    for (const FixedCase& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " F" << c.decimals;
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 2), "NaN");
}

TEST(NumberFormat, Integers) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-42), "-42");
    // The smallest long long has no positive counterpart in its type, so code that negates first
    // and prints the digits afterwards would overflow here.
    EXPECT_EQ(FormatInt(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

struct PatternCase {
    double value;
    const char* pattern;
    const char* text;
};

TEST(NumberFormat, ZeroPaddedPatterns) {
    // A 0 is a digit that must appear and a # one that may be left out, so 0.5 gives ".5" with
    // "#.##". Extra whole digits are kept: 123 with "00" stays "123". Unlike FormatFixed, a result
    // of zero drops the sign, so -0.4 gives "00".
    const PatternCase cases[] = {
        {5, "00", "05"},        {12, "00", "12"},        {123, "00", "123"},
        {2.5, "00", "03"},      {-5, "00", "-05"},       {-0.4, "00", "00"},
        {7, "000", "007"},      {0, "0", "0"},           {59.5, "00", "60"},
        {3.14159, "0.00", "3.14"}, {0.5, "#.##", ".5"},  {1.5, "0.#", "1.5"},
        {2, "0.#", "2"},        {1.005, "0.00", "1.00"},
    };
    for (const PatternCase& c : cases) EXPECT_EQ(FormatPattern(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
    // Patterns beyond digit placeholders are not supported: plain text instead.
    EXPECT_EQ(FormatPattern(12.5, "0%"), "12.5");
}

}  // namespace
}  // namespace platform
