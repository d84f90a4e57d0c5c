#pragma once
// The statistics windows' list printouts: each prints, with grid lines,
// whatever rows its window left in the temporary or query module's data
// source, opening and filtering nothing.
#include <QString>

// The association rules of TblMinera ("VENDA CASADA").
void ImprimirMinera();
// The year's result by month (RES, rows styled by RES_TIPO), with the growth
// against the previous year's total in the summary.
void ImprimirResultadoAno(const QString &ano, double totalAno, double totalAnterior);
// The purchases, sales and stock assessment (QESTCTB) under the condition line.
void ImprimirApuraContabil(const QString &condicao);
// Sales month by month (QVENP).
void ImprimirVendasMesaMes();
// The risk lines (RIS).
void ImprimirRisco();
// The sales cross totals (QCRUZAV) under the condition line.
void ImprimirTotalizaVendas(const QString &condicao);
// Cash by category month by month (QCATMES): kind 0 realised cash, 1
// receivable/payable; any other kind prints nothing.
void ImprimirCaixaCategMes(int tipo, const QString &ano);

// The summary's growth line of ImprimirResultadoAno.
QString CrescimentoAnoAnterior(double totalAno, double totalAnterior);

class QDate;

// "RESULTADO DO PERÍODO" of the period statistics window: the totals arrive
// as the window formatted them (movements, average ticket, cash, cheque,
// credit card, debit card, ticket, tab, instalments, PIX, discounts); the card
// sales (QVENCAR) and the sales day by day (QVENFOR) are read as the window
// left them. On the receipt printer (comDiaADia adds the days) or on an A4
// sheet, which prints the days whenever QVENFOR holds rows.
void ImprimirResultadoPeriodo(const QDate &inicio, const QDate &fim, const QString &movimentos,
                              const QString &ticketMedio, const QString &dinheiro, const QString &cheque,
                              const QString &cartaoCredito, const QString &cartaoDebito,
                              const QString &ticket, const QString &fiado, const QString &parcelado,
                              const QString &pix, const QString &descontos, bool emCupom, bool comDiaADia);

// "a partir de <first>", "<that> até <last>" trimmed, or empty without dates.
QString PeriodoResultado(const QDate &inicio, const QDate &fim);
