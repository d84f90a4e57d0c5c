#include "rtlmath.h"

#include "exceptions.h"

#include <cmath>

namespace rtl {
namespace {

// Values whose integer part fits in 64 bits; anything else (NaN included) is
// an overflow, as in the classic runtime.
double checked(double v)
{
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        throw EOverflow();
    return v;
}

// Scales so that the wanted digit becomes the units, rounds, and scales back.
// Negative digits multiply and divide by a whole power of ten, which keeps
// 1.23 from coming back as 1.2300000000000002.
template <typename F> double scaledRound(double v, int digit, F roundUnits)
{
    if (digit < 0) {
        const double p = std::pow(10.0, -digit);
        return static_cast<double>(roundUnits(v * p)) / p;
    }
    const double p = std::pow(10.0, digit);
    return static_cast<double>(roundUnits(v / p)) * p;
}

} // namespace

int64_t Round(double v)
{
    return static_cast<int64_t>(checked(std::nearbyint(v))); // default mode: halves to even
}

int64_t Trunc(double v)
{
    return static_cast<int64_t>(checked(std::trunc(v)));
}

double Frac(double v)
{
    return v - std::trunc(v);
}

double RoundTo(double v, int digit)
{
    return scaledRound(v, digit, [](double x) { return Round(x); });
}

double SimpleRoundTo(double v, int digit)
{
    return scaledRound(v, digit, [](double x) { return Trunc(x < 0 ? x - 0.5 : x + 0.5); });
}

} // namespace rtl
