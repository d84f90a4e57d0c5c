/*
 * Checks a money type that keeps its value as a 64-bit count of ten-thousandths, so 1,2345 has raw
 * 12345. The tests compare raw values, which shows the rounding exactly: halves go to the even
 * neighbour when converting from double, multiplying, dividing and parsing. Conversion from double
 * is also compared with a separate integer calculation over many generated values. Results that do
 * not fit, division by zero and bad texts must throw.
 */
#include "currency.h"
#include "exceptions.h"
#include "rtltest.h"

#include <gtest/gtest.h>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

using rtl::Currency;

// 0.00015 is 1.5 units and goes up to 2, while 0.00025 is 2.5 units and goes down to 2. The
// decimal value counts, not the binary one behind it: 2.675 has no exact double, yet must give
// 26750.
TEST(Currency, FromDoubleRoundsHalvesToEven)
{
    struct Case
    {
        double value;
        int64_t raw;
    } cases[] = {
        {2.675, 26750},   {0.1 + 0.2, 3000}, {0.00015, 2},         {0.00025, 2},
        {0.00035, 4},     {-0.00015, -2},    {-0.00025, -2},       {1.23456, 12346},
        {1.23455, 12346}, {1.23445, 12344},  {1.234549, 12345},    {0, 0},
        {-0.0, 0},        {0.00004, 0},      {-1234.5, -12345000}, {922337203685477.0, 9223372036854770000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Currency(c.value).raw(), c.raw) << c.value;
    // 1e16 would need a raw value of 1e20, beyond the 9.2e18 or so that 64 bits hold.
    EXPECT_THROW(Currency(1e16), rtl::EOverflow);
    EXPECT_THROW(Currency(-1e16), rtl::EOverflow);
    EXPECT_THROW(Currency(std::numeric_limits<double>::quiet_NaN()), rtl::EOverflow);
}

// The value taken to 15 significant digits, then to four places with halves
// to even, worked out in integers.
int64_t rawPorQuinzeDigitos(double v)
{
    char buf[64];
    // Precision 14 means one digit before the point and 14 after it, 15 in all. The sign is left
    // out here and put back at the end.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string digitos;
    const char *p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digitos += *p;
    // to_chars writes no terminating NUL: the exponent ends where it stopped.
    int expoente = 0;
    const char *e = p + 1;
    if (e < r.ptr && *e == '+')
        ++e;
    std::from_chars(e, r.ptr, expoente);
    __int128 d = std::stoll(digitos), raw;
    // d has 15 digits: the value is d x 10^(expoente - 14), its raw d x 10^(expoente - 10).
    int k = expoente - 10;
    if (k >= 0) {
        raw = d;
        while (k-- > 0)
            raw *= 10;
    } else {
        // For 0.00015 d is 150000000000000 and k is -14, so the divisor is 10^14. The quotient is
        // 1 and twice the remainder equals the divisor: a half above an odd number, rounded up to
        // 2.
        __int128 divisor = 1;
        while (k++ < 0)
            divisor *= 10;
        raw = d / divisor;
        const __int128 resto = d % divisor;
        if (2 * resto > divisor || (2 * resto == divisor && raw % 2 != 0))
            ++raw;
    }
    return static_cast<int64_t>(v < 0 ? -raw : raw);
}

TEST(Currency, FromDoubleAgreesWithFifteenDigitsEverywhere)
{
    // The fixed seed brings the same values on each run, so a failure can be repeated.
    std::mt19937_64 gerador(20261214);
    std::uniform_real_distribution<double> expoente(-7.0, 9.0);
    std::uniform_int_distribution<int64_t> centesimos(-100000000, 100000000);
    std::uniform_real_distribution<double> perto(-2e-3, 2e-3), rente(-2e-7, 2e-7);
    for (int i = 0; i < 200000; ++i) {
        // Any magnitude; then values close to a half of the last place, and
        // amounts of money as a sum of doubles leaves them.
        const double qualquer = (i % 2 ? -1 : 1) * std::pow(10.0, expoente(gerador));
        const double meio = (double(centesimos(gerador)) + 0.5 + perto(gerador)) / 10000.0;
        // So close to a half that 15 digits may no longer show the difference. With eight digits
        // before the point of the raw value only seven remain after it, and an offset under
        // 0.00000005 becomes an exact half.
        const double quaseMeio = (double(centesimos(gerador)) + 0.5 + rente(gerador)) / 10000.0;
        const double dinheiro = double(centesimos(gerador)) / 100.0 + 0.1 + 0.2;
        // ASSERT ends the test at the first difference instead of reporting up to 800000 of them.
        for (const double v : {qualquer, meio, quaseMeio, dinheiro})
            ASSERT_EQ(Currency(v).raw(), rawPorQuinzeDigitos(v)) << std::to_string(v);
    }
}

TEST(Currency, ProductsAndQuotientsRoundHalvesToEven)
{
    struct Case
    {
        int64_t a, b;
        int64_t product, quotient;
    } cases[] = {
        // 1,5 x 1,0001 = 1,50015 (a half: to even 1,5002); 1,5 / 1,0001 = 1,49985...
        {15000, 10001, 15002, 14999},
        // 2,5 x 0,0001 = 0,00025 -> 0,0002; 3,5 x 0,0001 = 0,00035 -> 0,0004
        {25000, 1, 2, 250000000},
        {35000, 1, 4, 350000000},
        {-25000, 1, -2, -250000000},
        {100000, 30000, 300000, 33333}, // 10 x 3; 10 / 3 = 3,3333
        {20000, 30000, 60000, 6667},    // 2 / 3 = 0,6667
        {-100000, 30000, -300000, -33333},
        {1, 20000, 2, 0}, // 0,0001 / 2 = 0,00005 -> the even 0
        {3, 20000, 6, 2}, // 0,0003 / 2 = 0,00015 -> 0,0002
        {0, 12345, 0, 0},
    };
    for (const Case &c : cases) {
        const Currency a = Currency::fromRaw(c.a), b = Currency::fromRaw(c.b);
        EXPECT_EQ((a * b).raw(), c.product) << c.a << " * " << c.b;
        EXPECT_EQ((a / b).raw(), c.quotient) << c.a << " / " << c.b;
    }
    EXPECT_THROW(Currency(1) / Currency(0), rtl::EZeroDivide);
    EXPECT_THROW(Currency(1e9) * Currency(1e9), rtl::EOverflow);
    // The result fits, but the product of the two raw values is 1e20 before scaling, so the
    // multiplication needs an intermediate wider than 64 bits.
    EXPECT_EQ((Currency(1e6) * Currency(1e6)).raw(), 10000000000000000LL);
}

TEST(Currency, DoubleFactorsAndPlainArithmetic)
{
    EXPECT_EQ((Currency(10) * 0.075).raw(), 7500);
    EXPECT_EQ((Currency(100) * (1.0 / 3)).raw(), 333333);
    EXPECT_EQ((Currency(100) / 3.0).raw(), 333333);
    EXPECT_EQ((Currency::fromRaw(5) * 0.5).raw(), 2); // 0,00025 -> even
    EXPECT_THROW(Currency(1) / 0.0, rtl::EZeroDivide);
    Currency sum;
    for (int i = 0; i < 10; ++i)
        sum += Currency(0.1);
    EXPECT_EQ(sum, Currency(1)); // no binary drift in sums
    sum -= Currency(0.3);
    EXPECT_EQ(sum.raw(), 7000);
    EXPECT_EQ((-sum).raw(), -7000);
    EXPECT_LT(Currency(-0.01), Currency(0));
    EXPECT_DOUBLE_EQ(Currency::fromRaw(12345).toDouble(), 1.2345);
}

TEST(Currency, Texts)
{
    // Each pair is checked in both directions. Trailing zeros are dropped, and the smallest value
    // matters because its positive counterpart does not fit in 64 bits.
    struct Case
    {
        int64_t raw;
        const char *text;
    } cases[] = {
        {12345, "1,2345"},
        {1000000, "100"},
        {-5000, "-0,5"},
        {0, "0"},
        {1, "0,0001"},
        {INT64_MAX, "922337203685477,5807"},
        {INT64_MIN, "-922337203685477,5808"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rtl::CurrToStr(Currency::fromRaw(c.raw)), U(c.text)) << c.raw;
        EXPECT_EQ(rtl::StrToCurr(U(c.text)).raw(), c.raw) << c.text;
    }
    struct ParseCase
    {
        const char *text;
        int64_t raw;
    } parses[] = {
        {"1,23456", 12346}, {"1,23455", 12346}, {"1,23445", 12344}, {" -2,5 ", -25000},
        {"1e2", 1000000},   {"0,00005", 0},     {"0,00015", 2},
    };
    for (const ParseCase &c : parses)
        EXPECT_EQ(rtl::StrToCurr(U(c.text)).raw(), c.raw) << c.text;
    // The decimal sign is the comma, so "1.5" is refused, and an empty text is not zero. The last
    // text is one unit above the largest value; only with a minus sign would it fit.
    for (const char *bad : {"abc", "1.5", "", "99999999999999999", "922337203685477,5808"})
        EXPECT_THROW(rtl::StrToCurr(U(bad)), rtl::EConvertError) << bad;
    EXPECT_EQ(rtl::StrToCurrDef(U("x"), Currency(1)), Currency(1));
    EXPECT_EQ(rtl::StrToCurrDef(U("2,5"), Currency(1)), Currency(2.5));
}

} // namespace
