#pragma once
// Remittance files of Banco do Brasil (bank "001"), CNAB 240 and CNAB 400,
// from the loaded configuration (BolConfig) and the title slots (BolTitulos).
// The nosso número joins the convênio (4 to 7 digits) and the title's
// document number and carries the bank's check digit; the CNAB 400 detail
// is record type "1" for a convênio of up to 6 digits and "7" for 7.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <span>

namespace vx_boleto_banco_brasil_001 {

// True when every setting the files need is filled; otherwise the missing
// setting's message has been shown under "Erro".
bool CamposObrigatorios();
void GeraRemessa240(const QString &Arquivo, int NumeroRemessa);
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of each file, for the tests and the benchmark.
vxremessa::TRemessa240 Partes240(int NumeroRemessa);
vxremessa::TRemessa400 Partes400(int NumeroRemessa);

// Field routines. `Layout` is "240" or "400"; `Indice` a slot of BolTitulos.
QString GetResponsavelEmissao();
QString GetEspecieDoc(const QString &Layout);
QString GetCodigoProtesto(const QString &Layout);
QString GetDiasProtesto();
QString GetAceite();
QString GetCodigoJuros(bool TemJuros);
QString GetDataJuros(bool TemJuros, int Indice);
QString GetCodigoDesconto(int Indice);
QString GetDataDesconto(const QString &Layout, int Indice);
QString GetCodigoMulta(bool TemMulta, const QString &Layout);
QString GetDataMulta(bool TemMulta, const QString &Layout, int Indice);
QString GetCarteira();
int calcula_tamanhomax_nossonumero(const QString &Numero);
QString formata_nossonumero(const QString &Numero);
QString calcula_dv_nossonumero(const QString &Texto);
QString GetNossoNumero(const QString &Layout, int Indice);
QString GetInicioTransacao400();
QString GetConvenio6();
QString GetConvenio7();
QString GetTipoCarteira();

} // namespace vx_boleto_banco_brasil_001
