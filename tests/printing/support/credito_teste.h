#pragma once
// The credit documents' tests and golden receipts: the store of the payment
// tests with the invoices, instalments and notes of
// tests/fixtures/printing/credito/credito.sql. The tests only read the golden
// files (tests/fixtures/printing/credito); the program printing_golden
// writes them:
//   cmake --build build --target printing_golden && build/bin/printing_golden tests/fixtures/printing
#include "vendas_teste.h"

namespace creditoteste {

QStringList fixturasCredito();

// "impressao.ini": a text receipt (model 0) of 48 columns written to
// "cupom.prn", GERAL/FORMAPARCELADO and GERAL/FORMATO as given.
void iniCredito(vendasteste::Loja &l, int formaParcelado, int formato = 1);

// Sets CFG_CARNE3VIAS and reads the configuration row again.
void modeloCarne(vendasteste::Loja &l, int modelo);

// The booklet of sale 951 on receipts, with one copy and with two
// (CFG_CARNE3VIAS 5); the question "Imprimir carnês" is answered by whoever
// runs them.
QList<vendasteste::ReciboVenda> recibosCredito();

} // namespace creditoteste
