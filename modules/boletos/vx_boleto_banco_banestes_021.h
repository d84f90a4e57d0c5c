#pragma once
// The remittance of bank 021 (Banestes) in both layouts. CNAB 240: file and
// batch headers, segments P, Q and R per title, batch and file trailers, case
// kept. CNAB 400: header, one detail per title followed by a message record
// when instruction lines 2 to 4 are not all blank, and the trailer,
// upper-cased. The title's number is its "nosso número", with two modulo-11
// digits (at most 8 characters with them in CNAB 240).
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_banestes_021 {

// The required settings, in order; false after the first failed one's message.
bool CamposObrigatorios();
void GeraRemessa240(const QString &Arquivo, int NumeroRemessa);
// The remittance number is not written in this layout.
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of the files, for the golden-file tests and the benchmark.
vxremessa::TRemessa240 Partes240(int NumeroRemessa);
vxremessa::TRemessa400 Partes400();

// The modulo-11 digit of a digit text: the weights start at `PesoInicial` on
// the last digit and grow by one to the left, without starting over; the
// remainders 0 and 1 give 0. Every character must be a digit.
int CalculaModulo11(int PesoInicial, const QString &Texto);
// The two digits of a title number: CalculaModulo11(2) of the number, then of
// the number followed by the first digit. A number that is not digits stops
// the run naming it.
QString calcula_dv_nossonumero(const QString &Numero);
// "240": the number and its digits right-aligned with zeros to 10, then 10
// blanks (more than 8 characters stops the run); "400": the first 8
// characters and their digits, right-aligned with zeros to 10.
QString GetNossoNumero(const QString &Layout, int Slot);
QString GetEspecieDoc(const QString &Layout);
QString GetResponsavelEmissao(const QString &Layout);
QString GetCodigoProtesto(const QString &Layout);
QString GetDiasProtesto();
// Due date plus CFB_TITULO_DATADESCONTO days when there is a discount.
QString GetDataDesconto(const QString &Layout, int Slot);

} // namespace vx_boleto_banco_banestes_021
