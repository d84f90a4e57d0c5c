#pragma once
// Remittance files of Caixa Econômica Federal in its SICOB collection, the
// program's bank code "105" (the records carry bank 104): CNAB 240 with
// segments P, Q and R, and CNAB 400 with its optional message record of six
// more instruction lines, from the loaded configuration (BolConfig) and the
// title slots (BolTitulos). The beneficiary code is CFB_CONTA_CODIGO followed
// by CFB_CONTA_CODIGODV; the nosso número carries the carteira's prefix.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_caixa_105 {

// The required settings, in order; false after the first missing one's message.
bool CamposObrigatorios();
void GeraRemessa240(const QString &Arquivo, int NumeroRemessa);
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of each file, for the tests and the benchmark.
vxremessa::TRemessa240 Partes240(int NumeroRemessa);
vxremessa::TRemessa400 Partes400(int NumeroRemessa);

// Field routines. `Layout` is "240" or "400"; `Indice` a slot of BolTitulos.
QString GetResponsavelEmissao();
QString GetCodigoCedente();
QString calcula_dv_cedente(const QString &Codigo, const QString &Agencia);
QString calcula_dv_agenciacedente(const QString &Codigo, bool Curta);
QString GetCodigoCedenteMontado();
QString formata_nossonumero(const QString &Numero);
QString calcula_dv_nossonumero(const QString &Numero);
QString GetNossoNumero(const QString &Layout, int Indice);
QString GetCarteira();
QString GetEspecieDoc(const QString &Layout);
QString GetAceite();
QString GetCodigoProtesto(const QString &Layout);
QString GetCodigoBaixa();
QString GetCodigoJuros(bool TemJuros);
QString GetDataJuros(bool TemJuros, int Indice);
QString GetCodigoDesconto(int Indice);
QString GetDataDesconto(const QString &Layout, int Indice);
QString GetCodigoMulta(bool TemMulta);
QString GetDataMulta(bool TemMulta, const QString &Layout, int Indice);
QString GetInicioTransacao400();

} // namespace vx_boleto_banco_caixa_105
