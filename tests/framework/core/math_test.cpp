/*
 * Tests the rounding, quantity text and interest functions of vx_math.h against results known
 * beforehand. MathTest sets a decimal comma and a thousands point in rtl::FormatSettings(), which
 * the whole process shares, and puts the old settings back afterwards. ConverteQtde reads and
 * writes its numbers by those settings, while the other functions are compared as values, exactly
 * or within a small tolerance.
 */
#include "vx_math.h"

#include "platform/rtl/rtl.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

class MathTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A copy by value, taken before the first change; a reference would follow the changes and
        // leave TearDown nothing to restore.
        m_saved = rtl::FormatSettings();
        rtl::FormatSettings().DecimalSeparator = QLatin1Char(',');
        rtl::FormatSettings().ThousandSeparator = QLatin1Char('.');
    }
    void TearDown() override { rtl::FormatSettings() = m_saved; }

  private:
    rtl::TFormatSettings m_saved;
};

TEST_F(MathTest, Arredondar)
{
    struct Case
    {
        double value;
        int decimals;
        double expected;
    };
    // In binary 1.005 * 100 comes to 100.49999999999999, which simple rounding would take down to
    // 1.00; the result wanted is 1.01, as on paper.
    const Case cases[] = {
        // halves hidden by the binary representation are halves again
        {2.675, 2, 2.68},
        {-2.675, 2, -2.68},
        {1.005, 2, 1.01},
        {-1.005, 2, -1.01},
        {0.285, 2, 0.29},
        {1.115, 2, 1.12},
        {0.125, 2, 0.13},
        {8.345, 2, 8.35},
        // halves away from zero, not to even
        {2.5, 0, 3},
        {3.5, 0, 4},
        {-2.5, 0, -3},
        {-0.5, 0, -1},
        {0.5, 0, 1},
        // below the half stays below, at 15 significant digits too
        {2.4999, 0, 2},
        {2.67499999999999, 2, 2.67},
        {-0.4999999, 0, 0},
        // negative decimals round to tens, hundreds...
        {1234.5678, -2, 1200},
        {1250, -2, 1300},
        {-1250, -2, -1300},
        {5, -1, 10},
        {1234.5678, 3, 1234.568},
        {0, 2, 0},
        {10, 2, 10},
        {0.0000049, 5, 0},
        {0.000005, 5, 0.00001},
        {123456789.125, 2, 123456789.13},
        {99999999999.995, 2, 100000000000},
    };
    // EXPECT_EQ asks for the very double the literal gives. A negative zero still equals 0, so the
    // sign is not checked where -0.4999999 rounds to nothing.
    for (const Case &c : cases)
        EXPECT_EQ(Arredondar(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
}

TEST_F(MathTest, ArredondarOfNonFiniteValues)
{
    EXPECT_TRUE(std::isnan(Arredondar(std::nan(""), 2)));
    EXPECT_EQ(Arredondar(INFINITY, 2), INFINITY);
    EXPECT_DOUBLE_EQ(Arredondar(1e300, 2), 1e300);
}

TEST_F(MathTest, ConverteQtde)
{
    struct Case
    {
        const char *text;
        // When set, larger numbers keep fewer decimals: 2,345 KG becomes 2,35, 12,34 L becomes
        // 12,3 and 75,5 KG becomes 76. Rounding comes before the choice of unit, so 999,6 MG turns
        // into 1000 MG and is shown as 1 G.
        bool round;
        double factor;
        const char *expected;
    };
    // From 1000 up a quantity moves to the larger unit and below 1 to the smaller, where there is
    // one: 1500 G gives 1,500 KG and 0,5 G gives 500 MG, but 0,1234 ML stays in ML with one
    // decimal.
    const Case cases[] = {
        {"500 MG", false, 1, "500 MG"},
        {"1500 G", false, 1, "1,500 KG"},
        {"0,25 L", false, 1, "250 ML"},
        {"1,5 kg", false, 1, "1,500 KG"},
        {"2 Litros", false, 1, "2,000 L"},
        {"250 g", false, 3, "750 G"},
        {"0,5 G", false, 1, "500 MG"},
        {"0,1234 ML", false, 1, "0,1 ML"},
        {"1,23456 G", false, 1, "1,235 G"},
        {"1234,5678 KG", false, 1, "1234,568 KG"},
        {"5 UN", false, 2, "10 UN"},
        {"2,5 un", true, 1, "2,5 UN"},
        {"3 metros", false, 1, "3 M"},
        {"7", false, 1, "7 "},
        {"", false, 1, ""},
        {"   ", false, 1, ""},
        // rounded display
        {"2,345 KG", true, 1, "2,350 KG"},
        {"12,34 L", true, 1, "12,300 L"},
        {"75,5 KG", true, 1, "76,000 KG"},
        {"49,96 KG", true, 1, "50,000 KG"},
        {"999,6 MG", true, 1, "1 G"},
        {"999,6 ML", true, 1, "1 L"},
        {"999,6 G", true, 1, "1 KG"},
        {"12,5 MG", true, 1, "13 MG"},
        {"12,5 G", true, 1, "13 G"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConverteQtde(QString::fromUtf8(c.text), QStringLiteral("X"), c.round, c.factor),
                  QString::fromUtf8(c.expected))
            << c.text << " round " << c.round << " factor " << c.factor;
}

TEST_F(MathTest, ConverteQtdeRejectsAnUnreadableNumber)
{
    try {
        // With a decimal comma set, 1.5 is no number. The message is compared too, so the
        // exception is caught by hand, and FAIL covers the case where none comes.
        ConverteQtde(QStringLiteral("1.5 kg"), QStringLiteral("FARINHA"), false, 1);
        FAIL() << "no exception";
    } catch (const rtl::EConvertError &e) {
        EXPECT_EQ(e.message(),
                  QString::fromUtf8("1.5 não é um valor válido para a quantidade !\r"
                                    "A quantidade por extenso do produto FARINHA não é válida !"));
    }
    EXPECT_THROW(ConverteQtde(QStringLiteral("KG"), QStringLiteral("X"), false, 1), rtl::EConvertError);
    // under a point as decimal separator the same text reads
    rtl::FormatSettings().DecimalSeparator = QLatin1Char('.');
    rtl::FormatSettings().ThousandSeparator = QLatin1Char(',');
    EXPECT_EQ(ConverteQtde(QStringLiteral("1.5 kg"), QStringLiteral("FARINHA"), false, 1),
              QStringLiteral("1.500 KG"));
}

TEST_F(MathTest, JurosComposto)
{
    const rtl::Currency mil(1000.0);
    // a whole month counts as just under one month
    EXPECT_EQ(JurosComposto(mil, 0.02, QDate(2024, 1, 1), QDate(2024, 2, 1)), rtl::Currency(20.0));
    // 15 of January's 31 days: 1000 * (1.02^(15/31) - 1) = 9.628. Only the interest is returned,
    // without the principal.
    EXPECT_EQ(JurosComposto(mil, 0.02, QDate(2024, 1, 1), QDate(2024, 1, 16)), rtl::Currency(9.628));
    EXPECT_EQ(JurosComposto(mil, 0.02, QDate(2024, 1, 1), QDate(2024, 1, 1)), rtl::Currency());
    EXPECT_EQ(JurosComposto(mil, 0.02, QDate(2024, 2, 1), QDate(2024, 1, 1)), rtl::Currency());
    EXPECT_EQ(JurosComposto(rtl::Currency(), 0.02, QDate(2024, 1, 1), QDate(2024, 6, 1)), rtl::Currency());
    // a year at 1 % a month: twelve months less a millisecond each
    const rtl::Currency ano = JurosComposto(mil, 0.01, QDate(2023, 1, 1), QDate(2024, 1, 1));
    EXPECT_NEAR(ano.toDouble(), 126.8250, 0.0001);
}

TEST_F(MathTest, Mult5)
{
    struct Case
    {
        double value;
        double expected;
    };
    // Rounds up to the next 0.05, towards plus infinity: 10.123 gives 10.15 but -10.123 gives
    // -10.10. A value already on a step has to stay there, although 0.05 has no exact binary form.
    const Case cases[] = {
        {10.123, 10.15}, {10.10, 10.10}, {10.951, 11.00},  {10.05, 10.05}, {10.0, 10.0},   {0.001, 0.05},
        {10.999, 11.0},  {0, 0},         {-10.123, -10.1}, {-0.04, 0},     {99.95, 99.95},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Mult5(c.value), c.expected) << c.value;
}

} // namespace
