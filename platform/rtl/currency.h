#pragma once
// Fixed-point money: a 64-bit integer in units of 1/10000. A result out of
// range raises EOverflow, a division by zero EZeroDivide (exceptions.h).
#include <QString>
#include <cstdint>

namespace rtl {

class Currency
{
public:
    constexpr Currency() = default;
    // Conversion from floating point rounds to the nearest 1/10000, halves to
    // even, on the value taken to 15 significant digits (0.00015 -> 0.0002).
    Currency(double v);
    static constexpr Currency fromRaw(int64_t raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / 10000.0; }

    Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency operator-() const { return fromRaw(-m_raw); }
    // Products and quotients are rounded to 1/10000, halves to even.
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const;
    Currency operator*(double f) const;
    Currency operator/(double f) const;
    Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    auto operator<=>(const Currency &) const = default;

private:
    int64_t m_raw = 0;
};

// Text of the value as FloatToStr would write it (regional separator).
QString CurrToStr(Currency v);
// FormatFloat mask applied to the exact value (no binary rounding error).
QString FormatCurr(const QString &mask, Currency v);
Currency StrToCurr(const QString &s); // throws EConvertError
Currency StrToCurrDef(const QString &s, Currency def);

} // namespace rtl
