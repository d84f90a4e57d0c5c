// Currency arithmetic. Conversions from double round the value taken to 15
// significant digits (so 0.00015 is a true half and goes to the even 0.0002);
// products and quotients of two currencies are computed exactly in 128 bits
// before their one rounding. Halves go to the even neighbour throughout, as
// the classic runtime's currency does. A result beyond the 64-bit range
// raises EOverflow instead of wrapping around.
#include "currency.h"

#include "decimal.h"
#include "exceptions.h"
#include "formatsettings.h"

#include <cmath>
#include <limits>

namespace rtl {
namespace {

using i128 = __int128;

int64_t fitted(i128 v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throw EOverflow();
    return static_cast<int64_t>(v);
}

// num / den rounded to the nearest integer, halves to even.
int64_t divideRounded(i128 num, i128 den)
{
    if (den == 0)
        throw EZeroDivide();
    if (den < 0) {
        num = -num;
        den = -den;
    }
    i128 q = num / den, r = num % den; // truncated towards zero
    const i128 twice = 2 * (r < 0 ? -r : r);
    if (twice > den || (twice == den && q % 2 != 0))
        q += num < 0 ? -1 : 1;
    return fitted(q);
}

int64_t rawFromDouble(double v)
{
    if (!std::isfinite(v))
        throw EOverflow();
    // Below a million, the value taken to 15 significant digits differs
    // from v x 10^4 by less than 10^-5: unless v x 10^4 lies that close to a
    // half, both round to the same integer, and the digits need not be
    // written out.
    if (std::fabs(v) < 1e6) {
        const double r = v * 10000.0;
        const double inteiro = std::floor(r);
        const double fracao = r - inteiro;
        if (std::fabs(fracao - 0.5) > 1e-3)
            return static_cast<int64_t>(fracao < 0.5 ? inteiro : inteiro + 1);
    }
    detail::Decimal d = detail::fromDouble(v);
    detail::roundDecimals(d, 4, detail::Half::ToEven);
    int64_t raw;
    if (!detail::toRaw(d, raw))
        throw EOverflow();
    return raw;
}

} // namespace

Currency::Currency(double v) : m_raw(rawFromDouble(v)) {}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(divideRounded(static_cast<i128>(m_raw) * o.m_raw, 10000));
}

Currency Currency::operator/(Currency o) const
{
    return fromRaw(divideRounded(static_cast<i128>(m_raw) * 10000, o.m_raw));
}

// With a double factor (a rate, a percentage) the result is a double again,
// rounded like any conversion from double.
Currency Currency::operator*(double f) const
{
    return Currency(toDouble() * f);
}

Currency Currency::operator/(double f) const
{
    if (f == 0)
        throw EZeroDivide();
    return Currency(toDouble() / f);
}

QString CurrToStr(Currency v)
{
    return detail::generalText(detail::fromRaw(v.raw()), FormatSettings().DecimalSeparator);
}

QString FormatCurr(const QString &mask, Currency v)
{
    return detail::formatDecimal(mask, detail::fromRaw(v.raw()));
}

Currency StrToCurr(const QString &s)
{
    detail::Decimal d;
    int64_t raw;
    if (detail::parseDecimal(s, FormatSettings().DecimalSeparator, d)) {
        detail::roundDecimals(d, 4, detail::Half::ToEven);
        if (detail::toRaw(d, raw))
            return Currency::fromRaw(raw);
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
}

Currency StrToCurrDef(const QString &s, Currency def)
{
    try {
        return StrToCurr(s);
    } catch (const EConvertError &) {
        return def;
    }
}

} // namespace rtl
