/*
 * Checks numbers written through a mask, for doubles with FormatFloat and for exact currency
 * values with FormatCurr. Both run over tables of mask, value and expected text, in the default
 * Brazilian separators. Separate tests change the separators under a SettingsGuard and repeat one
 * mask to see that its kept parse is not altered by use.
 */
#include "currency.h"
#include "formatting.h"
#include "rtltest.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One row of the table below. The value is rounded before its section is chosen: with
// "0.00;(0.00);zero", both -0.001 and 0.004 become 0 and print "zero". With two sections a rounded
// zero takes the first, and an empty section falls back to the first, so "0.00;;zero" turns -5
// into -5,00. Rounding works on the decimal digits: 2.675 is stored slightly low in binary but
// still gives 2,68.
struct FloatCase
{
    const char *mask;
    double value;
    const char *expected;
};

// pt-BR: ',' is the decimal separator and '.' the thousands separator.
const FloatCase kFloatCases[] = {
    // Fixed decimals, rounding half away from zero on the decimal value.
    {"0.00", 1234.5, "1234,50"},
    {"0.00", -1234.5, "-1234,50"},
    {"0.00", 0, "0,00"},
    {"0.00", 2.675, "2,68"},
    {"0.00", -2.675, "-2,68"},
    {"0.00", 1.005, "1,01"},
    {"0.00", 0.125, "0,13"},
    {"0.00", 0.005, "0,01"},
    {"0.00", -0.005, "-0,01"},
    {"0.00", 0.1 + 0.2, "0,30"},
    {"0.00", 1e-10, "0,00"},
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"0", 0.5, "1"},
    {"0", 0.49, "0"},
    {"0", 99.5, "100"},
    // A negative value that rounds to zero carries no sign.
    {"0.00", -0.004, "0,00"},
    {"0", -0.4, "0"},
    {"0.00", -0.0, "0,00"},
    // Thousands separators.
    {"#,##0.00", 1234567.891, "1.234.567,89"},
    {"#,##0.00", -1234567.891, "-1.234.567,89"},
    {"#,##0.00", 0, "0,00"},
    {"#,##0.00", 12, "12,00"},
    {"#,##0.00", 999.995, "1.000,00"},
    {"#,##0.00", 123456789012.34, "123.456.789.012,34"},
    {"#,###,###,###,##0.00", 1234.5, "1.234,50"},
    {",0.00", 1234.5, "1.234,50"},
    {",0.00", 100, "100,00"},
    {",0.00", 1000, "1.000,00"},
    {",0.00", -0.001, "0,00"},
    {"+,0.00", 1234, "+1.234,00"},
    {"000,000,000", 123456789, "123.456.789"},
    {"000,000", 5, "000.005"},
    // Optional digits.
    {"0.##", 5, "5"},
    {"0.##", 5.1, "5,1"},
    {"0.##", 5.125, "5,13"},
    {"0.##", 0, "0"},
    {"0.##", -0.001, "0"},
    {"0.00#", 1.5, "1,50"},
    {"0.00#", 1.2345, "1,235"},
    {"#.##", 0.5, ",5"},
    {"#", 0, ""},
    {"#0.0000", 3.14159265, "3,1416"},
    {"000000", 123, "000123"},
    {"00", 12345, "12345"},
    {".00", 5.25, "5,25"},
    // '%' is text: the value is not multiplied by 100.
    {"0.00 %;-0.00%", 12.345, "12,35 %"},
    {"0.00 %;-0.00%", -12.345, "-12,35%"},
    {"0.00 %;-0.00%", 0, "0,00 %"},
    {"0.00 %;-0.00%", -0.001, "0,00 %"},
    {"0.00%", 50, "50,00%"},
    {",0.###### %", 12.5, "12,5 %"},
    {",0.######%", 1234.1234567, "1.234,123457%"},
    // Three sections: positive; negative; zero.
    {"0.00;(0.00);zero", 5, "5,00"},
    {"0.00;(0.00);zero", -5, "(5,00)"},
    {"0.00;(0.00);zero", 0, "zero"},
    {"0.00;(0.00);zero", -0.001, "zero"},
    {"0.00;(0.00);zero", 0.004, "zero"},
    {"0.00;(0.00)", -0.001, "0,00"},
    {"0.00;;zero", -5, "-5,00"},
    {"0.00;-0.00;", 0, "0,00"},
    // Quoted and plain text.
    {"\"R$ \"#,##0.00", 1234.5, "R$ 1.234,50"},
    {"\"R$ \"#,##0.00", -5, "-R$ 5,00"},
    {"'Total: '0.00", 3, "Total: 3,00"},
    {"\"a;b\"0", 5, "a;b5"},
    {"0 kg", 3, "3 kg"},
    // Scientific notation.
    {"0.00E+00", 1234.5, "1,23E+03"},
    {"0.00E+00", 0.00012345, "1,23E-04"},
    {"0.00E+00", -1234.5, "-1,23E+03"},
    {"0.0e-0", 1234.5, "1,2e3"},
    {"00.0E+0", 1234, "12,3E+2"},
    // Empty mask and values too large for fixed notation: FloatToStr's format.
    {"", 1234.5, "1234,5"},
    {"0.00", 1e20, "1E20"},
    {"0.00", std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {"0.00", -std::numeric_limits<double>::infinity(), "-INF"},
};

TEST(FormatFloat, MasksOfTheTable)
{
    for (const FloatCase &c : kFloatCases)
        EXPECT_EQ(rtl::FormatFloat(U(c.mask), c.value), U(c.expected))
            << "mask " << c.mask << " value " << c.value;
}

// In the mask '.' marks the decimals and ',' the thousands whatever the region; the settings
// decide the characters written. The table test uses "#,##0.00" too, so a parse kept from it must
// not bring the old separators along.
TEST(FormatFloat, FollowsTheRegionalSeparators)
{
    SettingsGuard guard;
    rtl::FormatSettings().DecimalSeparator = QLatin1Char('.');
    rtl::FormatSettings().ThousandSeparator = QLatin1Char(',');
    EXPECT_EQ(rtl::FormatFloat(U("#,##0.00"), 1234567.5), U("1,234,567.50"));
    EXPECT_EQ(rtl::FormatFloat(U("0.##"), 0.25), U("0.25"));
}

TEST(FormatFloat, SameMaskGivesSameResultAcrossCalls)
{
    // Masks are kept parsed between calls; a second use must not differ.
    for (int i = 0; i < 3; ++i) {
        // The two calls need different sections of one mask, so a choice left over from the first
        // would show in the second.
        EXPECT_EQ(rtl::FormatFloat(U("0.00;(0.00);zero"), -1.5), U("(1,50)"));
        EXPECT_EQ(rtl::FormatFloat(U("0.00;(0.00);zero"), 0), U("zero"));
    }
}

// The raw number is the value times 10000, so 26750 is 2,675. Half a cent, -50, rounds away from
// zero to -0,01, while -49 becomes zero and loses its sign. The INT64 limits have 19 digits, more
// than a double can hold, and INT64_MIN has no positive counterpart in 64 bits, so neither a
// double nor a plain negation would give its text.
struct CurrCase
{
    const char *mask;
    int64_t raw;
    const char *expected;
};

// FormatCurr works on the exact value: 2,675 is a true half.
const CurrCase kCurrCases[] = {
    {"0.00", 26750, "2,68"},
    {"0.00", -26750, "-2,68"},
    {"0.00", -50, "-0,01"},
    {"0.00", -49, "0,00"},
    {",0.00", 123456789, "12.345,68"},
    {"#,##0.0000", INT64_MAX, "922.337.203.685.477,5807"},
    {"#,##0.0000", INT64_MIN, "-922.337.203.685.477,5808"},
    {"0.00;(0.00);-", 0, "-"},
    {"", 15000, "1,5"},
};

TEST(FormatCurr, MasksOnExactValues)
{
    // fromRaw takes the scaled integer itself, so the value meets no binary fraction before it is
    // formatted.
    for (const CurrCase &c : kCurrCases)
        EXPECT_EQ(rtl::FormatCurr(U(c.mask), rtl::Currency::fromRaw(c.raw)), U(c.expected))
            << "mask " << c.mask << " raw " << c.raw;
}

} // namespace
