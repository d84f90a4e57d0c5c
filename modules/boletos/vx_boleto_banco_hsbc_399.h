#pragma once
// The CNAB 400 remittance of bank 399 (HSBC): header, one detail per title
// and trailer. Only the registered collection (carteira "CSB") is remitted.
// This bank has no CNAB 240 remittance.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_hsbc_399 {

// The required settings, in order; false after the first missing one's message.
bool CamposObrigatorios();
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of the file, for the golden-file tests and the benchmark.
vxremessa::TRemessa400 Partes400(int NumeroRemessa);
// The "nosso número" of a slot's number for the configured carteira: for
// "CSB" the agreement (5), the number (5) and the digit by weights 2 to 7.
QString GetNossoNumero(const QString &NumeroDocumento, const QDate &Vencimento);

} // namespace vx_boleto_banco_hsbc_399
