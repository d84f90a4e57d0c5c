/*
 * String helpers over QString with positions counted from 1, so a search can return 0 for "not
 * found", plus case conversion, replacement and integer conversion. Out-of-range positions are
 * clamped or make the call do nothing; they do not throw. The four text-to-integer functions share
 * one scanner, which checks syntax and range together, and differ only in their limits and in
 * throwing or returning a default.
 */
#include "strutils.h"

#include "exceptions.h"

#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtl {

// Raising a low index to 1 does not shorten count: Copy("abc", 0, 2) gives "ab". A count past the
// end stops at the end.
QString Copy(const QString &s, qsizetype index, qsizetype count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(index - 1, count);
}

qsizetype Pos(const QString &sub, const QString &s)
{
    return PosEx(sub, s, 1);
}

// The result counts from the start of s, not from offset: PosEx("a", "banana", 3) gives 4. Qt's -1
// for no match becomes 0 through the same + 1.
qsizetype PosEx(const QString &sub, const QString &s, qsizetype offset)
{
    if (sub.isEmpty() || offset < 1 || offset > s.size())
        return 0;
    return s.indexOf(sub, offset - 1) + 1;
}

void Delete(QString &s, qsizetype index, qsizetype count)
{
    if (index < 1 || index > s.size() || count <= 0)
        return;
    s.remove(index - 1, count);
}

// An index of size + 1 appends, and larger ones are brought back to it.
void Insert(const QString &sub, QString &s, qsizetype index)
{
    if (index < 1)
        index = 1;
    if (index > s.size() + 1)
        index = s.size() + 1;
    s.insert(index - 1, sub);
}

// Everything up to U+0020 is cut, tabs, line breaks and control characters included; a no-break
// space (U+00A0) stays. In a text of blanks only, b reaches e and the result is empty.
QString Trim(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

QString TrimLeft(const QString &s)
{
    qsizetype b = 0;
    while (b < s.size() && s[b].unicode() <= ' ')
        ++b;
    return s.mid(b);
}

QString TrimRight(const QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1].unicode() <= ' ')
        --e;
    return s.left(e);
}

// Changes ASCII letters only: 'é' stays as it is, unlike in AnsiUpperCase.
QString UpperCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

QString LowerCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return r;
}

// Character by character, so the length never changes (1-based positions
// computed on the original stay valid): 'ß' stays 'ß'.
// ASCII letters are changed in place, eight at a time where the text is
// plain ASCII; only other characters go through Qt's case tables (a call
// per character was most of the cost of upper-casing a file's records).
QString AnsiUpperCase(const QString &s)
{
    // The explicit copy selects the overload below; passing s itself would call this function
    // again without end.
    return AnsiUpperCase(QString(s));
}

QString AnsiUpperCase(QString &&s)
{
    QString r = std::move(s);
    // data() detaches a buffer shared with another QString, so writing through p cannot alter that
    // other string.
    char16_t *p = reinterpret_cast<char16_t *>(r.data());
    char16_t *const fim = p + r.size();
    while (p < fim) {
#if defined(__SSE2__)
        if (fim - p >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // A lane is zero after this mask only when its character is below 0x80; all 16 mask
            // bits set means all eight are ASCII.
            const __m128i alto = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(alto, _mm_setzero_si128())) == 0xFFFF) {
                // The compares are signed, which is right only because the test above has ruled
                // out values from 0x80 up. Lanes holding 'a' to 'z' become all ones, so the AND
                // leaves 32 to subtract there and 0 elsewhere.
                const __m128i minuscula = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16('a' - 1)),
                                                        _mm_cmplt_epi16(v, _mm_set1_epi16('z' + 1)));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(p),
                                 _mm_sub_epi16(v, _mm_and_si128(minuscula, _mm_set1_epi16(32))));
                p += 8;
                continue;
            }
        }
#endif
        // Handles at most eight characters and then returns to the vector test, so one accented
        // letter does not slow down the rest of the text. It also takes the tail shorter than
        // eight.
        for (char16_t *bloco = fim - p > 8 ? p + 8 : fim; p < bloco; ++p) {
            const char16_t u = *p;
            if (u < 0x80)
                *p = u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - 32) : u;
            else
                *p = QChar(u).toUpper().unicode();
        }
    }
    return r;
}

QString AnsiLowerCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            c = QChar(u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + 32) : u);
        else
            c = c.toLower();
    }
    return r;
}

QString StringOfChar(QChar c, qsizetype count)
{
    return count > 0 ? QString(count, c) : QString();
}

QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern, bool replaceAll,
                      bool ignoreCase)
{
    // Qt matches an empty pattern at every position and would insert newPattern between all
    // characters.
    if (oldPattern.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (replaceAll)
        return QString(s).replace(oldPattern, newPattern, cs);
    const qsizetype at = s.indexOf(oldPattern, 0, cs);
    if (at < 0)
        return s;
    return QString(s).replace(at, oldPattern.size(), newPattern);
}

QString QuotedStr(const QString &s)
{
    QString r = s;
    // Inner quotes are doubled before the outer ones are added: d'água becomes 'd''água'.
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

QString IntToStr(int64_t v)
{
    return QString::number(v);
}

QString IntToHex(int64_t v, int digits)
{
    // The unsigned cast writes negatives in two's complement, so -1 gives sixteen F. The digits
    // argument is a minimum: 10 with 4 gives 000A, and longer results are not cut.
    QString r = QString::number(static_cast<quint64>(v), 16).toUpper();
    if (r.size() < digits)
        r.prepend(QString(digits - r.size(), QLatin1Char('0')));
    return r;
}

namespace {

// Leading blanks, a sign, decimal digits or hexadecimal after '$' or "0x";
// nothing after the number.
bool scanInteger(const QString &s, int64_t minV, int64_t maxV, int64_t &out)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    bool neg = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        neg = s[i++] == u'-';
    int base = 10;
    if (i < n && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Rejects empty or blank text and a sign or prefix with no digits after it, such as "-" or
    // "$".
    if (i == n)
        return false;
    // The limit is a magnitude, one larger for negatives: 2147483648 against 2147483647 for int.
    // It is negated in 128 bits because the negated int64_t minimum does not fit in 64.
    const unsigned __int128 limit = neg ? static_cast<unsigned __int128>(-static_cast<__int128>(minV))
                                        : static_cast<unsigned __int128>(maxV);
    unsigned __int128 mag = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // Testing after each digit keeps mag small enough never to overflow, however long the
        // text. Hexadecimal obeys the same limit, so "$FFFFFFFF" is rejected for int rather than
        // read as -1.
        mag = mag * base + digit;
        if (mag > limit)
            return false;
    }
    // Written only on success; callers must not read their variable after a false result.
    out = neg ? static_cast<int64_t>(-static_cast<__int128>(mag)) : static_cast<int64_t>(mag);
    return true;
}

// Being noreturn, it ensures that the callers below reach their return only with v set.
[[noreturn]] void invalidInteger(const QString &s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

} // namespace

int StrToInt(const QString &s)
{
    int64_t v;
    if (!scanInteger(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
        invalidInteger(s);
    return static_cast<int>(v);
}

int64_t StrToInt64(const QString &s)
{
    int64_t v;
    if (!scanInteger(s, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), v))
        invalidInteger(s);
    return v;
}

// The default covers malformed and out-of-range text alike, so the caller cannot tell them apart.
int StrToIntDef(const QString &s, int def)
{
    int64_t v;
    if (!scanInteger(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
        return def;
    return static_cast<int>(v);
}

int64_t StrToInt64Def(const QString &s, int64_t def)
{
    int64_t v;
    return scanInteger(s, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), v) ? v
                                                                                                       : def;
}

} // namespace rtl
