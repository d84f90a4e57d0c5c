// StrToDate, StrToTime and StrToDateTime: the classic scanner. Numbers may be
// preceded by blanks; the date takes two or three numbers separated by the
// regional date separator, in the order of ShortDateFormat (two numbers are
// day and month, or month and day, of the current year); a trailing separator
// is allowed. A two-digit year falls in the 100 years starting 50 years before
// the current one. A time is hour[:min[:sec[<decimal separator>msec]]] with
// an optional AM/PM before or after it.
#include "dateutils.h"
#include "exceptions.h"
#include "formatsettings.h"
#include "formatting.h"

namespace rtl {
namespace {

constexpr int kCenturyWindow = 50;

// A cursor over the text. A read that fails consumes nothing but blanks, so the caller can try
// another symbol at the same place. The text is held by reference and must outlive the scanner.
class Scanner
{
  public:
    explicit Scanner(const QString &s) : m_s(s) {}

    bool atEnd() const { return m_pos >= m_s.size(); }
    qsizetype pos() const { return m_pos; }
    void setPos(qsizetype p) { m_pos = p; }

    void blanks()
    {
        while (m_pos < m_s.size() && m_s[m_pos] == u' ')
            ++m_pos;
    }

    // Up to four digits (the classic scanner stops once the value reaches 1000).
    bool number(int &value, int &digits)
    {
        blanks();
        value = 0;
        digits = 0;
        // The limit is on the value, not on the count of digits: "20245" stops after 2024 and
        // leaves the 5, while "00012" is consumed whole with digits = 5.
        while (m_pos < m_s.size() && m_s[m_pos] >= u'0' && m_s[m_pos] <= u'9' && value < 1000) {
            value = value * 10 + (m_s[m_pos].unicode() - '0');
            ++m_pos;
            ++digits;
        }
        return digits > 0;
    }

    bool character(QChar c)
    {
        blanks();
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool text(const QString &symbol)
    {
        if (symbol.isEmpty())
            return false;
        blanks();
        if (QStringView(m_s).mid(m_pos, symbol.size()).compare(symbol, Qt::CaseInsensitive) != 0)
            return false;
        m_pos += symbol.size();
        return true;
    }

  private:
    const QString &m_s;
    qsizetype m_pos = 0;
};

enum class Order { MDY, DMY, YMD };

// The first year, month or day letter of the format decides alone: "dd/mm/yyyy" gives DMY at its
// first character. A format with none of them counts as MDY.
Order dateOrder(const QString &shortDateFormat)
{
    for (QChar c : shortDateFormat) {
        switch (c.toUpper().unicode()) {
        case 'Y':
        case 'E':
            return Order::YMD;
        case 'M':
            return Order::MDY;
        case 'D':
            return Order::DMY;
        default:
            break;
        }
    }
    return Order::MDY;
}

bool scanDate(Scanner &sc, QDate &out)
{
    const TFormatSettings &fs = FormatSettings();
    const Order order = dateOrder(fs.ShortDateFormat);
    int n1, n2, n3, l1, l2, l3;
    if (!(sc.number(n1, l1) && sc.character(fs.DateSeparator) && sc.number(n2, l2)))
        return false;
    int y, m, d;
    if (sc.character(fs.DateSeparator)) {
        if (!sc.number(n3, l3))
            return false;
        int yearDigits;
        switch (order) {
        case Order::MDY:
            y = n3, yearDigits = l3, m = n1, d = n2;
            break;
        case Order::DMY:
            y = n3, yearDigits = l3, m = n2, d = n1;
            break;
        case Order::YMD:
        default:
            y = n1, yearDigits = l1, m = n2, d = n3;
            break;
        }
        // The digits as typed decide, not the value, so "0030" stays the year 30. If the current
        // year is 2024, base is 1974: 80 becomes 1980 and is kept, while 30 becomes 1930, falls
        // below base and moves to 2030.
        if (yearDigits <= 2) {
            const int base = QDate::currentDate().year() - kCenturyWindow;
            y += base / 100 * 100;
            if (y < base)
                y += 100;
        }
    } else {
        y = QDate::currentDate().year();
        // Without a year, YMD reads the month first, just as MDY does.
        if (order == Order::DMY)
            d = n1, m = n2;
        else
            m = n1, d = n2;
    }
    // The separator after the third number is optional, so the result is ignored. The call also
    // skips trailing blanks, which lets the callers' atEnd() succeed on "01/02/2024 ".
    sc.character(fs.DateSeparator);
    return TryEncodeDate(y, m, d, out);
}

bool scanTime(Scanner &sc, QTime &out)
{
    const TFormatSettings &fs = FormatSettings();
    // Returns the hours to add, 0 or 12, or -1 when there is no marker. The regional strings are
    // tried before the literal AM and PM.
    auto amPm = [&]() -> int {
        if (sc.text(fs.TimeAMString) || sc.text(QStringLiteral("AM")))
            return 0;
        if (sc.text(fs.TimePMString) || sc.text(QStringLiteral("PM")))
            return 12;
        return -1;
    };
    int baseHour = amPm();
    int hour, min = 0, sec = 0, msec = 0, digits;
    if (!sc.number(hour, digits))
        return false;
    if (sc.character(fs.TimeSeparator)) {
        if (!sc.number(min, digits))
            return false;
        if (sc.character(fs.TimeSeparator)) {
            if (!sc.number(sec, digits))
                return false;
            // The digits are a whole count of milliseconds, not a decimal fraction: a 5 after the
            // separator means 5 ms, not 500.
            if (sc.character(fs.DecimalSeparator) && !sc.number(msec, digits))
                return false;
        }
    }
    // A marker is looked for after the time only when none came before it.
    if (baseHour < 0)
        baseHour = amPm();
    if (baseHour >= 0) {
        if (hour == 0 || hour > 12)
            return false;
        // The remainder turns hour 12 into 0 before the offset is added: 12 AM is 0, 12 PM is 12
        // and 3 PM is 15.
        hour = hour % 12 + baseHour;
    }
    sc.blanks();
    if (hour > 23 || min > 59 || sec > 59 || msec > 999)
        return false;
    out = QTime(hour, min, sec, msec);
    return true;
}

bool tryDateTime(const QString &s, QDateTime &out)
{
    Scanner sc(s);
    QDate d;
    QTime t(0, 0);
    // A date alone keeps the midnight set above; whatever follows a date must be a complete time
    // that reaches the end of the text.
    if (scanDate(sc, d) && (sc.atEnd() || (scanTime(sc, t) && sc.atEnd()))) {
        out = QDateTime(d, t);
        return true;
    }
    // The text is scanned again from its start. Since minutes are optional, a bare "12" is
    // accepted here as noon.
    if (TryStrToTime(s, t)) { // a time alone falls on date 0
        out = QDateTime(QDate(1899, 12, 30), t);
        return true;
    }
    return false;
}

} // namespace

bool TryStrToDate(const QString &s, QDate &out)
{
    Scanner sc(s);
    QDate d;
    if (!scanDate(sc, d) || !sc.atEnd())
        return false;
    // Assigned only once the whole text has been accepted, so a failed call leaves the caller's
    // value untouched.
    out = d;
    return true;
}

bool TryStrToTime(const QString &s, QTime &out)
{
    Scanner sc(s);
    QTime t;
    if (!scanTime(sc, t) || !sc.atEnd())
        return false;
    out = t;
    return true;
}

QDate StrToDate(const QString &s)
{
    QDate d;
    if (!TryStrToDate(s, d))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
    return d;
}

QTime StrToTime(const QString &s)
{
    QTime t;
    if (!TryStrToTime(s, t))
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(s));
    return t;
}

QDateTime StrToDateTime(const QString &s)
{
    QDateTime dt;
    if (!tryDateTime(s, dt))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(s));
    return dt;
}

QDate StrToDateDef(const QString &s, const QDate &def)
{
    QDate d;
    return TryStrToDate(s, d) ? d : def;
}

} // namespace rtl
