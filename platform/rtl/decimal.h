#pragma once
// Internal to rtl: a number as decimal digits, the common ground of FloatToStr,
// FormatFloat, FormatCurr, StrToFloat and Currency. Working on decimal digits
// keeps halves where a person sees them (2.675 is a half, though its binary
// value lies just below).
#include <QString>
#include <cstdint>
#include <string>

namespace rtl::detail {

// Value = 0.<digits> x 10^intLen. digits has no leading or trailing zeros; an
// empty digits string is zero (intLen is then 0).
struct Decimal
{
    bool negative = false;
    std::string digits;
    int intLen = 0;

    bool isZero() const { return digits.empty(); }
};

enum class Half { AwayFromZero, ToEven };

// The value of a double to 15 significant digits (the precision a double keeps).
// NaN and infinities are not accepted: callers test them first.
Decimal fromDouble(double v);
// The same 15 digits as one integer q (10^14 <= q < 10^15) and the power of
// ten of its first digit (the value is q x 10^(power - 14)), for a magnitude
// of 1e-4 up to 1e15; false outside that range, where fromDouble is the way.
bool fifteenDigits(double magnitude, uint64_t &q, int &power);
// The exact value of a count of ten-thousandths.
Decimal fromRaw(int64_t raw);

// Rounds to the given number of decimals (negative rounds to tens, hundreds...).
void roundDecimals(Decimal &d, int decimals, Half half);
// Rounds to the given number of significant digits (>= 1).
void roundSignificant(Decimal &d, int count, Half half);

// The value scaled by 10^4 as an integer; false when it does not fit in 64 bits.
// The value must already be rounded to 4 decimals.
bool toRaw(const Decimal &d, int64_t &raw);

// Reads a number written with the regional decimal separator: blanks around,
// an optional sign, digits with at most one separator, an optional exponent
// ("E", "e", optional sign, digits). No thousands separators.
bool parseDecimal(const QString &s, QChar decimalSep, Decimal &out);

// The general format of FloatToStr (15 significant digits).
QString generalText(const Decimal &d, QChar decimalSep);

// FormatFloat's mask applied to a decimal value (shared by FormatFloat and FormatCurr).
QString formatDecimal(const QString &mask, const Decimal &d);

// "NAN", "INF", "-INF": the classic texts of the special values.
QString specialText(double v);

} // namespace rtl::detail
