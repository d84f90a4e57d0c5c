#pragma once
// The remittance file of a boleto configuration: the proposed name, the save
// dialog, the layouts each bank accepts, the bank's required settings, the
// remittance number and the bank's writer (or the component's, for the two
// banks it writes).
#include <QDate>
#include <QString>

// Writes the remittance file of configuration Codigo; true when a file was written.
bool bol_remessa(int Codigo);
// Write `Arquivo` in CNAB 240 / CNAB 400 for configuration Codigo (loaded in
// BolConfig); false when the bank's required settings are missing. A layout
// the bank has not ends the command with a silent abort after its message.
// The remittance number is drawn and stored before the file is written and
// stays drawn when the writing then fails.
bool GeraRemessa240(const QString &Arquivo, int Codigo);
bool GeraRemessa400(const QString &Arquivo, int Codigo);
// The configured bank's required-settings check; true for banks without one.
bool TestaCamposObrigatorios();

namespace vxboleto {

// The proposed name of a remittance file and the save dialog's filter
// ("Arquivo de remessa|*.rem", "Arquivo de texto|*.txt"); both empty for an
// empty pattern.
struct TNomeRemessa
{
    QString Nome;
    QString Filtro;
};
// The name the pattern gives for remittance `Numero` on `Hoje`: runs of 12
// down to 3 "N" take the number, "[SM]" the month code (1-9, O, N, D), then
// the date formatting of the regional settings; the extension part is kept.
TNomeRemessa NomeRemessa(const QString &Padrao, int Numero, const QDate &Hoje);

} // namespace vxboleto
