#pragma once
// Rounding with the classic runtime's meaning.
#include <cstdint>

namespace rtl {

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int64_t Round(double v);
// Towards zero.
int64_t Trunc(double v);
double Frac(double v);
// Rounds to 10^digit (digit -2 gives two decimals), halves to even, like RoundTo.
double RoundTo(double v, int digit);
// Rounds to 10^digit, halves away from zero, like SimpleRoundTo.
double SimpleRoundTo(double v, int digit = -2);

} // namespace rtl
