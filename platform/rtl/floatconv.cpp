// FloatToStr and StrToFloat (declared in strutils.h).
#include "decimal.h"
#include "exceptions.h"
#include "formatsettings.h"
#include "strutils.h"

#include <charconv>
#include <cmath>

namespace rtl {
namespace detail {

// The general format of 15 significant digits: fixed notation while the value
// has at most 15 integer digits and is not below 0.0001, else "1,5E20", "1E-5".
QString generalText(const Decimal &d, QChar decimalSep)
{
    if (d.isZero())
        return QStringLiteral("0");
    QString r;
    r.reserve(24);
    if (d.negative)
        r += QLatin1Char('-');
    const int n = static_cast<int>(d.digits.size());
    if (d.intLen > 15 || d.intLen < -3) {
        r += QLatin1Char(d.digits[0]);
        if (n > 1) {
            r += decimalSep;
            r += QLatin1String(d.digits.data() + 1, n - 1);
        }
        r += QLatin1Char('E');
        r += QString::number(d.intLen - 1);
        return r;
    }
    if (d.intLen <= 0) {
        r += QLatin1Char('0');
        r += decimalSep;
        r += QString(-d.intLen, QLatin1Char('0'));
        r += QLatin1String(d.digits.data(), n);
        return r;
    }
    for (int i = 0; i < d.intLen; ++i)
        r += QLatin1Char(i < n ? d.digits[i] : '0');
    if (n > d.intLen) {
        r += decimalSep;
        r += QLatin1String(d.digits.data() + d.intLen, n - d.intLen);
    }
    return r;
}

} // namespace detail

QString FloatToStr(double v)
{
    if (!std::isfinite(v))
        return detail::specialText(v);
    return detail::generalText(detail::fromDouble(v), FormatSettings().DecimalSeparator);
}

bool TryStrToFloat(const QString &s, double &out)
{
    detail::Decimal d;
    if (!detail::parseDecimal(s, FormatSettings().DecimalSeparator, d))
        return false;
    if (d.isZero()) {
        out = 0;
        return true;
    }
    // Read back through the exact decimal text, independent of any C locale.
    std::string text = d.negative ? "-0." : "0.";
    text += d.digits;
    text += 'e';
    text += std::to_string(d.intLen);
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v))
        return false; // overflow, or underflow to nothing
    out = v;
    return true;
}

double StrToFloat(const QString &s)
{
    double v;
    if (!TryStrToFloat(s, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return v;
}

double StrToFloatDef(const QString &s, double def)
{
    double v;
    return TryStrToFloat(s, v) ? v : def;
}

} // namespace rtl
