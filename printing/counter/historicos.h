#pragma once
// The customer's and the employee's histories (the temporary module's HIS,
// filled by the history windows) on a receipt or an A4 list, and the
// customer's daily tab statement computed by the database. The period is the
// text the window worded ("Período de ... até ...", or empty). UI thread only.
#include <QDate>
#include <QString>

void ExtratoHistoricoClienteCupom(const QString &periodo);
// Kind "C": the current customer's history; any other: the current employee's.
void ExtratoHistoricoClienteA4(const QString &periodo, const QString &tipo);
// The current customer's daily statement from the first to the last date.
void ExtratoHistoricoDiarioA4(const QString &periodo, const QDate &inicio, const QDate &fim);
