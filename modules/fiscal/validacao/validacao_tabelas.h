#pragma once
// The rule tables of the three kinds and the conditions and texts more than
// one of them uses (the customer's address and state registration, the
// company's state and CNPJ, an item's GTIN, NCM and tax-table situations).
#include "validacao_regras.h"

#include <QString>

std::span<const TRegraValidacao> RegrasValidacaoNFe();
std::span<const TRegraValidacao> RegrasValidacaoSAT();
std::span<const TRegraValidacao> RegrasValidacaoNFSe();

namespace validacao {

using D = TDadosValidacao;

// The text between double quotes.
QString Aspas(const QString &texto);
// The count of the statement with ":CODIGO" bound to the code; 0 when null.
double Contar(D &d, const char *sql, int codigo);

// Customer (CON): address, state, city, postal code, CPF/CNPJ.
bool SemEndereco(D &d);
QString TxtEndereco(D &d);
bool SemNumero(D &d);
QString TxtNumero(D &d);
bool SemBairro(D &d);
QString TxtBairro(D &d);
bool UFInvalida(D &d);
QString TxtUFInvalida(D &d);
bool SemUF(D &d);
QString TxtUF(D &d);
bool CidadeInvalida(D &d);
QString TxtCidadeInvalida(D &d);
bool SemCidade(D &d);
QString TxtCidade(D &d);
bool SemCEP(D &d);
QString TxtCEP(D &d);
bool SemCPF(D &d);
QString TxtCPF(D &d);
// The customer's registration checked by the library (filled, not
// "ISENTO", state filled) with the given answer: 1 invalid, 2 library
// missing, 3 entry point missing, 4 parameters rejected.
bool IECliente1(D &d);
bool IECliente2(D &d);
bool IECliente3(D &d);
bool IECliente4(D &d);
QString TxtIECliente1(D &d);
QString TxtDLLAusente(D &d);
QString TxtDLLInvalida(D &d);
QString TxtIECliente4(D &d);

// Company (REG): state, CNPJ.
bool RegUFInvalida(D &d);
QString TxtRegUFInvalida(D &d);
bool RegSemUF(D &d);
QString TxtRegUF(D &d);
bool RegSemCNPJ(D &d);
QString TxtRegCNPJ(D &d);

// Item: product (PRO), bar-code row (PRC) and tax table (NFA).
bool GTINInvalido(D &d);     // PRC_GTIN
bool GTINTribInvalido(D &d); // PRC_GTINTRIB
bool SemNCM(D &d);
bool SemCFOP(D &d);
QString TxtCFOP(D &d);
bool SemICMS(D &d);
QString TxtICMS(D &d);
bool SemPIS(D &d);
QString TxtPIS(D &d);
bool SemCOFINS(D &d);
QString TxtCOFINS(D &d);
bool CSTNormalNoSimples(D &d);
QString TxtCSTNormalNoSimples(D &d);
bool CSOSNNoNormal(D &d);
QString TxtCSOSNNoNormal(D &d);
bool ServicoSemIncentivo(D &d);
QString TxtServicoSemIncentivo(D &d);

} // namespace validacao
