#pragma once
// The service-order documents' golden text receipts: the store of the sale
// tests with the orders of tests/fixtures/printing/servicos/servicos.sql. The
// tests only read the golden files (tests/fixtures/printing/servicos); the
// program printing_golden writes them:
//   cmake --build build --target printing_golden && build/bin/printing_golden tests/fixtures/printing
#include "vendas_teste.h"

namespace servicosteste {

// The store with the service orders.
QStringList fixturasServico();

// "impressao.ini" for a text receipt (model 0) of 48 columns written to
// "cupom.prn", service orders and sales printed without a question, and
// GERAL/MODELOVENDA as given (0: the key left out).
void iniServico(vendasteste::Loja &l, int modeloVenda = 0, int formato = 3);

// The five documents of the fully dated order, the consumer's call, the
// order without dates and the visit without items.
QList<vendasteste::ReciboVenda> recibosServico();

// The store with the orders, the rentals, the cost analyses and the cash-book
// entries of the payment documents (tests/fixtures/printing/servicos/pagamentos.sql).
QStringList fixturasPagamento();

// "impressao.ini" for a text receipt (model 0) of 48 columns written to
// "cupom.prn", the invoice and the voucher printed without a question, and
// GERAL/FORMAFIADO as given.
void iniPagamento(vendasteste::Loja &l, int formaFiado = 1, int formato = 3, int largura = 48);

// The golden receipts of the payment documents and the rental (their print
// question answered by whoever runs them): the tab sale, a payment, the
// current debt alone, the change voucher, an order's invoice, the extract of
// a sale and the rental document. Files under tests/fixtures/printing/pagamentos.
QList<vendasteste::ReciboVenda> recibosPagamento();

} // namespace servicosteste
