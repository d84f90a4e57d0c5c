// Date arithmetic. The empty date stands for the classic date 0, 30/12/1899:
// decoding it, or computing from it, works on that day, as the business code
// written against serial dates expects; a result equal to that day is a valid
// QDate that IsEmptyDate also recognises.
#include "dateutils.h"

#include "exceptions.h"
#include "rtlmath.h"

#include <QMutex>
#include <atomic>
#include <cmath>

namespace rtl {
namespace {

// The flag is atomic, so Date, Time and Now can test it without the mutex, which guards only the
// stored moment and is taken only while a fixed clock is set.
std::atomic<bool> g_relogioFixo{false};
QMutex g_relogioMutex;
QDateTime g_relogio;

QDateTime relogioFixo()
{
    QMutexLocker trava(&g_relogioMutex);
    return g_relogio;
}

const QDate &dateZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

// Date routines below pass their input through here, so an invalid QDate computes as 30/12/1899
// instead of spreading invalid results.
QDate orZero(const QDate &d)
{
    return d.isValid() ? d : dateZero();
}

constexpr double kMsPerDay = 86400000.0;

} // namespace

bool TryEncodeDate(int year, int month, int day, QDate &out)
{
    // On failure out keeps the value the caller gave it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    out = QDate(year, month, day);
    return true;
}

QDate EncodeDate(int year, int month, int day)
{
    QDate d;
    if (!TryEncodeDate(year, month, day, d))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return d;
}

void DecodeDate(const QDate &d, int &year, int &month, int &day)
{
    orZero(d).getDate(&year, &month, &day);
}

QTime EncodeTime(int hour, int min, int sec, int msec)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return QTime(hour, min, sec, msec);
}

void DecodeTime(const QTime &t, int &hour, int &min, int &sec, int &msec)
{
    const QTime v = t.isValid() ? t : QTime(0, 0);
    hour = v.hour();
    min = v.minute();
    sec = v.second();
    msec = v.msec();
}

QDate IncMonth(const QDate &d, int months)
{
    int y, m, day;
    DecodeDate(d, y, m, day);
    // Counting months from year 0 lets the division carry the year. 31/01/2023 plus 1 gives 24277,
    // which splits into year 2023 and month 2, and the day is then cut to 28. The split relies on
    // the total not being negative.
    const int total = y * 12 + (m - 1) + months;
    y = total / 12;
    m = total % 12 + 1;
    return QDate(y, m, std::min(day, DaysInAMonth(y, m)));
}

QDate IncDay(const QDate &d, int days)
{
    return orZero(d).addDays(days);
}

int DayOfWeek(const QDate &d)
{
    // The remainder turns Sunday's 7 into 0 before adding 1, so Sunday gives 1, Monday 2 and
    // Saturday 7.
    return orZero(d).dayOfWeek() % 7 + 1; // Qt: Monday = 1 .. Sunday = 7
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInAMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An impossible month gives 0 rather than an index outside the table.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int DaysBetween(const QDate &a, const QDate &b)
{
    // The order of the arguments does not matter, and an empty date counts as date 0: from it to
    // 01/01/1900 is 2 days.
    return static_cast<int>(std::llabs(orZero(a).daysTo(orZero(b))));
}

QDate StartOfTheMonth(const QDate &d)
{
    const QDate v = orZero(d);
    return QDate(v.year(), v.month(), 1);
}

QDate EndOfTheMonth(const QDate &d)
{
    const QDate v = orZero(d);
    return QDate(v.year(), v.month(), DaysInAMonth(v.year(), v.month()));
}

QDate EmptyDate()
{
    return QDate();
}

bool IsEmptyDate(const QDate &d)
{
    return !d.isValid() || d == dateZero();
}

QDate Date()
{
    return g_relogioFixo ? relogioFixo().date() : QDate::currentDate();
}

QTime Time()
{
    return g_relogioFixo ? relogioFixo().time() : QTime::currentTime();
}

QDateTime Now()
{
    // Now takes date and time from one reading. Separate calls to Date and Time can fall on either
    // side of midnight.
    return g_relogioFixo ? relogioFixo() : QDateTime::currentDateTime();
}

void setTestClock(const QDateTime &momento)
{
    {
        QMutexLocker trava(&g_relogioMutex);
        g_relogio = momento;
    }
    // Raised after the moment is stored, so a thread that sees the flag does not find the moment
    // still unset.
    g_relogioFixo = true;
}

void clearTestClock()
{
    g_relogioFixo = false;
    QMutexLocker trava(&g_relogioMutex);
    g_relogio = QDateTime();
}

bool testClockActive()
{
    return g_relogioFixo;
}

TestClock::TestClock(const QDateTime &momento) : m_tinha(testClockActive())
{
    // Must run before setTestClock replaces the moment. With the flag up, Now returns the outer
    // fixed moment, so nested objects restore it when destroyed in reverse order.
    if (m_tinha)
        m_anterior = Now();
    setTestClock(momento);
}

TestClock::~TestClock()
{
    if (m_tinha)
        setTestClock(m_anterior);
    else
        clearTestClock();
}

double DateToSerial(const QDate &d)
{
    return static_cast<double>(dateZero().daysTo(orZero(d)));
}

QDate SerialToDate(double serial)
{
    const int64_t days = Trunc(serial);
    // Both the empty date and 30/12/1899 have serial 0, so the latter comes back from a round trip
    // as the empty date.
    return days == 0 ? QDate() : dateZero().addDays(days);
}

// Before date 0 the serial counts whole days backwards but the time of day
// still forwards: -1.25 is 29/12/1899 06:00.
double DateTimeToSerial(const QDateTime &dt)
{
    const double days = DateToSerial(dt.date());
    const QTime t = dt.time().isValid() ? dt.time() : QTime(0, 0);
    const double fraction = t.msecsSinceStartOfDay() / kMsPerDay;
    // Below date 0 the time is subtracted: 28/12/1899 18:00 is -2 and 0.75, giving -2.75.
    return days >= 0 ? days + fraction : days - fraction;
}

// Date 0 with a time gives 30/12/1899 and that time; date 0 without one gives
// the empty (invalid) QDateTime.
QDateTime SerialToDateTime(double serial)
{
    const int64_t days = Trunc(serial);
    const int64_t ms = std::llround(std::fabs(serial - static_cast<double>(days)) * kMsPerDay);
    // Rounding to milliseconds can fill a whole day: 1.9999999999 gives 86400000 ms, so the day
    // moves on to 2 and the remainder leaves midnight. Negative serials carry away from zero in
    // the same way.
    const int64_t whole = days + (ms >= 86400000 ? (serial < 0 ? -1 : 1) : 0);
    const int msOfDay = static_cast<int>(ms % 86400000);
    // Tested after rounding and carry, so a serial too small to reach half a millisecond also
    // gives the invalid value.
    if (whole == 0 && msOfDay == 0)
        return QDateTime();
    return QDateTime(dateZero().addDays(whole), QTime::fromMSecsSinceStartOfDay(msOfDay));
}

} // namespace rtl
