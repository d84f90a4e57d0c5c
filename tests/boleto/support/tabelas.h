#pragma once
// The test generated from any record table: every source gets a value of its
// own, the record is written, each field is found at its positions with its
// fill (constants as given, unsourced fields filled), the record has the
// table's length, and the values are read back from the line by the same
// table.
#include "raduboleto_registro.h"

#include <QStringList>

namespace teste {

// The faults found, one text each; empty when the table is sound.
QStringList ConferirTabela(const cnab::TTabelaCNAB &tabela);

// The distinct value the test gives source `fonte` for a field of `tamanho`
// (digits for numbers, letters for texts; no fill character at either end).
QString ValorDistinto(int fonte, int tamanho, bool numerico);

} // namespace teste
