#pragma once
// Bic (the program's 320, bank 237 on its slips and returns) in the tests:
// the component with the layout and its standard beneficiary, and CNAB 400
// return lines. The details are those of the base reader's table with the
// bank-237 places (bancobradesco.h), the header is written by position.
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <span>

namespace teste {

// Agency 1234-5, account 0012345-6, modality 019, beneficiary code 123,
// transmission code 1234567890, CNPJ 11.222.333/0001-81.
void PrepararBic(TRADuBoleto &boleto);
std::span<const cnab::TTabelaCNAB> TabelasBic();

// The header of the standard beneficiary: code 123 at 27-46, bank 237,
// dated 16/03/26, file 42, credit 17/03/26.
QString HeaderBic400();
// A CNAB 400 return of `titulos` liquidations (benchmarks, fuzz seeds).
QByteArray RetornoBic400(int titulos);

} // namespace teste
