// FormatDateTime and the date-to-text routines.
//
// Specifiers are read without regard to case. 'm' right after an hour
// specifier ('h' as the last letter seen) means minutes. The empty date is
// written as the classic date 0, 30/12/1899, the way text exports expect it.
// Era specifiers ('e', 'g') are not supported and are copied as text.
#include "dateutils.h"
#include "formatsettings.h"
#include "formatting.h"

namespace rtl {
namespace {

// The values are split once per call and shared by the nested masks, so each part of the text
// describes the same moment.
struct Parts
{
    int year, month, day, dow; // dow: Sunday = 1
    int hour, minute, second, msec;
};

Parts partsOf(const QDate &date, const QTime &time)
{
    // Starting from zeros makes an invalid time read as midnight.
    Parts p{};
    const QDate d = date.isValid() ? date : QDate(1899, 12, 30);
    d.getDate(&p.year, &p.month, &p.day);
    p.dow = DayOfWeek(d);
    if (time.isValid()) {
        p.hour = time.hour();
        p.minute = time.minute();
        p.second = time.second();
        p.msec = time.msec();
    }
    return p;
}

// Changes ASCII letters only, so specifiers do not depend on the locale and accented letters pass
// through untouched.
char16_t upper(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 'a' && u <= 'z' ? u - 32 : u;
}

bool startsWithCI(const QString &mask, qsizetype i, QLatin1String what)
{
    return QStringView(mask).mid(i, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// The whole mask is scanned before writing because the marker usually comes after the hour, as in
// "hh:nn am/pm". Quoted text is skipped, so a marker inside quotes does not switch the clock.
bool usesTwelveHourClock(const QString &mask)
{
    QChar quote;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (upper(c) == 'A' && (startsWithCI(mask, i, QLatin1String("am/pm")) ||
                                       startsWithCI(mask, i, QLatin1String("a/p")) ||
                                       startsWithCI(mask, i, QLatin1String("ampm")))) {
            return true;
        }
    }
    return false;
}

// Walks the mask one token at a time; count is how many mask characters the token consumes.
// Specifiers that stand for a regional format call this again with depth + 1, and at depth 2 they
// write nothing, which stops a regional format that refers to itself. A nested mask decides on the
// twelve-hour clock by itself.
void appendFormat(QString &out, const QString &mask, const Parts &p, int depth)
{
    const TFormatSettings &fs = FormatSettings();
    const bool twelve = usesTwelveHourClock(mask);
    const qsizetype n = mask.size();
    char16_t lastLetter = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = mask[i];
        char16_t token = upper(c);
        if (token >= 'A' && token <= 'Z') {
            // Separators leave lastLetter alone, so the "mm" of "hh:mm" means minutes. It is then
            // recorded as N, so a later "mm" in the same mask is the month again.
            if (token == 'M' && lastLetter == 'H')
                token = 'N';
            lastLetter = token;
        }
        qsizetype count = 1;
        auto takeRun = [&] {
            // Compares with the mask's own letter, not token, which may have changed from M to N.
            while (i + count < n && upper(mask[i + count]) == upper(c))
                ++count;
        };
        switch (token) {
        case 'Y':
            takeRun();
            // One or two letters write 2005 as "05"; three or more write "2005".
            if (count <= 2)
                AppendNumber(out, p.year % 100, 2);
            else
                AppendNumber(out, p.year, 4);
            break;
        case 'M':
            takeRun();
            if (count <= 2)
                AppendNumber(out, p.month, static_cast<int>(count));
            else
                out += count == 3 ? fs.ShortMonthNames[p.month - 1] : fs.LongMonthNames[p.month - 1];
            break;
        case 'D':
            takeRun();
            if (count <= 2)
                AppendNumber(out, p.day, static_cast<int>(count));
            else if (count == 3)
                out += fs.ShortDayNames[p.dow - 1];
            else if (count == 4)
                out += fs.LongDayNames[p.dow - 1];
            else if (depth < 2)
                appendFormat(out, count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, p, depth + 1);
            break;
        case 'H': {
            takeRun();
            int h = p.hour;
            if (twelve) {
                // Hour 0 and hour 12 both show as 12, and 13 shows as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            AppendNumber(out, h, count >= 2 ? 2 : 1);
            break;
        }
        case 'N':
            takeRun();
            AppendNumber(out, p.minute, count >= 2 ? 2 : 1);
            break;
        case 'S':
            takeRun();
            AppendNumber(out, p.second, count >= 2 ? 2 : 1);
            break;
        case 'Z':
            takeRun();
            // One or two letters write 7 ms as "7", three or more as "007".
            AppendNumber(out, p.msec, count <= 2 ? 1 : 3);
            break;
        case 'T':
            takeRun();
            if (depth < 2)
                appendFormat(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, depth + 1);
            break;
        case 'C':
            takeRun();
            if (depth < 2) {
                appendFormat(out, fs.ShortDateFormat, p, depth + 1);
                // Midnight leaves the time out. Milliseconds are not tested, so 00:00:00.500 also
                // shows the date alone.
                if (p.hour || p.minute || p.second) {
                    out += QLatin1Char(' ');
                    appendFormat(out, fs.LongTimeFormat, p, depth + 1);
                }
            }
            break;
        case 'A':
            if (startsWithCI(mask, i, QLatin1String("am/pm"))) {
                // Skipping three characters lands on the "pm" half, so the letters written are the
                // mask's own.
                out += mask.mid(p.hour >= 12 ? i + 3 : i, 2); // "am" or "pm" in the mask's case
                count = 5;
            } else if (startsWithCI(mask, i, QLatin1String("a/p"))) {
                out += mask[p.hour >= 12 ? i + 2 : i];
                count = 3;
            } else if (startsWithCI(mask, i, QLatin1String("ampm"))) {
                out += p.hour >= 12 ? fs.TimePMString : fs.TimeAMString;
                count = 4;
            } else {
                out += c;
            }
            break;
        case '/':
            out += fs.DateSeparator;
            break;
        case ':':
            out += fs.TimeSeparator;
            break;
        case '"':
        case '\'': {
            // Only the same quote character closes the text, so the other kind may appear inside
            // it. Without a closing quote the rest of the mask is literal, and count then carries
            // i past the end, which ends the loop.
            const qsizetype end = mask.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(mask).mid(i + 1, stop - i - 1);
            count = stop - i + 1;
            break;
        }
        default:
            out += c;
            break;
        }
        i += count;
    }
}

QString format(const QString &mask, const QDate &date, const QTime &time)
{
    QString out;
    out.reserve(mask.size() + 16);
    // An empty mask means the general format "c", not an empty text.
    appendFormat(out, mask.isEmpty() ? QStringLiteral("c") : mask, partsOf(date, time), 0);
    return out;
}

} // namespace

// Without a temporary string: this runs for every date cell of a grid.
void AppendNumber(QString &out, int v, int width)
{
    char buf[16];
    int len = 0;
    // Unsigned negation also handles the lowest int. Its ten digits fit in buf, where they are
    // stored last digit first.
    unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    do {
        buf[len++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0)
        out += QLatin1Char('-');
    // The sign is not counted in width: -5 with width 3 gives "-005".
    for (int k = len; k < width; ++k)
        out += QLatin1Char('0');
    while (len)
        out += QLatin1Char(buf[--len]);
}

QString FormatDateTime(const QString &mask, const QDateTime &v)
{
    return format(mask, v.date(), v.time());
}

QString FormatDateTime(const QString &mask, const QDate &v)
{
    // The invalid time reads as midnight, so "c" shows only the date while explicit time
    // specifiers write zeros.
    return format(mask, v, QTime());
}

QString FormatDateTime(const QString &mask, const QTime &v)
{
    // Date specifiers in the mask write 30/12/1899 here, since no date is given.
    return format(mask, QDate(), v);
}

QString DateToStr(const QDate &d)
{
    // Five letters select the regional ShortDateFormat; six or more would select the long one.
    return format(QStringLiteral("ddddd"), d, QTime());
}

QString TimeToStr(const QTime &t)
{
    // Two letters select LongTimeFormat, where a single one selects the short format.
    return format(QStringLiteral("tt"), QDate(), t);
}

QString DateTimeToStr(const QDateTime &dt)
{
    return format(QStringLiteral("c"), dt.date(), dt.time());
}

} // namespace rtl
