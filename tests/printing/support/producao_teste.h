#pragma once
// The production, cost, voucher, manifest, card and sheet printouts' tests
// and golden receipts: the sale store with tests/fixtures/printing/producao
// on top. The golden files (tests/fixtures/printing/producao) are written by
// printing_golden only.
#include "vendas_teste.h"

#include <QList>
#include <QStringList>

namespace producaoteste {

QStringList fixturasProducao();

// The text receipts: the production order on the standard and the kitchen
// printer, the voucher in both modes.
QList<vendasteste::ReciboVenda> recibosProducao();

} // namespace producaoteste
