#pragma once
// Date arithmetic with the classic runtime's meaning. The empty date (date 0
// of the business code) is an invalid QDate; decoding it and computing from
// it work on date 0 itself, 30/12/1899, which IsEmptyDate also recognises.
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace rtl {

QDate EncodeDate(int year, int month, int day); // throws EConvertError when invalid
bool TryEncodeDate(int year, int month, int day, QDate &out);
void DecodeDate(const QDate &d, int &year, int &month, int &day);
QTime EncodeTime(int hour, int min, int sec, int msec = 0);
void DecodeTime(const QTime &t, int &hour, int &min, int &sec, int &msec);

// Adds months, clamping the day to the end of the target month (31/01 + 1 -> 28 or 29/02).
QDate IncMonth(const QDate &d, int months = 1);
QDate IncDay(const QDate &d, int days = 1);
int DayOfWeek(const QDate &d); // Sunday = 1 .. Saturday = 7
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
int DaysBetween(const QDate &a, const QDate &b); // absolute whole days
QDate StartOfTheMonth(const QDate &d);
QDate EndOfTheMonth(const QDate &d);

QDate EmptyDate();
bool IsEmptyDate(const QDate &d);
QDate Date(); // today, workstation clock
QTime Time(); // now, workstation clock
QDateTime Now();

// A fixed clock for tests: while one is set, Date, Time and Now answer it
// instead of the workstation's (and so does everything that reads them, such
// as the window of two-digit years). Tests set it through TestClock.
void setTestClock(const QDateTime &momento);
void clearTestClock();
bool testClockActive();

// Sets the test clock for the life of the object and puts back what was there.
class TestClock
{
  public:
    explicit TestClock(const QDateTime &momento);
    ~TestClock();
    TestClock(const TestClock &) = delete;
    TestClock &operator=(const TestClock &) = delete;

  private:
    bool m_tinha;
    QDateTime m_anterior;
};

// The classic serial date: days since 30/12/1899 (the empty date is 0).
double DateToSerial(const QDate &d);
QDate SerialToDate(double serial);
double DateTimeToSerial(const QDateTime &dt);
QDateTime SerialToDateTime(double serial); // 0 -> invalid; 0.5 -> 30/12/1899 12:00

} // namespace rtl
