/*
 * Checks the reading of dates, times and date-times from typed text. The two table tests send each
 * text through the Try form and then through the throwing form, which must agree on the value and
 * on the refusal. An invalid QDate or QTime in a table marks a text to be refused. One test
 * changes the shared regional settings under a SettingsGuard; the others rely on day/month/year
 * with '/', as set at start. The last test pins the wording of the errors.
 */
#include "exceptions.h"
#include "formatting.h"
#include "rtltest.h"

#include <gtest/gtest.h>

namespace {

struct DateCase
{
    const char *text;
    QDate expected; // invalid: the text is refused
};

TEST(StrToDate, DayMonthYearTexts)
{
    // "13/12" carries no year, so its expected date has to come from the clock. The two-digit rows
    // depend on the clock as well: in 2026 the window is 1976 to 2075, which makes 25 mean 2025
    // and 99 mean 1999.
    const int thisYear = QDate::currentDate().year();
    const DateCase cases[] = {
        {"13/12/2026", QDate(2026, 12, 13)},
        {" 1/2/2024 ", QDate(2024, 2, 1)},
        {"01 / 02 / 2024", QDate(2024, 2, 1)},
        {"13/12/2026/", QDate(2026, 12, 13)},
        {"29/02/2024", QDate(2024, 2, 29)},
        {"04/07/1850", QDate(1850, 7, 4)},
        {"01/01/0001", QDate(1, 1, 1)},
        {"30/12/1899", QDate(1899, 12, 30)},
        // Two-digit years: the 100 years from 50 years before the current one.
        {"01/02/25", QDate(2025, 2, 1)},
        {"01/02/99", QDate(1999, 2, 1)},
        {"13/12", QDate(thisYear, 12, 13)},
        {"29/02/2023", QDate()},
        {"31/04/2024", QDate()},
        {"13/13/2026", QDate()},
        {"0/12/2026", QDate()},
        {"13-12-2026", QDate()},
        {"13/12/2026 10:00", QDate()},
        {"13/12/20266", QDate()},
        {"13", QDate()},
        {"", QDate()},
        {"abc", QDate()},
    };
    for (const DateCase &c : cases) {
        QDate d;
        EXPECT_EQ(rtl::TryStrToDate(U(c.text), d), c.expected.isValid()) << c.text;
        if (c.expected.isValid()) {
            EXPECT_EQ(d, c.expected) << c.text;
            EXPECT_EQ(rtl::StrToDate(U(c.text)), c.expected) << c.text;
        } else {
            // No refused text may slip through as some other date: the throwing form raises, and
            // the Def form hands back the caller's date unchanged.
            EXPECT_THROW(rtl::StrToDate(U(c.text)), rtl::EConvertError) << c.text;
            EXPECT_EQ(rtl::StrToDateDef(U(c.text), QDate(2000, 1, 1)), QDate(2000, 1, 1)) << c.text;
        }
    }
}

TEST(StrToDate, OrderAndSeparatorFromTheRegionalSettings)
{
    // Has to stand before the first change. Its destructor puts the settings back when the test
    // ends, so later tests still read day first.
    SettingsGuard guard;
    rtl::TFormatSettings &fs = rtl::FormatSettings();
    fs.ShortDateFormat = U("MM/dd/yyyy");
    EXPECT_EQ(rtl::StrToDate(U("12/13/2026")), QDate(2026, 12, 13));
    // Two numbers take the current year, and the mask still decides which one is the month: here 2
    // February's number comes first, giving 1 February.
    EXPECT_EQ(rtl::StrToDate(U("2/1")), QDate(QDate::currentDate().year(), 2, 1));
    // 13 cannot be a month, and the reader does not swap day and month to rescue the text.
    EXPECT_THROW(rtl::StrToDate(U("13/12/2026")), rtl::EConvertError);
    fs.ShortDateFormat = U("yyyy-mm-dd");
    fs.DateSeparator = QLatin1Char('-');
    EXPECT_EQ(rtl::StrToDate(U("2026-12-13")), QDate(2026, 12, 13));
    EXPECT_EQ(rtl::StrToDate(U("26-12-13")), QDate(2026, 12, 13));
    // The new separator replaces '/' and is not accepted beside it.
    EXPECT_THROW(rtl::StrToDate(U("2026/12/13")), rtl::EConvertError);
    fs.ShortDateFormat = U("dd.mm.yyyy");
    fs.DateSeparator = QLatin1Char('.');
    EXPECT_EQ(rtl::StrToDate(U("13.12.2026")), QDate(2026, 12, 13));
}

// With an AM or PM mark, before or after the time, the hour must lie in 1 to 12: 12:00 AM is 0:00
// and 12 PM is 12:00, while 13:00 PM and 0:10 AM are refused. An hour alone is enough, but a
// trailing ':' is not.
TEST(StrToTime, TimeTexts)
{
    struct Case
    {
        const char *text;
        QTime expected;
    } cases[] = {
        {"10:30", QTime(10, 30)},
        {"10:30:15", QTime(10, 30, 15)},
        {" 7 ", QTime(7, 0)},
        {"23:59:59", QTime(23, 59, 59)},
        {"10:30:15,250", QTime(10, 30, 15, 250)},
        {"10:30 PM", QTime(22, 30)},
        {"pm 10:30", QTime(22, 30)},
        {"12:00 AM", QTime(0, 0)},
        {"12 PM", QTime(12, 0)},
        {"13:00 PM", QTime()},
        {"0:10 AM", QTime()},
        {"24:00", QTime()},
        {"10:60", QTime()},
        {"10:", QTime()},
        {"10.30", QTime()},
        {"", QTime()},
        {"a", QTime()},
    };
    for (const Case &c : cases) {
        QTime t;
        EXPECT_EQ(rtl::TryStrToTime(U(c.text), t), c.expected.isValid()) << c.text;
        if (c.expected.isValid()) {
            EXPECT_EQ(t, c.expected) << c.text;
            EXPECT_EQ(rtl::StrToTime(U(c.text)), c.expected) << c.text;
        } else {
            EXPECT_THROW(rtl::StrToTime(U(c.text)), rtl::EConvertError) << c.text;
        }
    }
}

TEST(StrToDateTime, DateTimeOrTimeAlone)
{
    EXPECT_EQ(rtl::StrToDateTime(U("13/12/2026 10:30:05")), QDateTime(QDate(2026, 12, 13), QTime(10, 30, 5)));
    // A date without a time means midnight, which is a valid time and not an empty one.
    EXPECT_EQ(rtl::StrToDateTime(U("13/12/2026")), QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    EXPECT_EQ(rtl::StrToDateTime(U("04/07/1850 23:00")), QDateTime(QDate(1850, 7, 4), QTime(23, 0)));
    // A time alone falls on date 0.
    EXPECT_EQ(rtl::StrToDateTime(U("10:30")), QDateTime(QDate(1899, 12, 30), QTime(10, 30)));
    // One bad part refuses the whole text; a good date does not save a bad time, nor the reverse.
    for (const char *bad : {"13/12/2026 25:00", "13/12/2026 x", "x", "", "31/02/2026 10:00"})
        EXPECT_THROW(rtl::StrToDateTime(U(bad)), rtl::EConvertError) << bad;
}

TEST(StrToDate, ErrorMessages)
{
    // The message quotes the text as typed and differs by kind of value. convertErrorOf gives an
    // empty string when nothing is raised, so a missing error fails here too.
    EXPECT_EQ(convertErrorOf([] { rtl::StrToDate(U("32/01/2024")); }), U("'32/01/2024' is not a valid date"));
    EXPECT_EQ(convertErrorOf([] { rtl::StrToTime(U("25:00")); }), U("'25:00' is not a valid time"));
    EXPECT_EQ(convertErrorOf([] { rtl::StrToDateTime(U("x")); }), U("'x' is not a valid date and time"));
}

} // namespace
