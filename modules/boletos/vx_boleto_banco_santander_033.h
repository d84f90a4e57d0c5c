#pragma once
// The remittance of bank 033 (Santander) in both layouts. CNAB 240: file and
// batch headers, segments P, Q and R per title, batch and file trailers, case
// kept. CNAB 400: header, per title a type 1 record and one type 2 record for
// each instruction line up to the first empty one, trailer with the count of
// detail records and the sum of the values; upper-cased. The title's number
// is its "nosso número": at most 12 digits in CNAB 240, its rightmost 7 in
// CNAB 400, each with its modulo 11 digit.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_santander_033 {

// The required settings, in order; false after the first failed one's message.
bool CamposObrigatorios();
void GeraRemessa240(const QString &Arquivo, int NumeroRemessa);
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of the files, for the golden-file tests and the benchmark.
vxremessa::TRemessa240 Partes240(int NumeroRemessa);
vxremessa::TRemessa400 Partes400();
// The modulo 11 digit of a number (weights 2 to 9 from the right).
QString calcula_dv_nossonumero(const QString &Numero);
// "240": two blanks, the number in 12 digits and its digit (a longer number
// stops the run); "400": its rightmost 7 digits and their digit.
QString GetNossoNumero(int Slot, const QString &Layout);
QString GetEspecieDoc(const QString &Layout);
// The bank's portfolio code of CFB_TITULO_CARTEIRA: 101 → 5, 201 → 6,
// 102 → 4, empty → 0, any other value as typed.
QString GetCarteira();

} // namespace vx_boleto_banco_santander_033
