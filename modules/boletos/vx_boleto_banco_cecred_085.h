#pragma once
// The remittance of bank 085 (Cecred, printed AILOS) in both layouts. CNAB
// 240: file and batch headers, segments P, Q and R per title, batch and file
// trailers, case kept. CNAB 400: header, a type 7 and a type 5 record per
// title and the trailer, upper-cased. The "nosso número" has no check digit:
// the account with its digit in 8 digits followed by the title number in 9.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_cecred_085 {

// The required settings, in order; false after the first failed one's message.
bool CamposObrigatorios();
void GeraRemessa240(const QString &Arquivo, int NumeroRemessa);
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of the files, for the golden-file tests and the benchmark.
vxremessa::TRemessa240 Partes240(int NumeroRemessa);
vxremessa::TRemessa400 Partes400(int NumeroRemessa);

// "240": the account part, the title number in 9 and three blanks (a number
// over 9 characters stops the run); "400": account part and number in 17.
// An account without digits stops the run naming CFB_CONTA_CONTA.
QString GetNossoNumero(int Slot, const QString &Layout);
QString GetEspecieDoc(const QString &Layout);
// Five blanks, or the complement of carteiras 11 and 17 by the first
// character of CFB_CONTA_CARACTITULO ("02VIN", "04DSC", "08VDR").
QString GetTipoCarteira();

} // namespace vx_boleto_banco_cecred_085
