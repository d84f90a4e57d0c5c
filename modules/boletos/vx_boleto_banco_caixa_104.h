#pragma once
// The CNAB 240 remittance of bank 104 (Caixa Econômica Federal), carteiras
// "RG" and "SR" with a six-digit beneficiary code: file and batch headers,
// segments P, Q and R per title, the batch trailer with the number of titles
// and the sum of their values, the file trailer. The "nosso número" is the
// modality prefix ("14" RG, "24" SR) and the title's number in 15 digits.
// This bank has no CNAB 400 remittance here.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_caixa_104 {

// The required settings, in order; false after the first missing one's message.
bool CamposObrigatorios();
void GeraRemessa240(const QString &Arquivo, int NumeroRemessa);

// The parts of the file, for the golden-file tests and the benchmark.
vxremessa::TRemessa240 Partes240(int NumeroRemessa);
// "14" (RG) or "24" (SR) and the digits of the number in 15; any other
// carteira stops the run with the carteira message.
QString formata_nossonumero(const QString &Numero, const QString &Carteira);
// The 20 positions of segment P: "000", the prefix, the 15 digits.
QString GetNossoNumero(int Slot);

} // namespace vx_boleto_banco_caixa_104
