#pragma once
// Regional formats kept beside FormatSettings(): the list separator, and
// money written with the currency symbol (the classic currency format, as
// "R$ 1.234,50" and "-R$ 1.234,50").
#include <QChar>
#include <QString>

namespace rtl {

// The list separator (";" by default).
QChar &ListSeparator();

// The amount with CurrencyString placed by CurrencyFormat (positive) or
// NegCurrFormat (negative, the sixteen Windows patterns), CurrencyDecimals
// decimals, the regional separators and digit grouping; halves away from zero.
QString CurrencyText(double v);
// The same with the given number of decimals instead of CurrencyDecimals.
QString CurrencyText(double v, int decimals);

} // namespace rtl
