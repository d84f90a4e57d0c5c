#include "decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rtl::detail {
namespace {

void normalise(Decimal &d)
{
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    if (lead) {
        d.digits.erase(0, lead);
        d.intLen -= static_cast<int>(lead);
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.intLen = 0;
        d.negative = false;
    }
}

// Keeps the first `keep` digits and rounds on the rest.
void roundAt(Decimal &d, int keep, Half half)
{
    if (d.isZero() || keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        normalise(d);
        return;
    }
    const char next = d.digits[keep];
    bool up = next > '5';
    if (next == '5') {
        const bool exactHalf = d.digits.find_first_not_of('0', keep + 1) == std::string::npos;
        if (!exactHalf || half == Half::AwayFromZero)
            up = true;
        else // ties to even: up only when the kept last digit is odd
            up = keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1;
    }
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.intLen;
        }
    }
    normalise(d);
}

} // namespace

Decimal fromDouble(double v)
{
    Decimal d;
    if (v == 0 || !std::isfinite(v))
        return d;
    char buf[40];
    // d.dddddddddddddde[+-]xx: 15 significant digits, correctly rounded.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const char *p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    int exp10 = 0;
    const char *e = p + 1;
    if (*e == '+')
        ++e;
    std::from_chars(e, r.ptr, exp10);
    d.intLen = exp10 + 1;
    d.negative = v < 0;
    normalise(d);
    return d;
}

Decimal fromRaw(int64_t raw)
{
    Decimal d;
    const uint64_t mag = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    d.digits = std::to_string(mag);
    d.intLen = static_cast<int>(d.digits.size()) - 4;
    d.negative = raw < 0;
    normalise(d);
    return d;
}

void roundDecimals(Decimal &d, int decimals, Half half)
{
    roundAt(d, d.intLen + decimals, half);
}

void roundSignificant(Decimal &d, int count, Half half)
{
    roundAt(d, count, half);
}

bool toRaw(const Decimal &d, int64_t &raw)
{
    raw = 0;
    if (d.isZero())
        return true;
    const int places = d.intLen + 4; // digits before the point of value x 10^4
    if (places > 19)
        return false;
    unsigned __int128 mag = 0;
    for (int i = 0; i < places; ++i)
        mag = mag * 10 + (i < static_cast<int>(d.digits.size()) ? d.digits[i] - '0' : 0);
    const unsigned __int128 limit =
        static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max()) + (d.negative ? 1 : 0);
    if (mag > limit)
        return false;
    raw = d.negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(mag)) : static_cast<int64_t>(mag);
    return true;
}

bool parseDecimal(const QString &s, QChar decimalSep, Decimal &out)
{
    out = Decimal();
    qsizetype i = 0, n = s.size();
    while (i < n && s[i].unicode() <= ' ')
        ++i;
    while (n > i && s[n - 1].unicode() <= ' ')
        --n;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        out.negative = s[i++] == u'-';
    bool seenSep = false, anyDigit = false;
    int intDigits = 0;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            out.digits.push_back(static_cast<char>(c.unicode()));
            anyDigit = true;
            if (!seenSep)
                ++intDigits;
        } else if (c == decimalSep && !seenSep) {
            seenSep = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    long exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool negExp = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            negExp = s[i++] == u'-';
        const qsizetype start = i;
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i)
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i].unicode() - '0');
        if (i == start)
            return false;
        if (negExp)
            exponent = -exponent;
    }
    if (i != n)
        return false;
    out.intLen = intDigits + static_cast<int>(exponent);
    normalise(out);
    return true;
}

QString specialText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace rtl::detail
