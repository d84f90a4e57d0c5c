#pragma once
// Prices and margins under the store's margin mode (CFG_CALCULOLUCRO):
// 0, the margin is a markup on the cost (cost 8, price 10: 25 %); 1, the
// margin is a share of the price (cost 8, price 10: 20 %). TDM's ValorToLucro,
// LucroToValor and RecalcularMargemLucro read the mode and call these.
#include "platform/rtl/currency.h"

#include <QString>
#include <QStringList>

namespace dmmargens {

// The margin of a price: mode 0 not rounded, mode 1 rounded half away from
// zero to 5 decimals; 0 for a cost or price not above zero and for any other
// mode.
double valorToLucro(int modo, rtl::Currency custo, rtl::Currency valor);

// The price of a margin, rounded half away from zero to 3 decimals; mode 1
// takes a margin below 0 as 0 and one of 100 or more as 99.99. 0 for any
// other mode.
rtl::Currency lucroToValor(int modo, double custo, double lucro);

// The statements that re-derive every product's stored margins from its
// cost and prices, in their order; empty for a mode other than 0 and 1.
QStringList comandosRecalculo(int modo);

// The three profit expressions of the statistics screens for mode 0 or 1.
struct ExpressoesLucro
{
    QString Total;    // summary of the LUCROP column
    QString Agrupado; // LUCROP of the statistics grouped by product, customer, employee
    QString Linha;    // LUCROP of the statistics per day (VENDAS per row)
};
ExpressoesLucro expressoesLucro(int modo);

} // namespace dmmargens
