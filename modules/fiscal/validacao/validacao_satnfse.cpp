// The SAT sale's and the NFS-e RPS's rule sets. Next to the NF-e rules: no
// IPI, CFOP-direction, fuel, export or ISS rules for SAT, whose NCM rule has
// no "00" exception and follows CFG_CFE_IMPOSTOSAT, and whose unit rule
// ignores PRC_UNTRIB; the NFS-e asks for telephone, e-mail and municipal
// registration, and for CPF/CNPJ from foreign customers too; neither checks
// the company's address.
#include "validacao_dados.h"
#include "validacao_tabelas.h"
#include "vx_string.h"

#include "platform/rtl/strutils.h"

namespace {

using namespace validacao;
using E = TEtapaValidacao;
using O = TOrigemCodigo;

// The qualifier lands between "O GTIN/EAN " and "DO PRODUTO " with no separator added, so a
// non-empty one must end in a space: "TRIB. " gives "O GTIN/EAN TRIB. DO PRODUTO ".
QString satGTIN(D &d, const char *qual)
{
    // QLatin1String reads the qualifier byte by byte as Latin-1, so it must stay plain ASCII; an
    // accented letter written in UTF-8 would come out as two characters.
    return QStringLiteral("O GTIN/EAN ") + QLatin1String(qual) + QStringLiteral("DO PRODUTO ") +
           Aspas(d.NomeProduto()) +
           QStringLiteral(
               " DEVE TER 8, 12, 13 ou 14 dígitos (GTIN, antigo EAN). SE ELE NÃO TEM ESTA INFORMAÇÃO PODE "
               "DEIXAR O CAMPO EM BRANCO.");
}

// A row's condition answers true when the data breaks the rule, and its text function then words
// the complaint. The lambdas capture nothing, which lets them sit in a constexpr table, so
// whatever a rule needs has to come through D. The unit rule T-I5 fires only when product and
// bar-code row are both blank. T-I6 names the product by PRO_CODBARRAS, because its name is the
// very thing that is absent.
constexpr TRegraValidacao kRegrasSAT[] = {
    // ---- customer, when an address was begun ----
    {"T-C1", E::Cliente, acCliente, O::Cliente, SemNumero, TxtNumero},
    {"T-C2", E::Cliente, acCliente, O::Cliente, SemBairro, TxtBairro},
    {"T-C3", E::Cliente, acCliente, O::Cliente, SemCidade, TxtCidade},
    {"T-C4", E::Cliente, acCliente, O::Cliente, SemUF, TxtUF},

    // ---- items ----
    {"T-I1", E::Item, acProduto, O::Produto, GTINInvalido, [](D &d) { return satGTIN(d, ""); }},
    {"T-I2", E::Item, acProduto, O::Produto, GTINTribInvalido, [](D &d) { return satGTIN(d, "TRIB. "); }},
    {"T-I3", E::Item, acProduto, O::Produto, SemNCM,
     [](D &d) {
         return QStringLiteral("PREENCHER O CÓDIGO NCM OU NBS DO PRODUTO/SERVIÇO ") + d.NomeProduto();
     }},
    {"T-I4", E::Item, acProduto, O::Produto,
     [](D &d) {
         // Testing SemNCM first keeps this rule off a product T-I3 already reports, so one absent
         // code gives one message. The setting is trimmed and must then equal "itemSim", case
         // included; with another text the rule stays off.
         return !SemNCM(d) && d.ProInt("PRO_NCMVALIDO") != 0 &&
                rtl::Trim(d.Cfg("CFG_CFE_IMPOSTOSAT")) == QLatin1String("itemSim");
     },
     [](D &d) {
         return QStringLiteral("NCM/NBS OU EXTIPI INVÁLIDO PARA O PRODUTO/SERVIÇO ") + d.NomeProduto();
     }},
    {"T-I5", E::Item, acProduto, O::Produto,
     [](D &d) { return VazioValidacao(d.Pro("PRO_UNIDADE")) && VazioValidacao(d.Prc("PRC_UN")); },
     [](D &d) { return QStringLiteral("PREENCHER A UNIDADE DE MEDIDA DO PRODUTO ") + d.NomeProduto(); }},
    {"T-I6", E::Item, acProduto, O::Produto, [](D &d) { return VazioValidacao(d.NomeProduto()); },
     [](D &d) { return QStringLiteral("PREENCHER O NOME DO PRODUTO ") + d.Pro("PRO_CODBARRAS"); }},
    {"T-I7", E::Item, acTabela, O::Tabela, SemCFOP, TxtCFOP},
    {"T-I8", E::Item, acTabela, O::Tabela, SemICMS, TxtICMS},
    {"T-I9", E::Item, acTabela, O::Tabela, SemPIS, TxtPIS},
    {"T-I10", E::Item, acTabela, O::Tabela, SemCOFINS, TxtCOFINS},
    {"T-I11", E::Item, acTabela, O::Tabela, CSTNormalNoSimples, TxtCSTNormalNoSimples},
    {"T-I12", E::Item, acTabela, O::Tabela, CSOSNNoNormal, TxtCSOSNNoNormal},
    {"T-I13", E::Item, acTabela, O::Tabela,
     [](D &d) { return d.ProInt("PRO_TIPO") == 5 && d.NfaInt("NFA_SAT_ISS_CNATOP") == 0; },
     [](D &d) {
         // Reached only for an item whose PRO_TIPO is 5 and whose tax table has NFA_SAT_ISS_CNATOP
         // at 0; the same item with 3 there passes. The message names the table, since that is
         // where the value is filled in, and says how to make the field visible.
         return QStringLiteral("QUANDO O PRODUTO É UM SERVIÇO DEVE PREENCHER O CAMPO ") +
                Aspas(QStringLiteral("NATUREZA DE OPERAÇÃO (SAT CF-e)")) + QStringLiteral(" DA TABELA ") +
                d.NomeTabela() +
                QStringLiteral(". Marque o campo SAT na aba GERAL para ver este campo na aba SERVIÇOS.");
     }},
    {"T-I14", E::Item, acTabela, O::Tabela, ServicoSemIncentivo, TxtServicoSemIncentivo},

    // ---- company ----
    {"T-R1", E::Registro, acRegistro, O::Nenhuma, RegSemCNPJ, TxtRegCNPJ},
    {"T-R2", E::Registro, acRegistro, O::Nenhuma, [](D &d) { return VazioValidacao(d.Reg("REG_RG")); },
     [](D &) { return QStringLiteral("PREENCHER INSCRIÇÃO ESTADUAL NO REGISTRO DO SISTEMA"); }},
};

// There is no E::Item row here, so this set asks nothing of the products. IECliente1 to IECliente4
// split one registration check by its answer, so at most one of S-C10a to S-C10d fires for a
// customer. Answers 2 and 3 concern the checking library, not the customer's data, hence
// acInformacao in those two rows instead of acCliente.
constexpr TRegraValidacao kRegrasNFSe[] = {
    // ---- customer ----
    {"S-C1", E::Cliente, acCliente, O::Cliente, SemEndereco, TxtEndereco},
    {"S-C2", E::Cliente, acCliente, O::Cliente, SemNumero, TxtNumero},
    {"S-C3", E::Cliente, acCliente, O::Cliente, SemBairro, TxtBairro},
    {"S-C4", E::Cliente, acCliente, O::Cliente, UFInvalida, TxtUFInvalida},
    {"S-C5", E::Cliente, acCliente, O::Cliente, SemUF, TxtUF},
    {"S-C6", E::Cliente, acCliente, O::Cliente, CidadeInvalida, TxtCidadeInvalida},
    {"S-C7", E::Cliente, acCliente, O::Cliente, SemCidade, TxtCidade},
    {"S-C8", E::Cliente, acCliente, O::Cliente, SemCEP, TxtCEP},
    {"S-C9", E::Cliente, acCliente, O::Cliente, SemCPF, TxtCPF},
    {"S-C10a", E::Cliente, acCliente, O::Cliente, IECliente1, TxtIECliente1},
    {"S-C10b", E::Cliente, acInformacao, O::Cliente, IECliente2, TxtDLLAusente},
    {"S-C10c", E::Cliente, acInformacao, O::Cliente, IECliente3, TxtDLLInvalida},
    {"S-C10d", E::Cliente, acCliente, O::Cliente, IECliente4, TxtIECliente4},
    {"S-C11", E::Cliente, acCliente, O::Cliente,
     [](D &d) {
         // Digits alone are counted: "(11) 98765-4321" has 11 and passes, "+55 11 98765-4321" has
         // 13 and is reported. No minimum is set, and a blank telephone is left to S-C12, so the
         // two rules do not fire together.
         const QString fone = d.Cli("CON_FONE1");
         return !VazioValidacao(fone) && ExtractNumbers(fone).size() > 11;
     },
     [](D &d) {
         return QStringLiteral("O TELEFONE DO CLIENTE ") + d.NomeCliente() +
                QStringLiteral(" DEVE TER NO MÁXIMO 11 DÍGITOS!");
     }},
    {"S-C12", E::Cliente, acCliente, O::Cliente, [](D &d) { return VazioValidacao(d.Cli("CON_FONE1")); },
     [](D &d) { return QStringLiteral("PREENCHER TELEFONE 1 DO CLIENTE ") + d.NomeCliente(); }},
    {"S-C13", E::Cliente, acCliente, O::Cliente, [](D &d) { return VazioValidacao(d.Cli("CON_MAIL")); },
     [](D &d) { return QStringLiteral("PREENCHER E-MAIL DO CLIENTE ") + d.NomeCliente(); }},

    // ---- company ----
    {"S-R1a", E::Registro, acRegistro, O::Nenhuma, RegUFInvalida, TxtRegUFInvalida},
    {"S-R1b", E::Registro, acRegistro, O::Nenhuma, RegSemUF, TxtRegUF},
    {"S-R2", E::Registro, acRegistro, O::Nenhuma, RegSemCNPJ, TxtRegCNPJ},
    {"S-R3", E::Registro, acRegistro, O::Nenhuma, [](D &d) { return VazioValidacao(d.Reg("REG_IM")); },
     [](D &) { return QStringLiteral("PREENCHER INSCRIÇÃO MUNICIPAL NO REGISTRO DO SISTEMA"); }},
};

} // namespace

// The span only views the table, whose static storage keeps it valid for the whole run, so a
// caller may hold on to it. Its length comes from the array, and a new row needs no count changed.
std::span<const TRegraValidacao> RegrasValidacaoSAT()
{
    return kRegrasSAT;
}

std::span<const TRegraValidacao> RegrasValidacaoNFSe()
{
    return kRegrasNFSe;
}
