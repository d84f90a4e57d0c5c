/*
 * Turns a Value into the type a caller asks for, and back from QVariant, and orders two values.
 * Each conversion first looks for the alternatives it can answer directly; what remains usually
 * goes through valueToString and is parsed again, so the program's format settings decide what
 * such texts mean. Exact decimals go through rescale, the one place that rounds or detects a
 * scaled value that no longer fits. NULL is not an error here: it becomes zero, false, an empty
 * text, midnight or an invalid date, so callers that must tell NULL apart have to test it first.
 */
#include "dbvalue.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vxdb {

namespace {

// Indexed by exponent, 0 to 18; 10^18 is the largest power of ten an int64_t holds. Every use has
// to check or clamp its index first.
constexpr int64_t kPow10[] = {1LL,
                              10LL,
                              100LL,
                              1000LL,
                              10000LL,
                              100000LL,
                              1000000LL,
                              10000000LL,
                              100000000LL,
                              1000000000LL,
                              10000000000LL,
                              100000000000LL,
                              1000000000000LL,
                              10000000000000LL,
                              100000000000000LL,
                              1000000000000000LL,
                              10000000000000000LL,
                              100000000000000000LL,
                              1000000000000000000LL};

// Raised without a server code, so gdsCode() is 0 and gdsCodes() is empty for these errors.
[[noreturn]] void overflow()
{
    throw EDatabaseError(QStringLiteral("Estouro aritmético em um valor decimal"));
}

// Goes through decimal text: 1.005 at scale 2 prints as 1.00500000000000, parses to
// 100500000000000 at scale 14, and rescale rounds that half up to 101, that is 1.01.
ScaledInt doubleToScaled(double d, int scale)
{
    if (!std::isfinite(d))
        overflow();
    // Through 15 significant digits, as the money routines do, so that 1.005
    // stays 1.005 and is not the binary 1.00499999...
    const double a = std::fabs(d);
    // Below 1 the logarithm would be negative, or infinite for 0, so one integer digit is assumed
    // and 14 decimals are printed.
    const int intDigits = a < 1.0 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    ScaledInt s;
    // QString::number writes a point whatever the locale, so the separator is fixed here instead
    // of taken from the format settings. The parse fails when the integer part is too large for
    // int64_t.
    if (!parseScaled(QString::number(d, 'f', std::max(0, 15 - intDigits)), QLatin1Char('.'), s))
        overflow();
    return rescale(s, scale);
}

} // namespace

// Keeps every digit of the scale, trailing zeros included; valueToString strips them beforehand.
QString scaledToString(const ScaledInt &s, QChar sep)
{
    const bool neg = s.value < 0;
    // Magnitude as unsigned so INT64_MIN has a text too.
    uint64_t mag = neg ? uint64_t(0) - static_cast<uint64_t>(s.value) : static_cast<uint64_t>(s.value);
    QString digits = QString::number(mag);
    if (s.scale > 0) {
        // Pads so that at least one digit stands before the separator: value 5 at scale 2 becomes
        // "005", then "0.05".
        if (digits.size() <= s.scale)
            digits = QString(s.scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - s.scale, sep);
    }
    return neg ? QLatin1Char('-') + digits : digits;
}

// Takes an optional sign, digits and at most one separator; the scale is the number of fraction
// digits kept, so "-1,50" with a comma gives -150 at scale 2. Grouping marks and exponents are
// refused. On false, out is left untouched.
bool parseScaled(const QString &text, QChar sep, ScaledInt &out)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        neg = t[i++] == QLatin1Char('-');
    uint64_t mag = 0;
    int scale = 0, digits = 0;
    bool inFraction = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == sep && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!c.isDigit())
            return false;
        // Tested before multiplying, so that mag * 10 + 9 still fits in int64_t and the cast at
        // the end cannot overflow.
        if (mag > (uint64_t(std::numeric_limits<int64_t>::max()) - 9) / 10) {
            if (inFraction)
                continue; // digits beyond int64 precision after the separator are dropped
            return false;
        }
        mag = mag * 10 + uint64_t(c.unicode() - '0');
        ++digits;
        if (inFraction)
            ++scale;
    }
    // Refuses an empty text, a lone sign or a lone separator; "12," and ",5" both pass.
    if (digits == 0)
        return false;
    out.value = neg ? -static_cast<int64_t>(mag) : static_cast<int64_t>(mag);
    out.scale = scale;
    return true;
}

// Widening multiplies and is exact or throws; narrowing rounds half away from zero.
ScaledInt rescale(const ScaledInt &s, int scale)
{
    if (s.scale == scale)
        return s;
    if (scale > s.scale) {
        const int d = scale - s.scale;
        if (d > 18)
            overflow();
        int64_t r;
        if (__builtin_mul_overflow(s.value, kPow10[d], &r))
            overflow();
        return {r, scale};
    }
    const int d = s.scale - scale;
    if (d > 18)
        return {0, scale};
    const int64_t p = kPow10[d];
    int64_t q = s.value / p;
    const int64_t rem = s.value % p;
    // The remainder carries the sign of the value, hence the absolute value: -125 from scale 2 to
    // 1 gives q -12 and rem -5, and 5 * 2 >= 10 moves q to -13. Doubling cannot overflow, as rem
    // stays below 10^18.
    if (rem != 0 && (rem < 0 ? -rem : rem) * 2 >= p)
        q += s.value < 0 ? -1 : 1;
    return {q, scale};
}

// NULL and an empty text give the same result here.
QString valueToString(const Value &v)
{
    return std::visit(
        [](const auto &x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QString();
            else if constexpr (std::is_same_v<T, bool>)
                return x ? QStringLiteral("True") : QStringLiteral("False");
            else if constexpr (std::is_same_v<T, int64_t>)
                return QString::number(x);
            else if constexpr (std::is_same_v<T, double>)
                return rtl::FloatToStr(x);
            else if constexpr (std::is_same_v<T, ScaledInt>) {
                // Like FloatToStr: no trailing zeros of the fraction.
                ScaledInt s = x;
                // 1500 at scale 3 becomes 15 at scale 1, shown as 1.5. The scale test ends the
                // loop for zero, which would otherwise divide by ten forever.
                while (s.scale > 0 && s.value % 10 == 0) {
                    s.value /= 10;
                    --s.scale;
                }
                return scaledToString(s, rtl::FormatSettings().DecimalSeparator);
            } else if constexpr (std::is_same_v<T, QString>)
                return x;
            else if constexpr (std::is_same_v<T, QByteArray>)
                return rtl::fromCp1252(x);
            else if constexpr (std::is_same_v<T, QDate>)
                return rtl::DateToStr(x);
            else if constexpr (std::is_same_v<T, QTime>)
                return rtl::TimeToStr(x);
            else
                return rtl::DateTimeToStr(x);
        },
        v);
}

// Fractions are rounded, not cut: both the decimal and the double branch round half away from
// zero.
int64_t valueToInt64(const Value &v)
{
    if (isNull(v))
        return 0;
    if (auto p = std::get_if<int64_t>(&v))
        return *p;
    if (auto p = std::get_if<bool>(&v))
        return *p ? 1 : 0;
    if (auto p = std::get_if<ScaledInt>(&v))
        return rescale(*p, 0).value;
    if (auto p = std::get_if<double>(&v)) {
        // The limit sits just under 2^63 (about 9.22e18), because the result of llround is
        // unspecified when it does not fit.
        if (!std::isfinite(*p) || std::fabs(*p) > 9.2e18)
            overflow();
        return std::llround(*p);
    }
    return rtl::StrToInt64(valueToString(v).trimmed());
}

// Dates become serial day numbers, which is what lets compareValues set a date against a number.
double valueToDouble(const Value &v)
{
    if (isNull(v))
        return 0.0;
    if (auto p = std::get_if<double>(&v))
        return *p;
    if (auto p = std::get_if<int64_t>(&v))
        return static_cast<double>(*p);
    if (auto p = std::get_if<bool>(&v))
        return *p ? 1.0 : 0.0;
    // The clamp keeps the index inside the table.
    if (auto p = std::get_if<ScaledInt>(&v))
        return static_cast<double>(p->value) / static_cast<double>(kPow10[std::clamp(p->scale, 0, 18)]);
    if (auto p = std::get_if<QDateTime>(&v))
        return rtl::DateTimeToSerial(*p);
    if (auto p = std::get_if<QDate>(&v))
        return rtl::DateToSerial(*p);
    return rtl::StrToFloat(valueToString(v).trimmed());
}

// Texts are matched without case or surrounding blanks, and one outside both lists raises instead
// of counting as false.
bool valueToBool(const Value &v)
{
    if (isNull(v))
        return false;
    if (auto p = std::get_if<bool>(&v))
        return *p;
    if (auto p = std::get_if<QString>(&v)) {
        const QString t = p->trimmed().toUpper();
        if (t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("Y") ||
            t == QLatin1String("S") || t == QLatin1String("1"))
            return true;
        if (t == QLatin1String("FALSE") || t == QLatin1String("F") || t == QLatin1String("N") ||
            t == QLatin1String("0") || t.isEmpty())
            return false;
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(*p));
    }
    // The number is rounded first, so 0.4 is false and 0.5 is true.
    return valueToInt64(v) != 0;
}

// The result has exactly the requested scale, NULL included, so callers may use its raw value
// directly.
ScaledInt valueToScaled(const Value &v, int scale)
{
    if (isNull(v))
        return {0, scale};
    if (auto p = std::get_if<ScaledInt>(&v))
        return rescale(*p, scale);
    if (auto p = std::get_if<int64_t>(&v))
        return rescale({*p, 0}, scale);
    if (auto p = std::get_if<bool>(&v))
        return rescale({*p ? 1 : 0, 0}, scale);
    if (auto p = std::get_if<double>(&v))
        return doubleToScaled(*p, scale);
    // Unlike the double branch, this text follows the user's format settings, so the separator
    // must come from there too.
    const QString t = valueToString(v);
    ScaledInt s;
    if (!parseScaled(t, rtl::FormatSettings().DecimalSeparator, s))
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(t));
    return rescale(s, scale);
}

// The raw amount counts ten-thousandths: 12.34567 is rounded to 123457, that is 12.3457.
rtl::Currency valueToCurrency(const Value &v)
{
    return rtl::Currency::fromRaw(valueToScaled(v, 4).value);
}

// Drops the time of a date-time. NULL gives an invalid QDate, which callers can test with
// isValid().
QDate valueToDate(const Value &v)
{
    if (auto p = std::get_if<QDate>(&v))
        return *p;
    if (auto p = std::get_if<QDateTime>(&v))
        return p->date();
    if (isNull(v))
        return QDate();
    if (std::holds_alternative<QString>(v))
        return rtl::StrToDate(std::get<QString>(v));
    return rtl::SerialToDate(valueToDouble(v));
}

// NULL gives a valid midnight, unlike valueToDate, so it cannot be told from a real 00:00
// afterwards.
QTime valueToTime(const Value &v)
{
    if (auto p = std::get_if<QTime>(&v))
        return *p;
    if (auto p = std::get_if<QDateTime>(&v))
        return p->time();
    if (isNull(v) || std::holds_alternative<QDate>(v))
        return QTime(0, 0);
    if (std::holds_alternative<QString>(v))
        return rtl::StrToTime(std::get<QString>(v));
    return rtl::SerialToDateTime(valueToDouble(v)).time();
}

// A plain date gets midnight as its time; NULL gives an invalid QDateTime.
QDateTime valueToDateTime(const Value &v)
{
    if (auto p = std::get_if<QDateTime>(&v))
        return *p;
    if (auto p = std::get_if<QDate>(&v))
        return QDateTime(*p, QTime(0, 0));
    if (isNull(v))
        return QDateTime();
    if (std::holds_alternative<QString>(v))
        return rtl::StrToDateTime(std::get<QString>(v));
    return rtl::SerialToDateTime(valueToDouble(v));
}

// Binary blobs pass unchanged; everything else is encoded from its text form, the reverse of the
// decoding in valueToString.
QByteArray valueToBytes(const Value &v)
{
    if (auto p = std::get_if<QByteArray>(&v))
        return *p;
    return rtl::toCp1252(valueToString(v));
}

// Decimals leave as double, so digits beyond its precision are lost, and variantToValue brings
// them back as double, not ScaledInt.
QVariant valueToVariant(const Value &v)
{
    return std::visit(
        [](const auto &x) -> QVariant {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QVariant();
            else if constexpr (std::is_same_v<T, int64_t>)
                return QVariant(static_cast<qlonglong>(x));
            else if constexpr (std::is_same_v<T, ScaledInt>)
                return QVariant(static_cast<double>(x.value) /
                                static_cast<double>(kPow10[std::clamp(x.scale, 0, 18)]));
            else
                return QVariant::fromValue(x);
        },
        v);
}

// All integer widths end up as int64_t, the one integer alternative of Value.
Value variantToValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::monostate{};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return static_cast<int64_t>(v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Checked as unsigned, since the upper half of the range has no int64_t counterpart.
        if (v.toULongLong() > uint64_t(std::numeric_limits<int64_t>::max()))
            overflow();
        return static_cast<int64_t>(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QByteArray:
        return v.toByteArray();
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime();
    default:
        return v.toString();
    }
}

// Callers may rely only on the sign: the text branch returns whatever QString::compare gives,
// which is case-sensitive and ignores the locale.
int compareValues(const Value &a, const Value &b)
{
    // NULL sorts before every value and equals another NULL: NULL against 5 gives 0 - 1 = -1.
    if (isNull(a) || isNull(b))
        return int(!isNull(a)) - int(!isNull(b));
    if (a.index() == b.index()) {
        return std::visit(
            [&b](const auto &x) -> int {
                using T = std::decay_t<decltype(x)>;
                const T &y = std::get<T>(b);
                if constexpr (std::is_same_v<T, std::monostate>)
                    return 0;
                else if constexpr (std::is_same_v<T, ScaledInt>) {
                    // Going to the larger scale loses nothing: 1.5 against 1.25 compares 150 with
                    // 125. It can throw when the widened value no longer fits.
                    const int s = std::max(x.scale, y.scale);
                    const auto l = rescale(x, s).value, r = rescale(y, s).value;
                    return l < r ? -1 : (l > r ? 1 : 0);
                } else if constexpr (std::is_same_v<T, QString>)
                    return x.compare(y);
                else
                    return x < y ? -1 : (y < x ? 1 : 0);
            },
            a);
    }
    // Different types meet as doubles, so large integers may compare equal when they differ
    // slightly, and a text that is not a number raises from StrToFloat.
    const double l = valueToDouble(a), r = valueToDouble(b);
    return l < r ? -1 : (l > r ? 1 : 0);
}

} // namespace vxdb
