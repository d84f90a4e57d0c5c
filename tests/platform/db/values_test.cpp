// Exact decimals, value conversions and the :NAME parameter parser.
#include "platform/db/dbvalue.h"
#include "platform/db/sqlcursor.h"

#include <gtest/gtest.h>

using namespace vxdb;

TEST(DbValues, ScaledTextRoundTrip)
{
    // The scale counts the digits after the comma, so "123,4500" is 1234500 at scale 4 and its
    // trailing zeros survive the way back.
    struct Case
    {
        const char *text;
        int64_t value;
        int scale;
        const char *back;
    } cases[] = {
        {"0", 0, 0, "0"},
        {"-0,5", -5, 1, "-0,5"},
        {"123,4500", 1234500, 4, "123,4500"},
        {"9999999999999999,99", 999999999999999999LL, 2, "9999999999999999,99"},
        {"-99999999999,9999", -999999999999999LL, 4, "-99999999999,9999"},
        {"0,01", 1, 2, "0,01"},
    };
    for (const Case &c : cases) {
        ScaledInt s;
        // A failed parse ends the test here, because s would hold nothing worth comparing
        // afterwards.
        ASSERT_TRUE(parseScaled(QString::fromUtf8(c.text), QLatin1Char(','), s)) << c.text;
        EXPECT_EQ(s.value, c.value) << c.text;
        EXPECT_EQ(s.scale, c.scale) << c.text;
        EXPECT_EQ(scaledToString(s, QLatin1Char(',')), QString::fromUtf8(c.back));
    }
    ScaledInt s;
    // "1.5" fails because the separator passed in is a comma, and the twenty nines because they
    // exceed the int64 range.
    for (const char *bad : {"", "-", "1,2,3", "1.5", "abc", "99999999999999999999"})
        EXPECT_FALSE(parseScaled(QString::fromUtf8(bad), QLatin1Char(','), s)) << bad;
}

TEST(DbValues, RescaleRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(rescale({12345, 4}, 2).value, 123);   // 1.2345 -> 1.23
    EXPECT_EQ(rescale({12350, 4}, 2).value, 124);   // 1.2350 -> 1.24
    EXPECT_EQ(rescale({-12350, 4}, 2).value, -124); // away from zero
    // Raising the scale multiplies: 5 at scale 0 becomes 5 * 10^4.
    EXPECT_EQ(rescale({5, 0}, 4).value, 50000);
    // The product would be about a thousand times INT64_MAX, so an exception is expected instead
    // of a wrapped value.
    EXPECT_THROW(rescale({INT64_MAX / 10, 0}, 4), EDatabaseError);
}

TEST(DbValues, ConversionsBetweenKinds)
{
    EXPECT_EQ(valueToScaled(Value{1.005}, 2).value, 101); // decimal half, not binary 1.00499..
    EXPECT_EQ(valueToScaled(Value{QStringLiteral("12,5")}, 4).value, 125000);
    // raw() counts ten-thousandths: 1999 at scale 2 is 19.99, hence 199900.
    EXPECT_EQ(valueToCurrency(Value{ScaledInt{1999, 2}}).raw(), 199900);
    // 25 at scale 1 is 2.5, and the half goes up to 3.
    EXPECT_EQ(valueToInt64(Value{ScaledInt{25, 1}}), 3);
    EXPECT_DOUBLE_EQ(valueToDouble(Value{ScaledInt{-125, 2}}), -1.25);
    // 1.2500 loses its trailing zeros here, whereas scaledToString keeps them.
    EXPECT_EQ(valueToString(Value{ScaledInt{12500, 4}}), QStringLiteral("1,25"));
    // QString compares null and empty as equal, so this accepts either.
    EXPECT_EQ(valueToString(Value{}), QString());
    EXPECT_THROW(valueToInt64(Value{QStringLiteral("abc")}), rtl::EConvertError);
    EXPECT_EQ(valueToDate(Value{QDateTime(QDate(2024, 2, 29), QTime(10, 0))}), QDate(2024, 2, 29));
}

TEST(DbValues, ParametersOutsideQuotesAndComments)
{
    struct Case
    {
        const char *sql;
        const char *converted;
        // Names come in order of appearance, upper-cased and with repeats kept, one for each
        // question mark: ":a" and ":A" give "A,A".
        const char *names;
    } cases[] = {
        {"UPDATE T SET A = :A WHERE K = :OLD_K", "UPDATE T SET A = ? WHERE K = ?", "A,OLD_K"},
        {"SELECT ':X', \":Y\" FROM T WHERE A = :a AND B = :A",
         "SELECT ':X', \":Y\" FROM T WHERE A = ? AND B = ?", "A,A"},
        {"SELECT 1 -- :NOT\nFROM T /* :NOR */ WHERE X=:P_1", "SELECT 1 -- :NOT\nFROM T /* :NOR */ WHERE X=?",
         "P_1"},
        {"SELECT 'it''s :no' FROM T", "SELECT 'it''s :no' FROM T", ""},
        {"SELECT A FROM T WHERE B = :1", "SELECT A FROM T WHERE B = :1", ""},
    };
    for (const Case &c : cases) {
        QStringList names;
        EXPECT_EQ(convertParams(QString::fromUtf8(c.sql), names), QString::fromUtf8(c.converted));
        EXPECT_EQ(names.join(QLatin1Char(',')), QString::fromUtf8(c.names)) << c.sql;
    }
}
