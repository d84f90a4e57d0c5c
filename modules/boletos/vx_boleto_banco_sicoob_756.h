#pragma once
// The remittance of bank 756 (Sicoob) in both layouts. CNAB 240: file and
// batch headers, segments P, Q and R per title, batch and file trailers, case
// kept. CNAB 400: header, one type 1 record per title and the trailer (which
// carries instruction lines 2 to 6 when both instructions are "01"),
// upper-cased. The title's number is its "nosso número" (at most 7 digits in
// CNAB 240), with the digit over agency, beneficiary code and number.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_sicoob_756 {

// The required settings, in order; false after the first failed one's message.
bool CamposObrigatorios();
void GeraRemessa240(const QString &Arquivo, int NumeroRemessa);
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of the files, for the golden-file tests and the benchmark.
vxremessa::TRemessa240 Partes240(int NumeroRemessa);
vxremessa::TRemessa400 Partes400(int NumeroRemessa);
// CFB_CONTA_CODIGO followed by CFB_CONTA_CODIGODV.
QString GetCodigoCedente();
// The digit of a title number over agency (4), beneficiary code (10) and the
// number (7); a character that is not a digit stops the run naming it.
QString calcula_dv_nossonumero(const QString &Numero);
// "240": number and digit in 10, "01", the modality in 2 and "4" with five
// blanks (a number over 7 characters stops the run); "400": number and digit
// in 12.
QString GetNossoNumero(int Slot, const QString &Layout);
QString GetEspecieDoc(const QString &Layout);
QString GetAceite(const QString &Layout);
// Due date plus CFB_TITULO_DATADESCONTO days when there is a discount.
QString GetDataDesconto(const QString &Layout, int Slot);

} // namespace vx_boleto_banco_sicoob_756
