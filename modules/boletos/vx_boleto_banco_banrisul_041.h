#pragma once
// Remittance files of Banrisul (bank 041): CNAB 240 with segments P, Q and R
// and CNAB 400 with one detail per title, from the loaded configuration
// (BolConfig) and the title slots (BolTitulos). The beneficiary code is the
// agency's digits, CFB_CONTA_CODIGO and CFB_CONTA_CODIGODV in 13 digits; the
// nosso número carries the bank's two control digits. The CNAB 400 file has
// no remittance number.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_banrisul_041 {

// The required settings, in order; false after the first missing one's message.
bool CamposObrigatorios();
void GeraRemessa240(const QString &Arquivo, int NumeroRemessa);
void GeraRemessa400(const QString &Arquivo);

// The parts of each file, for the tests and the benchmark.
vxremessa::TRemessa240 Partes240(int NumeroRemessa);
vxremessa::TRemessa400 Partes400();

// Field routines. `Layout` is "240" or "400"; `Indice` a slot of BolTitulos.
QString GetResponsavelEmissao(const QString &Layout);
QString GetCodigoCedente();
QString Modulo11(const QString &Texto, int PesoMaximo, bool Resto);
int CalcularDigito1(const QString &Texto);
int CalcularDigito2(const QString &Texto, int &Digito1);
QString CalculaDigitosChaveASBACE(const QString &Texto);
QString calcula_dv_nossonumero(const QString &Texto);
QString GetNossoNumero(const QString &Layout, int Indice);
QString GetEspecieDoc();
QString GetAceite();
QString GetCodigoProtesto(const QString &Layout);
QString GetCodigoJuros(bool TemJuros, const QString &Layout);
QString GetDataJuros(bool TemJuros, int Indice);
QString GetCodigoDesconto(int Indice);
QString GetDataDesconto(const QString &Layout, int Indice);
QString GetCodigoMulta(bool TemMulta, const QString &Layout);
QString GetDataMulta(bool TemMulta, int Indice);
QString GetTipoCarteira();

} // namespace vx_boleto_banco_banrisul_041
