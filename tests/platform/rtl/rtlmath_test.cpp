/*
 * Checks rounding and truncation to 64-bit integers, the fractional part, and rounding to a power
 * of ten. Halves are the point of the tables: Round and RoundTo send them to the even neighbour,
 * SimpleRoundTo away from zero.
 */
#include "exceptions.h"
#include "rtlmath.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(RtlMath, RoundHalvesToEvenAndTruncTowardsZero)
{
    struct Case
    {
        double value;
        // In the last row 1e15 + 0.5 is an exact tie in a double, so it goes down to the even
        // integer.
        int64_t round, trunc;
    } cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 3},
        {-2.5, -2, -2},
        {-3.5, -4, -3},
        {0.5, 0, 0},
        {1.5, 2, 1},
        {2.4999, 2, 2},
        {2.5000001, 3, 2},
        {-0.4, 0, 0},
        {2.9, 3, 2},
        {-2.9, -3, -2},
        {0, 0, 0},
        {1e15 + 0.5, 1000000000000000, 1000000000000000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rtl::Round(c.value), c.round) << c.value;
        EXPECT_EQ(rtl::Trunc(c.value), c.trunc) << c.value;
    }
    // 1e19 is past the int64 limit of about 9.22e18; such values, NaN and infinity raise and are
    // not converted.
    for (double bad :
         {1e19, -1e19, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(rtl::Round(bad), rtl::EOverflow) << bad;
        EXPECT_THROW(rtl::Trunc(bad), rtl::EOverflow) << bad;
    }
}

TEST(RtlMath, FracAndRoundTo)
{
    EXPECT_DOUBLE_EQ(rtl::Frac(2.75), 0.75);
    EXPECT_DOUBLE_EQ(rtl::Frac(-2.75), -0.75);
    struct Case
    {
        double value;
        int digit;
        // The digit is a power of ten: 2 means hundreds, -2 cents. So 1250 lies midway between
        // 1200 and 1300, and the two functions part.
        double roundTo, simple;
    } cases[] = {
        {2.5, 0, 2, 3},           {-2.5, 0, -2, -3},           {3.5, 0, 4, 4},
        {1250, 2, 1200, 1300},    {1350, 2, 1400, 1400},       {1.234, -2, 1.23, 1.23},
        {1.2351, -2, 1.24, 1.24}, {-1.2351, -2, -1.24, -1.24}, {0.125, -2, 0.12, 0.13},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(rtl::RoundTo(c.value, c.digit), c.roundTo) << c.value << " " << c.digit;
        EXPECT_DOUBLE_EQ(rtl::SimpleRoundTo(c.value, c.digit), c.simple) << c.value << " " << c.digit;
    }
    // Without a digit it rounds to two decimals.
    EXPECT_DOUBLE_EQ(rtl::SimpleRoundTo(1.2351), 1.24);
}

} // namespace
