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
