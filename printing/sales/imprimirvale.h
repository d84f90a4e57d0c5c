#pragma once
// The voucher an employee signs when a product or an order-pad consumption
// is charged to his account: a sheet (A4 or half sheet) or a receipt, under
// the document kind "VAL". UI thread only.
#include "platform/rtl/currency.h"

#include <QString>

// Product mode prints the product text; order-pad mode prints the current
// order pad's number and the month's consumption (previous + value).
void ImprimirVale(int funcionario, const QString &produto, bool modoProduto, rtl::Currency consumoAnterior,
                  rtl::Currency valor);
