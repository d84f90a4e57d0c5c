#pragma once
// The counter printouts' golden text receipts: the store of the sale tests
// with tests/fixtures/printing/contador/contador.sql. The tests only read the
// golden files (tests/fixtures/printing/contador); the program
// printing_golden writes them:
//   cmake --build build --target printing_golden && build/bin/printing_golden tests/fixtures/printing
#include "vendas_teste.h"

namespace contadorteste {

// The store with the counter rows.
QStringList fixturasContador();

// "impressao.ini": the standard receipt profile on text model 0, 48 columns,
// written to "cupom.prn", with the extra keys as given.
void iniContador(vendasteste::Loja &l, const QString &extra = QString());

// The products sold of the fixture's query text: two sectors, an empty one
// and a third, in that order.
QString consultaProdutos();

// The payment receipt with the default phrases, the products sold with and
// without rows, and the customer's history with one row of each level.
QList<vendasteste::ReciboVenda> recibosContador();

} // namespace contadorteste
