#pragma once
// The CNAB 400 remittance of bank 320 (BICBANCO / CCB Banco): header, per
// title a detail and a second record with the payer's name, and trailer.
// This bank has no CNAB 240 remittance.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_bicbanco_320 {

// The required settings, in order; false after the first missing one's message.
bool CamposObrigatorios();
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of the file, for the golden-file tests and the benchmark.
vxremessa::TRemessa400 Partes400(int NumeroRemessa);
// The "nosso número" of a slot's number: 6 digits and the check digit over
// the modality and them (remainders 0 and 10 give 1, 1 gives 0).
QString GetNossoNumero(const QString &NumeroDocumento);

} // namespace vx_boleto_banco_bicbanco_320
