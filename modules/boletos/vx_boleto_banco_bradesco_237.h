#pragma once
// The CNAB 400 remittance of bank 237 (Bradesco): header, one detail per
// title with its message record when the message has more than one line, and
// trailer. The beneficiary name and the payer's name and address go without
// accents; the frame upper-cases the whole file. This bank has no CNAB 240
// remittance.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_bradesco_237 {

// The required settings, in order; false after the first missing one's message.
bool CamposObrigatorios();
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of the file, for the golden-file tests and the benchmark.
vxremessa::TRemessa400 Partes400(int NumeroRemessa);
// The "nosso número" of a slot's number: 11 digits and the check digit over
// the carteira and them ("P" for remainder 1).
QString GetNossoNumero(const QString &NumeroDocumento);

} // namespace vx_boleto_banco_bradesco_237
