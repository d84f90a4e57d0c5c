/*
 * Checks the text FormatDateTime makes from a mask and a value, with Portuguese names and
 * separators by default. A table covers the mask letters, quoted text, early dates and the empty
 * value. The tests after it cover the QDate and QTime overloads, the shortcuts such as DateToStr,
 * and the regional settings, which are changed under a SettingsGuard so that the table's texts
 * stay true.
 */
#include "formatting.h"
#include "rtltest.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *mask;
    QDateTime value;
    const char *expected;
};

// Left-out time parts mean midnight, which is still a valid value, unlike the QDateTime() used for
// the empty date.
QDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0, int z = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, n, s, z));
}

TEST(FormatDateTime, MasksOfTheTable)
{
    // One-digit hour, minute and second show whether a mask pads them, and 45 ms tells "z" (45)
    // from "zzz" (045).
    const QDateTime sun = at(2026, 12, 13, 9, 5, 7, 45); // a Sunday
    // An AM/PM mark anywhere in the mask turns the hour to the 12-hour clock, so 21:30 under "hh"
    // is 09 and 0:15 is 12; the mark's letters follow the case in the mask, while "ampm" gives PM.
    // "c" leaves out the time when it is midnight, and an empty mask gives the same text as "c"
    // for the Sunday value. "yyy" widens to four digits and "y" to two.
    const Case cases[] = {
        {"dd/mm/yyyy", sun, "13/12/2026"},
        {"d/m/yy", at(2026, 3, 5), "5/3/26"},
        {"dd/MM/yyyy", at(2026, 3, 5), "05/03/2026"},
        {"y", at(2005, 1, 1), "05"},
        {"yyy", at(2005, 1, 1), "2005"},
        {"hh:nn:ss", sun, "09:05:07"},
        {"h:n:s", sun, "9:5:7"},
        {"hh:mm", sun, "09:05"}, // 'm' after an hour is minutes
        {"hh 'h' mm", sun, "09 h 05"},
        {"mm/yyyy", sun, "12/2026"}, // and a month elsewhere
        {"yyyymmdd", sun, "20261213"},
        {"yyyymmddhhnnss", sun, "20261213090507"},
        {"ddmmyy", sun, "131226"},
        {"ddd", sun, "dom"},
        {"dddd", sun, "domingo"},
        {"ddd", at(2026, 12, 12), "sáb"},
        {"dddd", at(2026, 12, 12), "sábado"},
        {"dddd", at(2026, 12, 14), "segunda-feira"},
        {"dddd", at(2026, 12, 15), "terça-feira"},
        {"mmm", sun, "dez"},
        {"mmmm", sun, "dezembro"},
        {"mmmm/yyyy", at(2024, 3, 1), "março/2024"},
        {"ddddd", sun, "13/12/2026"},
        {"dddddd", sun, "domingo, 13 de dezembro de 2026"},
        {"dd/mm/yy hh:nn:ss:zzz", sun, "13/12/26 09:05:07:045"},
        {"z", sun, "45"},
        {"hh:nn am/pm", at(2026, 1, 1, 21, 30), "09:30 pm"},
        {"h AM/PM", at(2026, 1, 1, 0, 15), "12 AM"},
        {"h a/p", at(2026, 1, 1, 13), "1 p"},
        {"hh ampm", at(2026, 1, 1, 13), "01 PM"},
        {"c", sun, "13/12/2026 09:05:07"},
        {"c", at(2026, 12, 13), "13/12/2026"},
        {"", sun, "13/12/2026 09:05:07"},
        {"t", sun, "09:05"},
        {"tt", sun, "09:05:07"},
        {"'Data:' dd", sun, "Data: 13"},
        {"\"hoje\" dd", sun, "hoje 13"},
        {"dd 'de' mmmm", sun, "13 de dezembro"},
        // Dates before 1900 and the first year.
        {"dd/mm/yyyy", at(1850, 7, 4), "04/07/1850"},
        {"dddd", at(1850, 7, 4), "quinta-feira"},
        {"dd/mm/yyyy", at(1, 1, 1), "01/01/0001"},
        {"dd/mm/yyyy", at(1899, 12, 29, 6), "29/12/1899"},
        // The empty date is date 0.
        {"dd/mm/yyyy", QDateTime(), "30/12/1899"},
        {"yyyymmdd", QDateTime(), "18991230"},
        {"dd/mm/yyyy hh:nn", QDateTime(), "30/12/1899 00:00"},
        {"dddd", QDateTime(), "sábado"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rtl::FormatDateTime(U(c.mask), c.value), U(c.expected))
            << "mask " << c.mask << " value " << c.value.toString(Qt::ISODateWithMs).toStdString();
}

// The missing half is filled in: a date gets midnight and a time gets 30/12/1899. Invalid values
// follow the same rule and do not give an empty text.
TEST(FormatDateTime, DateAndTimeOverloads)
{
    EXPECT_EQ(rtl::FormatDateTime(U("dd/mm/yyyy hh:nn"), QDate(2024, 2, 29)), U("29/02/2024 00:00"));
    EXPECT_EQ(rtl::FormatDateTime(U("dd/mm/yyyy"), QDate()), U("30/12/1899"));
    EXPECT_EQ(rtl::FormatDateTime(U("dd/mm/yyyy hh:nn"), QTime(10, 30)), U("30/12/1899 10:30"));
    EXPECT_EQ(rtl::FormatDateTime(U("hh:nn"), QTime()), U("00:00"));
}

TEST(FormatDateTime, ShortcutsToText)
{
    EXPECT_EQ(rtl::DateToStr(QDate(2024, 2, 29)), U("29/02/2024"));
    EXPECT_EQ(rtl::DateToStr(QDate()), U("30/12/1899"));
    EXPECT_EQ(rtl::TimeToStr(QTime(7, 8, 9)), U("07:08:09"));
    EXPECT_EQ(rtl::DateTimeToStr(at(2024, 2, 29, 7, 8, 9)), U("29/02/2024 07:08:09"));
    // Midnight drops the time part, as with the "c" mask, so a date-time without hours reads as a
    // plain date.
    EXPECT_EQ(rtl::DateTimeToStr(at(2024, 2, 29)), U("29/02/2024"));
}

TEST(FormatDateTime, FollowsTheRegionalSettings)
{
    SettingsGuard guard;
    rtl::TFormatSettings &fs = rtl::FormatSettings();
    fs.DateSeparator = QLatin1Char('-');
    fs.TimeSeparator = QLatin1Char('.');
    // "ddddd" expands to this format, and the '/' in it is then replaced by the date separator,
    // which is why the text below has '-'.
    fs.ShortDateFormat = U("yyyy/mm/dd");
    // The array counts from 0, so index 11 is the twelfth month.
    fs.LongMonthNames[11] = U("December");
    const QDateTime v = at(2026, 12, 13, 9, 5, 7);
    // '/' and ':' in a mask stand for the regional separators and are not copied as they are.
    EXPECT_EQ(rtl::FormatDateTime(U("dd/mm/yyyy hh:nn"), v), U("13-12-2026 09.05"));
    EXPECT_EQ(rtl::FormatDateTime(U("ddddd"), v), U("2026-12-13"));
    EXPECT_EQ(rtl::FormatDateTime(U("mmmm"), v), U("December"));
}

} // namespace
