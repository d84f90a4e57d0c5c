#pragma once
// The remittance of bank 748 (Sicredi) in both layouts. CNAB 240: file and
// batch headers, segments P, Q and R per title, batch and file trailers.
// CNAB 400: header, per title a type 1 record and up to two "5E" message
// records, trailer; accents removed from the payer and the messages. The
// "nosso número" is the year of issue, "2", five digits of the title's number
// and a modulo 11 digit over the cooperative, its post and the beneficiary code.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_sicredi_748 {

// The required settings, in order; false after the first failed one's message.
bool CamposObrigatorios();
void GeraRemessa240(const QString &Arquivo, int NumeroRemessa);
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of the files, for the golden-file tests and the benchmark.
vxremessa::TRemessa240 Partes240(int NumeroRemessa);
vxremessa::TRemessa400 Partes400(int NumeroRemessa);

// "A" when CFB_CONTA_MODALIDADE is "1" or empty, "C" otherwise.
QString GetModalidade();
QString GetCodigoCedente();
// The check digit of the "nosso número" of a title number issued on `Emissao`.
QString calcula_dv_nossonumero(const QString &Numero, const QDate &Emissao);
// Year, "2", five digits and the digit: 9 digits for "400", zero-filled on
// the right to 20 for "240".
QString GetNossoNumero(int Slot, const QString &Layout);
QString GetEspecieDoc(const QString &Layout);

} // namespace vx_boleto_banco_sicredi_748
