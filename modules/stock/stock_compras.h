#pragma once
// What the screens that write a purchase or prices of their own share: the employee it
// is written under, the exchange rate of its items, the head posted without
// the purchase's completion, an item's prices taken from its product and the
// total the database makes of the items.
#include "platform/rtl/currency.h"

#include <QString>

namespace vxdb {
class DataSet;
}

namespace vxcompras {

// The user's employee; without one FUN_CODIGO_CAIXA of the configuration;
// with primeiroFuncionario, when that is 0 too, the first employee of the
// case "FUN".
int funcionarioPadrao(bool primeiroFuncionario = false);
// CFG_COTACAO to four decimals, 1 when it is 0.
double cotacaoCompra();
// Posts the purchase head while the completion is held back (TDM::SalvandoSub),
// released also when the post fails.
void postarSemConcluir(vxdb::DataSet &cop);
// The item's margins and prices of the five tables and of the promotion, and
// the promotion's end when set, from the product's current row.
void precosDoProduto(vxdb::DataSet &coi, const vxdb::DataSet &pro);
// The suffix of a price table's price and margin columns: 1 to 5, PROMO for 6.
QString sufixoTabela(int tabela);
// TOTAL of SP_GETTOTALCOMPRA for the purchase.
rtl::Currency totalDaCompra(int compra);

} // namespace vxcompras
