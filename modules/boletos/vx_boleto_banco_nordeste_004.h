#pragma once
// The CNAB 400 remittance of bank 004 (Banco do Nordeste): header, one
// detail per title and trailer. This bank has no CNAB 240 remittance.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_nordeste_004 {

// The required settings, in order; false after the first missing one's message.
bool CamposObrigatorios();
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of the file, for the golden-file tests and the benchmark.
vxremessa::TRemessa400 Partes400(int NumeroRemessa);
// The "nosso número" of a slot's number: its first 7 characters and their
// check digit (weights 2 to 8; remainders 0 and 1 give 0), right-aligned
// with zeros to 8.
QString GetNossoNumero(const QString &NumeroDocumento);

} // namespace vx_boleto_banco_nordeste_004
