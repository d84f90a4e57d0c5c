#pragma once
// The number of a note. It is drawn once, from the generator of the note's
// model, while the note's row is locked, and stored in the same unit of work:
// two workstations issuing the same note give it one number between them,
// and a number drawn for a note that could not keep it goes to the voiding
// list (NOTASINUTILIZA) instead of being lost without a trace.
#include <QDate>
#include <QString>

// The generator of a model's numbers: GEN_NOTASFISCAIS_NUMEROC for "65",
// GEN_NOTASFISCAIS_NUMERO for any other.
QString NFeGeradorNumero(const QString &modelo);

// Numbers the current note of the invoice dataset (NTF) when the stored row
// has no number yet and returns the stored number: the one drawn now, or the
// one another workstation gave it first. The row is read again afterwards, so
// a later post of the dataset keeps the number. A row that another
// workstation holds is waited for and read again a few times; a number drawn
// whose store then fails is put on the voiding list as a pending range of one
// number (see NFeNumeroPerdido) and the error names it. Runs in a unit of work
// of its own.
int NFeRADU_NumerarNota();

// Puts a drawn number that no note keeps on the voiding list: a row of
// NOTASINUTILIZA not yet executed, with the two-digit year of the date, the
// model, the series, the number as first and last and a reason. The user
// sends it from the voiding list as any other range.
void NFeNumeroPerdido(const QString &modelo, const QString &serie, const QDate &data, int numero);
