/*
 * Checks the conversion between doubles and text in both directions. FloatToStr is held to a table
 * and its digit extraction, fromDouble, is compared with std::to_chars over edge values, random
 * ones and a drifting sum. StrToFloat is then run over accepted and refused texts, with its Try
 * and Def forms alongside. Tests that change the decimal separator do so under a SettingsGuard,
 * since the tables expect a comma.
 */
#include "decimal.h"
#include "exceptions.h"
#include "rtltest.h"
#include "strutils.h"

#include <charconv>
#include <cmath>
#include <random>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct ToStrCase
{
    double value;
    const char *expected;
};

// Fixed notation runs from 0.0001 to just under 1E15, and values outside that range get an
// exponent without '+' or padding. Trailing zeros go, and negative zero loses its sign. Fifteen
// digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and comes out as 0,3.
const ToStrCase kToStrCases[] = {
    {0, "0"},
    {-0.0, "0"},
    {1, "1"},
    {100, "100"},
    {-1.5, "-1,5"},
    {0.1 + 0.2, "0,3"},
    {1.0 / 3, "0,333333333333333"},
    {2.0 / 3, "0,666666666666667"},
    {2.675, "2,675"},
    {1234.5678, "1234,5678"},
    {123456789012345, "123456789012345"},
    {1e15, "1E15"},
    {-1.5e20, "-1,5E20"},
    {0.0001, "0,0001"},
    {0.00001, "1E-5"},
    {1.23e-7, "1,23E-7"},
    {1e-300, "1E-300"},
    {std::numeric_limits<double>::max(), "1,79769313486232E308"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
};

TEST(FloatToStr, FifteenSignificantDigits)
{
    for (const ToStrCase &c : kToStrCases)
        EXPECT_EQ(rtl::FloatToStr(c.value), U(c.expected)) << c.value;
}

// The 15 digits of a double come from integer arithmetic between 1e-4 and
// 1e15 and from the library's conversion elsewhere: both must give the
// library's correctly rounded digits, ties to even included.
TEST(FloatToStr, FifteenDigitsAsTheLibraryRoundsThem)
{
    // Gives the reference digits without trailing zeros and the number of digits before the
    // decimal point. Precision 14 counts the digits after the point, so with the one before it
    // there are 15. For 1234.567 the result is "1234567" and 4. The sign is dropped here and
    // checked apart.
    auto biblioteca = [](double v) {
        char buf[40];
        const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
        std::string digitos;
        const char *p = buf;
        for (; p < r.ptr && *p != 'e'; ++p)
            if (*p != '.')
                digitos += *p;
        while (!digitos.empty() && digitos.back() == '0')
            digitos.pop_back();
        int expoente = 0;
        // from_chars accepts a '-' but not a '+', so a plus after the 'e' has to be skipped by
        // hand.
        std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, expoente);
        // Scientific notation has one digit before the point, hence exponent + 1: 2.675 gives 1
        // and 1e-4 gives -3.
        return std::make_pair(digitos, expoente + 1);
    };
    auto confere = [&](double v) {
        const rtl::detail::Decimal d = rtl::detail::fromDouble(v);
        const auto [digitos, intLen] = biblioteca(v);
        EXPECT_EQ(d.digits, digitos) << v;
        EXPECT_EQ(d.intLen, intLen) << v;
        EXPECT_EQ(d.negative, v < 0) << v;
    };
    // Values at both limits of the integer path, exact ties, and the smallest and largest doubles.
    // The ties go to the even digit: 123456789012345.5 becomes ...346 and 123456789012344.5
    // becomes ...344. 999999999999999.9 rounds up to a single digit 1 with 16 places before the
    // point.
    for (double v : {1e-4, 9.99999999999999e-5, 1e15, 999999999999999.9, 999999999999999.4, 123456789012345.5,
                     123456789012344.5, 0.1 + 0.2, 2.675, 1.005, -1234.567, 5e-324, 1.7976931348623157e308})
        confere(v);
    // The fixed seed lets a failure be repeated. Exponents from -6 to 16 reach past 1e-4 and 1e15,
    // so both ways of getting the digits are exercised, with alternating signs.
    std::mt19937_64 g(119);
    std::uniform_real_distribution<double> expoente(-6, 16);
    for (int i = 0; i < 200000; ++i)
        confere(std::pow(10.0, expoente(g)) * (i % 2 ? -1 : 1));
    double soma = 1234.567; // sums drift to 17 digits
    for (int i = 0; i < 20000; ++i, soma += 0.01)
        confere(soma);
}

TEST(FloatToStr, RegionalDecimalSeparator)
{
    SettingsGuard guard;
    rtl::FormatSettings().DecimalSeparator = QLatin1Char('.');
    EXPECT_EQ(rtl::FloatToStr(-1234.25), U("-1234.25"));
}

struct FromStrCase
{
    const char *text;
    bool valid;
    double value;
};

// Blanks around the number and a missing digit on one side of the comma are accepted, but a lone
// comma, blanks inside and thousands separators are not. 1e400 is refused because it does not fit
// a double.
const FromStrCase kFromStrCases[] = {
    {"1,5", true, 1.5},
    {" -1,5 ", true, -1.5},
    {"+2", true, 2},
    {"0", true, 0},
    {"1E3", true, 1000},
    {"1,5e-2", true, 0.015},
    {"2,5E+1", true, 25},
    {",5", true, 0.5},
    {"5,", true, 5},
    {"0,1", true, 0.1},
    {"123456789012,345", true, 123456789012.345},
    {"1.5", false, 0}, // '.' is not the decimal separator in pt-BR
    {"1.000,00", false, 0},
    {"", false, 0},
    {"   ", false, 0},
    {"abc", false, 0},
    {"1,2,3", false, 0},
    {"1 000", false, 0},
    {"1e", false, 0},
    {"e5", false, 0},
    {"-", false, 0},
    {",", false, 0},
    {"inf", false, 0},
    {"nan", false, 0},
    {"1e400", false, 0},
    {"12a", false, 0},
};

TEST(StrToFloat, RegionalTextsOfTheTable)
{
    for (const FromStrCase &c : kFromStrCases) {
        // No accepted row holds -7, so a Try form that returned true without storing its result
        // would be caught.
        double v = -7;
        EXPECT_EQ(rtl::TryStrToFloat(U(c.text), v), c.valid) << c.text;
        if (c.valid) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
            EXPECT_DOUBLE_EQ(rtl::StrToFloat(U(c.text)), c.value) << c.text;
        } else {
            EXPECT_DOUBLE_EQ(rtl::StrToFloatDef(U(c.text), -7), -7) << c.text;
            EXPECT_THROW(rtl::StrToFloat(U(c.text)), rtl::EConvertError) << c.text;
        }
    }
}

TEST(StrToFloat, ErrorMessageAndRoundTrip)
{
    EXPECT_EQ(convertErrorOf([] { rtl::StrToFloat(U("12x")); }),
              U("'12x' is not a valid floating point value"));
    // Fifteen digits do not bring back each bit: 1/3 returns as 0.333333333333333, a relative
    // error near 1e-15. The tolerance is therefore relative to the value.
    for (double v : {0.1, -2.675, 1.0 / 3, 123456.789, 1e-5, 6.02e23})
        EXPECT_NEAR(rtl::StrToFloat(rtl::FloatToStr(v)), v, std::fabs(v) * 1e-14);
}

TEST(StrToFloat, FollowsTheRegionalSeparator)
{
    SettingsGuard guard;
    rtl::FormatSettings().DecimalSeparator = QLatin1Char('.');
    EXPECT_DOUBLE_EQ(rtl::StrToFloat(U("1.5")), 1.5);
    // Changing the setting replaces the comma; the two separators are not accepted side by side.
    EXPECT_THROW(rtl::StrToFloat(U("1,5")), rtl::EConvertError);
}

} // namespace
