#pragma once
// The remittance of bank 422 (Safra), CNAB 400 only: header, one detail per
// title and the trailer, upper-cased. The title's number gives the nosso
// número (8 digits and a modulo-11 digit); the fine goes with its date and
// rate in the field the bank reserves for it (206-218).
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_safra_422 {

// The required settings, in order; false after the first failed one's message.
bool CamposObrigatorios();
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of the file, for the golden-file tests and the benchmark.
vxremessa::TRemessa400 Partes400(int NumeroRemessa);

// CFB_CONTA_CODIGO followed by CFB_CONTA_CODIGODV, unpadded.
QString GetCodigoCedente();
// Agency (4), its digit (1), account (8) and its digit (1), each right-aligned with zeros.
QString GetCodigoCedenteMontado();
QString GetEspecieDoc();
QString GetAceite();
QString GetCodigoMulta();
QString GetCodigoProtesto();
// The protest days (a count over 99 stops the run) or CFB_TITULO_INSTRUCAO3.
QString GetDiasProtesto();
// Due date minus CFB_TITULO_DATADESCONTO days when there is a discount.
QString GetDataDesconto(int Slot);
// With a fine: its date (due date plus CFB_TITULO_DATAJUROS days), its rate
// with two decimals in 4 digits and "000"; without one, 13 zeros.
QString GetValorAbatimento(int Slot);
// The digit of 8 digits: modulo 11, weights 2 to 9; remainder 0 gives 1, 1 gives 0.
QString calcula_dv_nossonumero(const QString &Numero8);
QString GetNossoNumero(int Slot);
// The remittance number as the file carries it: three digits, a longer
// number keeping its first three.
QString NumeroRemessa3(int NumeroRemessa);

} // namespace vx_boleto_banco_safra_422
