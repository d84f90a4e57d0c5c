#pragma once
// What the counter's cash-register and tab-payment code share: the server's
// date and time, settings of the configuration row and the SAT question.
#include <QDate>
#include <QString>
#include <QTime>

namespace vxcounter {

// "SELECT DATA FROM SP_SERVERDATE" / "SELECT HORA FROM SP_SERVERTIME".
QDate dataServidor();
QTime horaServidor();
// An integer column of the configuration row (CFG when open, else the table's
// first row); the column is always one of the program's own names.
int configuracao(const QString &campo);
// The fiscal side's answer to "is the SAT in use": above 0 when it is; 0
// when nothing answers.
int programaSATFiscal();

} // namespace vxcounter

// Registers the cash-register window, its alert, the tab payment and the
// delivery windows and the quick quote.
// Called once from the program's entry.
void InstallCounterEntryPoints();
