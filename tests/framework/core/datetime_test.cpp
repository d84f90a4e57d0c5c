/*
 * Pins the calendar and time-span helpers with tables of inputs and expected results, looped over
 * one row at a time. CalculaPascoa gives the Easter date from which the movable holidays of
 * FeriadosMoveis are counted, and IsFeriado is checked against those same dates as well as fixed
 * ones. The last two tests cover spans: MesesEntre as a fraction of months, TempoDecorrido as
 * text. No state is shared between tests, and failures print the input that caused them.
 */
#include "testutil.h"
#include "vx_datetime.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTimeTest, CalculaPascoa)
{
    // The rows include the calendar's edges: 25 April is the latest possible Easter (1943, 2038).
    // In 1954, 1981 and 2049 Gauss's simple formula lands a week late unless its exceptions are
    // applied.
    const QDate cases[] = {
        QDate(1900, 4, 15), QDate(1913, 3, 23), QDate(1943, 4, 25), QDate(1954, 4, 18), QDate(1981, 4, 19),
        QDate(2000, 4, 23), QDate(2019, 4, 21), QDate(2024, 3, 31), QDate(2025, 4, 20), QDate(2038, 4, 25),
        QDate(2046, 3, 25), QDate(2049, 4, 18), QDate(2062, 3, 26), QDate(2099, 4, 12),
    };
    for (const QDate &d : cases)
        EXPECT_EQ(CalculaPascoa(d.year()), d) << d.year();
}

TEST(DateTimeTest, FeriadosMoveis)
{
    struct Case
    {
        int kind;
        QDate date;
        QDate expected;
    };
    // Only the year of the date counts, so a July date still yields February's Carnival. Kind 1 is
    // Easter minus 47 days, 2 minus 2, 3 Easter itself and 4 plus 60: 31 March 2024 gives 13
    // February and 30 May. The unknown kinds 0 and 99 fall back to Easter.
    const Case cases[] = {
        {1, QDate(2024, 7, 1), QDate(2024, 2, 13)}, // Carnival reaches back over 29 February
        {2, QDate(2024, 7, 1), QDate(2024, 3, 29)},    {3, QDate(2024, 7, 1), QDate(2024, 3, 31)},
        {4, QDate(2024, 7, 1), QDate(2024, 5, 30)},    {0, QDate(2024, 1, 1), QDate(2024, 3, 31)},
        {99, QDate(2024, 12, 31), QDate(2024, 3, 31)}, {1, QDate(2025, 1, 1), QDate(2025, 3, 4)},
        {1, QDate(2023, 1, 1), QDate(2023, 2, 21)},    {4, QDate(2038, 1, 1), QDate(2038, 6, 24)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FeriadosMoveis(c.kind, c.date), c.expected) << c.kind << " " << c.date.year();
}

TEST(DateTimeTest, IsFeriado)
{
    struct Case
    {
        QDateTime moment;
        bool holiday;
        const char *name;
    };
    // Movable holidays match at exactly midnight, while fixed ones match at any hour. The movable
    // name wins when both fall together: 21 April 2019 is "Páscoa" at 0:00 but "Tiradentes" at
    // 8:00.
    const Case cases[] = {
        {QDateTime(QDate(2000, 4, 21), QTime(0, 0)), true, "Sexta-Feira Santa"}, // also Tiradentes
        {QDateTime(QDate(2026, 12, 25), QTime(15, 0)), true, "Natal"},
        {QDateTime(QDate(2024, 3, 31), QTime(10, 0)), false, ""},
        {QDateTime(QDate(2024, 3, 31), QTime(0, 0)), true, "Páscoa"},
        {QDateTime(QDate(2019, 4, 21), QTime(0, 0)), true, "Páscoa"},
        {QDateTime(QDate(2019, 4, 21), QTime(8, 0)), true, "Tiradentes"},
        {QDateTime(QDate(2024, 2, 13), QTime(0, 0)), true, "Carnaval"},
        {QDateTime(QDate(2024, 2, 13), QTime(0, 0, 0, 1)), false, ""},
        {QDateTime(QDate(2024, 5, 30), QTime(0, 0)), true, "Corpus Crist"},
        {QDateTime(QDate(2024, 1, 1), QTime(23, 59)), true, "Confraternização Universal"},
        {QDateTime(QDate(2024, 9, 7), QTime(0, 0)), true, "Independência do Brasil"},
        {QDateTime(QDate(2024, 10, 12), QTime(0, 0)), true, "Nossa Senhora Aparecida"},
        {QDateTime(QDate(2024, 11, 2), QTime(0, 0)), true, "Finados"},
        {QDateTime(QDate(2024, 11, 15), QTime(0, 0)), true, "Proclamação da República"},
        {QDateTime(QDate(2024, 5, 1), QTime(0, 0)), true, "Dia do Trabalho"},
        {QDateTime(QDate(2024, 7, 10), QTime(0, 0)), false, ""},
        {QDateTime(), false, ""},
    };
    for (const Case &c : cases) {
        // A leftover name shows that a negative answer also empties the output string.
        QString name = QStringLiteral("old");
        EXPECT_EQ(IsFeriado(c.moment, name), c.holiday) << c.moment.toString().toStdString();
        EXPECT_EQ(name, u(c.name)) << c.moment.toString().toStdString();
    }
    QString name;
    EXPECT_TRUE(IsFeriado(QDate(2024, 3, 29), name));
    EXPECT_EQ(name, u("Sexta-Feira Santa"));
}

TEST(DateTimeTest, MesesEntre)
{
    constexpr double ms = 1.0 / 86400000; // one millisecond in days
    const auto at = [](int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
    struct Case
    {
        QDateTime start;
        QDateTime end;
        double expected;
    };
    // A stretch that runs to the end of its month stops at the last millisecond, so it loses 1 ms,
    // while a stretch ending inside a month loses nothing. From 15 January 12:00 to 10 February
    // that is 16.5 days less 1 ms over 31, plus 9 over 29. An end before the start gives 0.
    const Case cases[] = {
        {at(2024, 2, 1), at(2024, 1, 1), 0},
        {at(2024, 1, 1), at(2024, 1, 1), 0},
        {at(2024, 1, 1), at(2024, 2, 1), (31 - ms) / 31},
        {at(2024, 1, 1), at(2024, 1, 16), 15.0 / 31},
        // leap years: February has 29 days in 2024 and 2000, 28 in 2023 and 1900
        {at(2024, 2, 1), at(2024, 2, 15), 14.0 / 29},
        {at(2023, 2, 1), at(2023, 2, 15), 14.0 / 28},
        {at(2000, 2, 1), at(2000, 2, 15), 14.0 / 29},
        {at(1900, 2, 1), at(1900, 2, 15), 14.0 / 28},
        {at(2024, 2, 1), at(2024, 3, 1), (29 - ms) / 29},
        {at(2024, 2, 29), at(2024, 3, 1), (1 - ms) / 29},
        // partial months at both ends
        {at(2024, 1, 15, 12), at(2024, 2, 10), (16.5 - ms) / 31 + 9.0 / 29},
        {at(2023, 1, 1), at(2024, 1, 1), 12 - ms / 31 * 7 - ms / 30 * 4 - ms / 28},
    };
    // One millisecond is about 4e-10 of a month, so this tolerance still notices when it is
    // missing.
    for (const Case &c : cases)
        EXPECT_NEAR(MesesEntre(c.start, c.end), c.expected, 1e-12)
            << c.start.toString().toStdString() << " " << c.end.toString().toStdString();
    EXPECT_LT(MesesEntre(at(2024, 1, 1), at(2024, 2, 1)), 1.0);
}

TEST(DateTimeTest, TempoDecorrido)
{
    struct Case
    {
        double span;
        const char *expected;
    };
    // The span is in days. Zero parts are left out except the seconds, the sign is dropped, and
    // rounding carries upwards: 0.9999999999 becomes a full day, not 23 hours and 60 seconds.
    const Case cases[] = {
        {0, "0 seg."},
        {1 + 2.0 / 24 + 3.0 / 1440 + 4.0 / 86400, "1 dia(s), 2 hora(s), 3 min., 4 seg."},
        {3.0 / 24, "3 hora(s), 0 seg."},
        {2, "2 dia(s), 0 seg."},
        {90.0 / 86400, "1 min., 30 seg."},
        {1 + 5.0 / 86400, "1 dia(s), 5 seg."},
        {0.9999999999, "1 dia(s), 0 seg."},
        {-90.0 / 86400, "1 min., 30 seg."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TempoDecorrido(c.span), u(c.expected)) << c.span;
}

} // namespace
