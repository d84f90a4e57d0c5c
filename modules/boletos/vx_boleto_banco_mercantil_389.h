#pragma once
// The remittance of bank 389 (Mercantil do Brasil), CNAB 400 only: header,
// per title one detail and (with a configured message) one message record of
// five lines, and the trailer, upper-cased. The nosso número carries the
// agency, the modality, the carteira, the title's number and its digit.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_mercantil_389 {

// The required settings, in order; false after the first failed one's message.
// A carteira of other than two characters is refused: it would move every
// later field of the detail.
bool CamposObrigatorios();
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of the file, for the golden-file tests and the benchmark.
vxremessa::TRemessa400 Partes400(int NumeroRemessa);

// CFB_CONTA_CODIGO followed by CFB_CONTA_CODIGODV, unpadded.
QString GetCodigoCedente();
// CFB_CONTA_MODALIDADE trimmed when it has two characters, else "22".
QString GetModalidade();
QString GetEspecieDoc();
QString GetAceite();
QString GetCodigoMulta();
// With a fine: the due date plus CFB_TITULO_DATAJUROS days (the day the fine
// runs from); without one, zeros.
QString GetDataMulta(int Slot);
// Due date minus CFB_TITULO_DATADESCONTO days when there is a discount.
QString GetDataDesconto(int Slot);
QString GetTipoCarteira();
// The digit over the agency (unpadded), modality, carteira and the number in 6.
QString calcula_dv_nossonumero(const QString &Numero);
// Agency (zeros on the right to 4), modality, carteira, number (6) and digit.
QString GetNossoNumero(int Slot);

} // namespace vx_boleto_banco_mercantil_389
