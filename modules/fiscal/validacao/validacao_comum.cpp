/*
 * Holds conditions and message texts that a rule table pairs up: the condition returns true when
 * the data is at fault, and the text function then words the line shown to the user. Each one
 * reads the current rows through TDadosValidacao, so the run must have loaded the customer,
 * product, bar-code row, tax table or company before the rule is tried. A missing value and a
 * wrong value are separate conditions, and the wrong-value ones stay quiet on an empty field, so
 * an empty state or city gives one line, not two.
 */
#include "validacao_tabelas.h"

#include "dm.h"
#include "validacao_dados.h"
#include "vx_inifile.h"
#include "vx_string.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/strutils.h"

namespace {

const QString kValidacaoIsento = QStringLiteral("ISENTO");

// The library is asked only for a filled registration that is not "ISENTO",
// with a state to check it against.
bool ieClienteConsultavel(TDadosValidacao &d)
{
    // IECliente1 to IECliente4 test this first, and && then keeps ValidaIE from being called at
    // all. The comparison is case-sensitive after trimming, so "isento" in lower case still goes
    // to the library.
    const QString ie = d.Cli("CON_RG");
    return !VazioValidacao(ie) && rtl::Trim(ie) != kValidacaoIsento && !VazioValidacao(d.Cli("CON_UF"));
}

// Judges a GTIN by its digit count alone; no check digit is verified. An empty field and "SEM
// GTIN" in any case pass. A 10-digit code is reported for a product of PRO_TIPO 1, 2 or 4, while
// the same code on type 5 is let through.
bool gtinInvalido(TDadosValidacao &d, const char *campo)
{
    const QString gtin = d.Prc(campo);
    if (VazioValidacao(gtin) || rtl::Trim(gtin).toUpper() == QLatin1String("SEM GTIN"))
        return false;
    const qsizetype digitos = ExtractNumbers(gtin).size();
    const int tipo = d.ProInt("PRO_TIPO");
    return digitos != 8 && digitos != 12 && digitos != 13 && digitos != 14 &&
           (tipo == 1 || tipo == 2 || tipo == 4);
}

QString situacaoICMS(TDadosValidacao &d)
{
    // Trimmed because CSTNormalNoSimples and CSOSNNoNormal tell the two code families apart by
    // length: a stored "10 " must count as 2 characters, not 3.
    return rtl::Trim(d.Nfa("NFA_NFE_ICMS_SITUACAOTRIB"));
}

QString txtSituacao(TDadosValidacao &d, const char *imposto)
{
    // The tax name is read as Latin-1, so pass plain ASCII here; txtRegimes below decodes its
    // arguments as UTF-8 and accepts accents.
    return QStringLiteral("PREENCHER A SITUAÇÃO TRIBUTÁRIA DO ") + QLatin1String(imposto) +
           QStringLiteral(" - ") + d.NomeTabela() + QStringLiteral(". CASO NÃO TENHA SELECIONE ISENTO.");
}

QString txtRegimes(TDadosValidacao &d, const char *indicada, const char *selecionado, const char *corrigir)
{
    return QStringLiteral("A SITUAÇÃO TRIBUTÁRIA DO ICMS DA TABELA ") + d.NomeTabela() +
           QStringLiteral(" ESTÁ INDICADA COM UMA ") + QString::fromUtf8(indicada) +
           QStringLiteral(", MAS NO REGISTRO DO SISTEMA VOCÊ SELECIONOU O REGIME ") +
           QString::fromUtf8(selecionado) + QStringLiteral(". VERIFIQUE QUAL DOS 2 CAMPOS DEVE CORRIGIR, ") +
           QString::fromUtf8(corrigir) + QStringLiteral(" NO IMPOSTO OU O REGIME NO REGISTRO DO SISTEMA. ") +
           QStringLiteral(
               "SE O REGIME FOR NORMAL NORMALMENTE USA-SE UMA DAS OPÇÔES DE CST COM 2 DÍGITOS (10, 20, "
               "30...), JÁ NO SIMPLES USA-SE UMA DAS OPÇÕES COM 3 DÍGITOS (101, 102, 400...).");
}

} // namespace

namespace validacao {

QString Aspas(const QString &texto)
{
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

double Contar(D &d, const char *sql, int codigo)
{
    // Runs a query with a single :CODIGO parameter and returns its first column, with no row or a
    // null giving 0. It uses the data module's own transaction, so it also sees rows written there
    // and not yet committed.
    vxdb::Query q(&d.Dm.BaseDados, &d.Dm.DBTrans);
    q.setSQL(QLatin1String(sql));
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? 0.0 : q.Fields(0).AsFloat();
}

bool SemEndereco(D &d)
{
    return VazioValidacao(d.Cli("CON_ENDERECO"));
}

QString TxtEndereco(D &d)
{
    return QStringLiteral("PREENCHER ENDEREÇO DO CLIENTE ") + d.NomeCliente();
}

bool SemNumero(D &d)
{
    return VazioValidacao(d.Cli("CON_ENDNUMERO"));
}

QString TxtNumero(D &d)
{
    return QStringLiteral("PREENCHER NÚMERO DO ENDEREÇO DO CLIENTE (USE S/N SE NECESSÁRIO) ") +
           d.NomeCliente();
}

bool SemBairro(D &d)
{
    return VazioValidacao(d.Cli("CON_BAIRRO"));
}

QString TxtBairro(D &d)
{
    return QStringLiteral("PREENCHER BAIRRO DO CLIENTE ") + d.NomeCliente();
}

bool UFInvalida(D &d)
{
    const QString uf = d.Cli("CON_UF");
    // The state counts as invalid when the IBGE lookup finds no code for it. An empty state is
    // left to SemUF.
    return !VazioValidacao(uf) && GetEstadoIBGE(uf).isEmpty();
}

QString TxtUFInvalida(D &d)
{
    return QStringLiteral("UF INVÁLIDA NO CADASTRO DO CLIENTE ") + d.NomeCliente();
}

bool SemUF(D &d)
{
    return VazioValidacao(d.Cli("CON_UF"));
}

QString TxtUF(D &d)
{
    return QStringLiteral("PREENCHER UF DO CLIENTE ") + d.NomeCliente();
}

bool CidadeInvalida(D &d)
{
    const QString cidade = d.Cli("CON_CIDADE");
    return !VazioValidacao(cidade) && GetMunicipioIBGE(cidade, d.Cli("CON_UF")).isEmpty();
}

QString TxtCidadeInvalida(D &d)
{
    return QStringLiteral("NOME DE CIDADE INVÁLIDO NO CADASTRO DO CLIENTE ") + d.NomeCliente() +
           QStringLiteral(". ACENTUE CORRETAMENTE O NOME E EVITE ABREVIAÇÕES");
}

bool SemCidade(D &d)
{
    return VazioValidacao(d.Cli("CON_CIDADE"));
}

QString TxtCidade(D &d)
{
    return QStringLiteral("PREENCHER CIDADE DO CLIENTE ") + d.NomeCliente();
}

bool SemCEP(D &d)
{
    // The edit mask stores its blanks when no digit was typed.
    const QString cep = d.Cli("CON_CEP");
    // Trimming the blank mask still leaves its dot and hyphen, so VazioValidacao alone would take
    // it for a filled CEP.
    return VazioValidacao(cep) || cep == QLatin1String("  .   -   ");
}

QString TxtCEP(D &d)
{
    return QStringLiteral("PREENCHER CEP DO CLIENTE ") + d.NomeCliente();
}

bool SemCPF(D &d)
{
    return VazioValidacao(d.Cli("CON_CPF"));
}

QString TxtCPF(D &d)
{
    return QStringLiteral("PREENCHER CPF/CNPJ DO CLIENTE ") + d.NomeCliente();
}

bool IECliente1(D &d)
{
    // ValidaIE's answers 1 to 4 each have their own condition, and the answer is kept for the run,
    // so the four rules cost one call and at most one of them fires. By the paired texts, 1 is an
    // invalid registration, 2 a library not installed, 3 an unusable library and 4 bad parameters.
    return ieClienteConsultavel(d) && d.IECliente() == 1;
}

bool IECliente2(D &d)
{
    return ieClienteConsultavel(d) && d.IECliente() == 2;
}

bool IECliente3(D &d)
{
    return ieClienteConsultavel(d) && d.IECliente() == 3;
}

bool IECliente4(D &d)
{
    return ieClienteConsultavel(d) && d.IECliente() == 4;
}

QString TxtIECliente1(D &d)
{
    return QStringLiteral("A I.E DO CLIENTE ") + d.NomeCliente() + QStringLiteral(" É INVÁLIDA!");
}

QString TxtDLLAusente(D &)
{
    // Names no customer, which lets customer rule C12 and company rule R10b share it.
    return QStringLiteral(
        "A DLL QUE FAZ A VALIDAÇÃO DA I.E NÃO ESTÁ INSTALADA! ISSO NÃO INTERFERE NA EXPORTAÇÃO DA "
        "NOTA, APENAS NÃO É POSSÍVEL VALIDAR A I.E. PARA TER CERTEZA QUE ESTÁ CERTA.");
}

QString TxtDLLInvalida(D &)
{
    return QStringLiteral(
        "A DLL QUE FAZ A VALIDAÇÃO DA I.E NÃO É VÁLIDA OU ESTÁ CORROMPIDA! ISSO NÃO INTERFERE NA "
        "EXPORTAÇÃO DA NOTA, APENAS NÃO É POSSÍVEL VALIDAR A I.E. PARA TER CERTEZA QUE ESTÁ CERTA.");
}

QString TxtIECliente4(D &d)
{
    return QStringLiteral("PARÂMETROS INVÁLIDOS NA VALIDAÇÃO DE I.E DO CLIENTE ") + d.NomeCliente() +
           QStringLiteral("! É POSSÍVEL QUE A UF ESTEJA PREENCHIDA COM UM VALOR ERRADO.");
}

bool RegUFInvalida(D &d)
{
    const QString uf = d.Reg("REG_UF");
    return !VazioValidacao(uf) && GetEstadoIBGE(uf).isEmpty();
}

QString TxtRegUFInvalida(D &)
{
    return QStringLiteral("UF INVÁLIDA NO REGISTRO DO SISTEMA");
}

bool RegSemUF(D &d)
{
    return VazioValidacao(d.Reg("REG_UF"));
}

QString TxtRegUF(D &)
{
    return QStringLiteral("PREENCHER UF NO REGISTRO DO SISTEMA");
}

bool RegSemCNPJ(D &d)
{
    return VazioValidacao(d.Reg("REG_CPF"));
}

QString TxtRegCNPJ(D &)
{
    return QStringLiteral("PREENCHER CNPJ NO REGISTRO DO SISTEMA");
}

bool GTINInvalido(D &d)
{
    return gtinInvalido(d, "PRC_GTIN");
}

bool GTINTribInvalido(D &d)
{
    return gtinInvalido(d, "PRC_GTINTRIB");
}

bool SemNCM(D &d)
{
    // Looks at digits only, so a code made up of letters or punctuation counts as missing.
    return ExtractNumbers(d.Pro("PRO_NCM")).isEmpty();
}

bool SemCFOP(D &d)
{
    return VazioValidacao(d.Nfa("NFA_CFOP"));
}

QString TxtCFOP(D &d)
{
    return QStringLiteral("PREENCHER O CFOP NA TABELA DE IMPOSTO - ") + d.NomeTabela() + QLatin1Char('.');
}

bool SemICMS(D &d)
{
    return situacaoICMS(d).isEmpty();
}

QString TxtICMS(D &d)
{
    return txtSituacao(d, "ICMS");
}

bool SemPIS(D &d)
{
    return VazioValidacao(d.Nfa("NFA_NFE_PIS_SITUACAOTRIB"));
}

QString TxtPIS(D &d)
{
    return txtSituacao(d, "PIS");
}

bool SemCOFINS(D &d)
{
    return VazioValidacao(d.Nfa("NFA_NFE_COFINS_SITUACAOTRIB"));
}

QString TxtCOFINS(D &d)
{
    return txtSituacao(d, "COFINS");
}

bool CSTNormalNoSimples(D &d)
{
    const QString regime = rtl::Trim(d.Reg("REG_REGIME"));
    // Regime 1 or 2 goes with the three-digit codes: "10" in the tax table is reported, "102" is
    // not. An empty code has length 0 and is left to SemICMS.
    return (regime == QLatin1String("1") || regime == QLatin1String("2")) && situacaoICMS(d).size() == 2;
}

QString TxtCSTNormalNoSimples(D &d)
{
    return txtRegimes(d, "CST DO REGIME NORMAL", "SIMPLES", "A CSON");
}

bool CSOSNNoNormal(D &d)
{
    // The mirror case: regime 3 with a three-character code such as "102" is reported, with "10"
    // it is not.
    return rtl::Trim(d.Reg("REG_REGIME")) == QLatin1String("3") && situacaoICMS(d).size() == 3;
}

QString TxtCSOSNNoNormal(D &d)
{
    return txtRegimes(d, "CSON DO REGIME SIMPLES", "NORMAL", "A CST");
}

bool ServicoSemIncentivo(D &d)
{
    // Product type 5 is a service; for other types the incentive field may stay empty.
    return d.ProInt("PRO_TIPO") == 5 && VazioValidacao(d.Nfa("NFA_NFE_ISS_INCENTIVOFISCAL"));
}

QString TxtServicoSemIncentivo(D &d)
{
    return QStringLiteral("QUANDO O PRODUTO É UM SERVIÇO DEVE PREENCHER O CAMPO ") +
           Aspas(QStringLiteral("INCENTIVO FISCAL")) + QStringLiteral(" DA TABELA ") + d.NomeTabela();
}

} // namespace validacao
