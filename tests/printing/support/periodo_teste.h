#pragma once
// The period result's golden text receipts: the store of the sale tests with
// the month of tests/fixtures/statistics/periodo.sql, the card and daily
// queries opened on February 2026 as the statistics window opens them. The
// tests only read the golden files (tests/fixtures/printing/estatisticas);
// the program printing_golden writes them:
//   cmake --build build --target printing_golden && build/bin/printing_golden tests/fixtures/printing
#include "vendas_teste.h"

#include <QDate>

namespace periodoteste {

// The fixture month.
QStringList fixturasPeriodo();

// Opens QVENCAR and QVENFOR of the query module on the period, either date
// invalid for none, with the window's statements.
void abrirConsultas(const QDate &inicio, const QDate &fim);

// The general tab's texts of February as the window shows them, in the
// printout's order (movements, ticket, cash, cheque, credit, debit, ticket,
// tab, instalments, PIX, discounts).
QStringList textosFevereiro();

// Prints the result on the receipt (text model 0, 48 columns) of the period.
QByteArray reciboPeriodo(vendasteste::Loja &l, const QDate &inicio, const QDate &fim, bool comDiaADia);

// The receipts without and with the days of February.
QList<vendasteste::ReciboVenda> recibosPeriodo();

} // namespace periodoteste
