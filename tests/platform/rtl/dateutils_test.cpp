/*
 * Checks date and time encoding, calendar arithmetic and the conversion to serial numbers, which
 * count days from 30/12/1899. An invalid QDate is the empty date, and the arithmetic treats it as
 * day 0, so it can be stepped, compared and decoded like 30/12/1899. Expected values are literals,
 * so the results depend neither on the clock nor on the regional settings.
 */
#include "dateutils.h"
#include "exceptions.h"
#include "rtltest.h"

#include <gtest/gtest.h>

namespace {

TEST(DateUtils, EncodeAndDecodeDate)
{
    EXPECT_EQ(rtl::EncodeDate(2024, 2, 29), QDate(2024, 2, 29));
    EXPECT_EQ(rtl::EncodeDate(1850, 7, 4), QDate(1850, 7, 4));
    EXPECT_EQ(rtl::EncodeDate(1, 1, 1), QDate(1, 1, 1));
    EXPECT_EQ(rtl::EncodeDate(9999, 12, 31), QDate(9999, 12, 31));
    // Years run from 1 to 9999, and each row breaks one limit: 1900 is no leap year, April has 30
    // days, and month 0 or day 0 is not wrapped into the previous one.
    const int bad[][3] = {{2023, 2, 29}, {1900, 2, 29}, {0, 1, 1},    {10000, 1, 1}, {2024, 0, 1},
                          {2024, 13, 1}, {2024, 4, 31}, {2024, 1, 0}, {-5, 1, 1}};
    for (const auto &b : bad) {
        QDate d;
        EXPECT_FALSE(rtl::TryEncodeDate(b[0], b[1], b[2], d)) << b[0] << "-" << b[1] << "-" << b[2];
        EXPECT_THROW(rtl::EncodeDate(b[0], b[1], b[2]), rtl::EConvertError);
    }
    int y, m, d;
    rtl::DecodeDate(QDate(1850, 7, 4), y, m, d);
    // The extra parentheses are needed: the preprocessor does not group by braces, so the commas
    // inside them would split the macro's arguments.
    EXPECT_EQ((std::array{y, m, d}), (std::array{1850, 7, 4}));
    rtl::DecodeDate(rtl::EmptyDate(), y, m, d); // date 0
    EXPECT_EQ((std::array{y, m, d}), (std::array{1899, 12, 30}));
}

TEST(DateUtils, EncodeAndDecodeTime)
{
    EXPECT_EQ(rtl::EncodeTime(23, 59, 59, 999), QTime(23, 59, 59, 999));
    // The first element names the type and the others take it from there, so it must stay spelled
    // out. Each row puts one field just outside its range.
    for (const auto &b :
         {std::array{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}})
        EXPECT_THROW(rtl::EncodeTime(b[0], b[1], b[2], b[3]), rtl::EConvertError);
    int h, n, s, z;
    rtl::DecodeTime(QTime(7, 8, 9, 10), h, n, s, z);
    EXPECT_EQ((std::array{h, n, s, z}), (std::array{7, 8, 9, 10}));
    // An invalid time decodes as midnight, so callers get zeros and not Qt's -1.
    rtl::DecodeTime(QTime(), h, n, s, z);
    EXPECT_EQ((std::array{h, n, s, z}), (std::array{0, 0, 0, 0}));
}

// The day is kept unless the target month is shorter, and then its last day is taken: 31/01/2024
// plus 1 gives 29/02/2024. Minus 25 months from 10/01/2024 goes two years and one month back, to
// 10/12/2021. An empty date moves from 30/12/1899, so plus 1 gives 30/01/1900.
TEST(DateUtils, IncMonthClampsToTheMonthEnd)
{
    struct Case
    {
        QDate from;
        int months;
        QDate expected;
    } cases[] = {
        {QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},
        {QDate(2023, 1, 31), 1, QDate(2023, 2, 28)},
        {QDate(2024, 3, 31), -1, QDate(2024, 2, 29)},
        {QDate(2024, 3, 31), 1, QDate(2024, 4, 30)},
        {QDate(2024, 12, 15), 1, QDate(2025, 1, 15)},
        {QDate(2024, 1, 15), -1, QDate(2023, 12, 15)},
        {QDate(2024, 5, 31), 12, QDate(2025, 5, 31)},
        {QDate(2024, 2, 29), 12, QDate(2025, 2, 28)},
        {QDate(2024, 1, 10), -25, QDate(2021, 12, 10)},
        {QDate(2024, 1, 10), 0, QDate(2024, 1, 10)},
        {QDate(1900, 1, 31), 1, QDate(1900, 2, 28)},
        {QDate(2000, 1, 31), 1, QDate(2000, 2, 29)},
        {QDate(1850, 1, 31), 1, QDate(1850, 2, 28)},
        {QDate(), 1, QDate(1900, 1, 30)},
        {QDate(), -1, QDate(1899, 11, 30)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rtl::IncMonth(c.from, c.months), c.expected)
            << c.from.toString(Qt::ISODate).toStdString() << " + " << c.months;
    // Without a count the step is one month.
    EXPECT_EQ(rtl::IncMonth(QDate(2024, 1, 31)), QDate(2024, 2, 29));
}

// Sunday is 1 and Saturday 7, unlike QDate::dayOfWeek, where Monday is 1 and Sunday 7; the two
// numbers must not be mixed. The empty date gives 7 because 30/12/1899 was a Saturday.
TEST(DateUtils, DayOfWeekStartsOnSunday)
{
    struct Case
    {
        QDate date;
        int expected;
    } cases[] = {
        {QDate(2026, 12, 13), 1},
        {QDate(2026, 12, 14), 2},
        {QDate(2026, 12, 18), 6},
        {QDate(2026, 12, 12), 7},
        {QDate(1850, 7, 4), 5},
        {QDate(1899, 12, 30), 7},
        {QDate(), 7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rtl::DayOfWeek(c.date), c.expected) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(DateUtils, CalendarHelpers)
{
    EXPECT_FALSE(rtl::IsLeapYear(1900));
    EXPECT_TRUE(rtl::IsLeapYear(2000));
    EXPECT_TRUE(rtl::IsLeapYear(2024));
    EXPECT_FALSE(rtl::IsLeapYear(2023));
    EXPECT_EQ(rtl::DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(rtl::DaysInAMonth(1900, 2), 28);
    EXPECT_EQ(rtl::DaysInAMonth(2024, 4), 30);
    EXPECT_EQ(rtl::DaysInAMonth(2024, 12), 31);
    // The distance has no sign: both orders give 29, the length of February 2024.
    EXPECT_EQ(rtl::DaysBetween(QDate(2024, 3, 1), QDate(2024, 2, 1)), 29);
    EXPECT_EQ(rtl::DaysBetween(QDate(2024, 2, 1), QDate(2024, 3, 1)), 29);
    // The empty date takes part as 30/12/1899, two days before 01/01/1900.
    EXPECT_EQ(rtl::DaysBetween(QDate(), QDate(1900, 1, 1)), 2);
    EXPECT_EQ(rtl::IncDay(QDate(2024, 2, 28)), QDate(2024, 2, 29));
    EXPECT_EQ(rtl::IncDay(QDate(2024, 3, 1), -1), QDate(2024, 2, 29));
    EXPECT_EQ(rtl::IncDay(QDate(), 2), QDate(1900, 1, 1));
    EXPECT_EQ(rtl::StartOfTheMonth(QDate(2024, 2, 17)), QDate(2024, 2, 1));
    EXPECT_EQ(rtl::EndOfTheMonth(QDate(2024, 2, 17)), QDate(2024, 2, 29));
    EXPECT_EQ(rtl::EndOfTheMonth(QDate(1850, 2, 3)), QDate(1850, 2, 28));
}

TEST(DateUtils, EmptyDate)
{
    EXPECT_FALSE(rtl::EmptyDate().isValid());
    EXPECT_TRUE(rtl::IsEmptyDate(QDate()));
    EXPECT_TRUE(rtl::IsEmptyDate(QDate(1899, 12, 30))); // date 0 itself
    // The neighbour of day 0 is a real date, and so are dates before it, whose serials are
    // negative.
    EXPECT_FALSE(rtl::IsEmptyDate(QDate(1899, 12, 31)));
    EXPECT_FALSE(rtl::IsEmptyDate(QDate(1850, 7, 4)));
}

TEST(DateUtils, SerialDates)
{
    struct Case
    {
        QDate date;
        double serial;
    } cases[] = {
        {QDate(1900, 1, 1), 2},
        {QDate(2026, 12, 13), 46369},
        {QDate(1899, 12, 29), -1},
        {QDate(1850, 7, 4), -18076},
    };
    for (const Case &c : cases) {
        // Exact comparison of doubles is fine here, as whole day counts of this size have no
        // rounding error.
        EXPECT_EQ(rtl::DateToSerial(c.date), c.serial);
        EXPECT_EQ(rtl::SerialToDate(c.serial), c.date);
        // The time part is cut towards zero, so it is added with the sign of the day: -1.75 still
        // belongs to 29/12/1899, where rounding down would give the day before.
        EXPECT_EQ(rtl::SerialToDate(c.serial + (c.serial < 0 ? -0.75 : 0.75)), c.date);
    }
    EXPECT_EQ(rtl::DateToSerial(QDate()), 0);
    EXPECT_FALSE(rtl::SerialToDate(0).isValid());
    // Read as a date alone, any serial whose whole part is 0 is tested as empty, although 0.5 read
    // as a date-time below is noon of 30/12/1899.
    EXPECT_FALSE(rtl::SerialToDate(0.5).isValid());

    // Before day 0 the fraction still counts hours forward from midnight but carries the minus
    // sign: day -1 at 6:00 is -1.25, not -1 + 0.25 = -0.75.
    const QDateTime before(QDate(1899, 12, 29), QTime(6, 0));
    EXPECT_DOUBLE_EQ(rtl::DateTimeToSerial(before), -1.25);
    EXPECT_EQ(rtl::SerialToDateTime(-1.25), before);
    EXPECT_DOUBLE_EQ(rtl::DateTimeToSerial(QDateTime(QDate(2026, 12, 13), QTime(12, 0))), 46369.5);
    EXPECT_EQ(rtl::SerialToDateTime(46369.5), QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
    EXPECT_EQ(rtl::SerialToDateTime(0.5), QDateTime(QDate(1899, 12, 30), QTime(12, 0)));
    // Exactly 0 reads back as the empty value and not as midnight of 30/12/1899.
    EXPECT_FALSE(rtl::SerialToDateTime(0).isValid());
    EXPECT_DOUBLE_EQ(rtl::DateTimeToSerial(QDateTime()), 0);
    // A fraction a hair below midnight rounds to the next day, not to 24:00.
    EXPECT_EQ(rtl::SerialToDateTime(2.9999999999), QDateTime(QDate(1900, 1, 2), QTime(0, 0)));
    // The last millisecond of a day must survive the round trip. The serial above lay about 0.009
    // ms short of midnight and was rounded up; this one is a full millisecond short and must not
    // be.
    const QDateTime t(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    EXPECT_EQ(rtl::SerialToDateTime(rtl::DateTimeToSerial(t)), t);
}

} // namespace
