#pragma once
// Banco do Brasil in the bank harness: its standard beneficiary (convênio of
// 7 digits), its return tables and a CNAB 400 return of any size made from
// the reader's own tables.
#include "raduboleto.h"
#include "raduboleto_registro.h"

#include <span>

namespace teste {

void PrepararBancoBrasil(TRADuBoleto &boleto);
std::span<const cnab::TTabelaCNAB> TabelasBancoBrasil();
// Header, `titulos` liquidated titles of the convênio-7 variant, trailer.
QByteArray RetornoBancoBrasil400(int titulos);
// File and batch headers, `titulos` liquidated titles (segments T and U),
// batch and file trailers.
QByteArray RetornoBancoBrasil240(int titulos);

} // namespace teste
