// The NF-e and NFC-e rule set, in the order the run applies it: customer,
// items, company, note, model 55, model 65, series and contingency.
#include "dm.h"
#include "validacao_dados.h"
#include "validacao_tabelas.h"
#include "vx_inifile.h"
#include "vx_string.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

#include <optional>

namespace {

using namespace validacao;
using E = TEtapaValidacao;
using O = TOrigemCodigo;

// ---- items ----

int nfeDigitosNCM(D &d)
{
    // The digit count is what tells the two code kinds apart in I4 and I5: 8 digits is an NCM, 4
    // or 9 an NBS. Punctuation does not count, so "8471.30.12" has 8.
    return static_cast<int>(ExtractNumbers(d.Pro("PRO_NCM")).size());
}

bool nfeServico(D &d)
{
    // Type 5 is the service type, as the text of I4 tells the user. A product row that is absent
    // reads as type 0 and so is no service.
    return d.ProInt("PRO_TIPO") == 5;
}

bool nfeSaida(D &d)
{
    // Only "S" marks an exit; an empty or other value makes the note an entry for I10, I11 and F1.
    return rtl::Trim(d.Nota("NTF_SAIDA")) == QLatin1String("S");
}

bool nfeModelo55(D &d)
{
    return d.Modelo() == QLatin1String("55");
}

bool nfeModelo65(D &d)
{
    return d.Modelo() == QLatin1String("65");
}

QString nfeCFOP(D &d)
{
    return d.Nfa("NFA_CFOP");
}

QString nfeGTIN(D &d, const char *qual)
{
    // qual must bring its own trailing blank, as in "TRIB. ", because the next piece starts
    // directly with "DO PRODUTO". An empty qual then leaves no double space.
    return QStringLiteral("O GTIN/EAN ") + QLatin1String(qual) + QStringLiteral("DO PRODUTO ") +
           Aspas(d.NomeProduto()) +
           QStringLiteral(
               " DEVE TER 8, 12, 13 ou 14 dígitos (GTIN, antigo EAN). SE ELE NÃO TEM ESTA INFORMAÇÃO PODE "
               "DEIXAR O CAMPO EM BRANCO. ALTERE O PRODUTO E CORRIJA O GTIN.");
}

// The three ways out of a CFOP that does not match the note's destination.
QString nfeCorrecoesDestino()
{
    return QStringLiteral("CLICAR EM CORRIGIR E AJUSTAR A ") + Aspas(QStringLiteral("CFOP")) +
           QStringLiteral(", SAIR DESTA TELA E CORRIGIR A ") + Aspas(QStringLiteral("UF")) +
           QStringLiteral(" NO CADASTRO DO CLIENTE OU ALTERAR A NOTA E CORRIGIR O CAMPO ") +
           Aspas(QStringLiteral("IDENTIFICADOR DE DESTINO"));
}

QString nfeCFOPDestino(D &d, const char *operacao, const char *identificada)
{
    // operacao describes the CFOP with its leading digits, identificada only names the operation
    // the note should have been. The text ends without a full stop; I12 and I13 add theirs.
    return QStringLiteral("VOCÊ INDICOU UM CFOP DE OPERAÇÃO ") + QString::fromUtf8(operacao) +
           QStringLiteral(" NA TABELA DE IMPOSTO ") + d.NomeTabela() +
           QStringLiteral(", MAS ESTA NOTA NÃO ESTÁ IDENTIFICADA COMO UMA OPERAÇÃO ") +
           QString::fromUtf8(identificada) + QStringLiteral(". EXISTEM 3 POSSÍVEIS CORREÇÕES: ") +
           nfeCorrecoesDestino();
}

QString nfeServicoTabela(D &d, const char *campo)
{
    // For fields kept in the tax table, hence the table's name in the text. nfeServicoItem below
    // is the counterpart for fields kept in the note's item.
    return QStringLiteral("QUANDO O PRODUTO É UM SERVIÇO DEVE PREENCHER O CAMPO ") +
           Aspas(QString::fromUtf8(campo)) + QStringLiteral(" DA TABELA ") + d.NomeTabela();
}

QString nfeServicoItem(D &d, const char *campo)
{
    // Takes the product name from the note's item, not from the product record, since that is the
    // row the user is sent to.
    return QStringLiteral("QUANDO O PRODUTO É UM SERVIÇO DEVE PREENCHER O CAMPO ") +
           Aspas(QString::fromUtf8(campo)) + QStringLiteral(" DO PRODUTO ") + d.Item("PRO_NOME");
}

QString nfeMunicipioItem(D &d, const char *qual)
{
    // qual says which municipality is meant, the taxable event's (I29) or that of incidence (I30),
    // and is decoded as UTF-8 because it carries accents.
    return QStringLiteral("MUNICÍPIO OU UF DE ") + QString::fromUtf8(qual) +
           QStringLiteral(" INVÁLIDO NO PRODUTO ") + d.Item("PRO_NOME") +
           QStringLiteral(" DA NOTA FISCAL. ACENTUE CORRETAMENTE O NOME E EVITE ABREVIAÇÕES");
}

// A service field left filled in the table of a product that is no service.
bool nfeISSEmProduto(D &d, const char *campo)
{
    // The test does not trim, unlike VazioValidacao, so a field holding only blanks still counts
    // as filled.
    return !nfeServico(d) && !d.Nfa(campo).isEmpty();
}

QString nfeISSEmProduto(D &d, const char *campo, const char *explicacao)
{
    // Overload that words the message for the test above. Here campo is the label the user sees on
    // screen, not a column name, and explicacao must end without punctuation because the sentence
    // goes on after it with a comma.
    return QStringLiteral("O PRODUTO ") + Aspas(d.NomeProduto()) +
           QStringLiteral(" NÃO ESTÁ CLASSIFICADO COMO SERVIÇO. ENTRETANTO, A TABELA DE IMPOSTO ") +
           d.NomeTabela() + QStringLiteral(" ESTÁ COM O CAMPO ") + Aspas(QString::fromUtf8(campo)) +
           QStringLiteral(" PREENCHIDO. ") + QString::fromUtf8(explicacao) +
           QStringLiteral(", APAGUE-O QUANDO VENDER PRODUTOS E NÃO SERVIÇOS.");
}

// Shared by I32, I33 and I34; I31 brings its own explanation.
const char *const kNfeTipoISS = "ESTE CAMPO REPRESENTA O TIPO DE TRIBUTAÇÃO DO ISS";

// ---- company ----

bool nfeIERegistro(D &d, int resultado)
{
    const QString ie = d.Reg("REG_RG");
    // The company's counterpart of the customer conditions IECliente1 to IECliente4, with the same
    // meaning for answers 1 to 4. The order of the tests matters: ValidaIE is asked last, and only
    // for a filled registration other than "ISENTO" that has a state. Its answer is kept, so R10a
    // to R10d share one call and at most one of them fires.
    return !VazioValidacao(ie) && rtl::Trim(ie) != QLatin1String("ISENTO") &&
           !VazioValidacao(d.Reg("REG_UF")) && d.IERegistro() == resultado;
}

// ---- note ----

QString nfeContingencia(const char *campo)
{
    // campo includes its article, as in "A DATA", since it lands in the middle of the sentence.
    return QStringLiteral("SE A FORMA DE EMISSÃO DA NOTA FOR DIFERENTE DE ") +
           Aspas(QStringLiteral("NORMAL")) + QStringLiteral(" PREENCHA ") + QString::fromUtf8(campo) +
           QStringLiteral(" DA CONTINGÊNCIA");
}

// Forms 1 and 9 need no reason (9, the NFC-e off-line contingency, takes its own).
bool nfeFormaComMotivo(D &d)
{
    const int f = d.Forma();
    return f != 1 && f != 9;
}

// The forms whose emission date may not lie far behind.
bool nfeFormaNoPrazo(D &d)
{
    const int f = d.Forma();
    // E1 and E3 use this, so notes of other forms, such as 4, are not stopped for being old.
    return f == 1 || f == 3 || f == 6 || f == 7;
}

double nfeEmissao(D &d)
{
    // An empty date counts as day 0, which E1 sees as far more than 30 days ago and reports.
    return D::DataHora(d.Dm.NTF, "NTF_DATAEMITE", "NTF_HORAEMITE");
}

double nfeSaidaData(D &d)
{
    // 0 means that neither date nor hour was filled in; E2, E3 and E4 test for it first, because
    // an exit date is optional to them.
    return D::DataHora(d.Dm.NTF, "NTF_DATASAIDA", "NTF_HORASAIDA");
}

bool nfeContDataZero(D &d)
{
    // Comparing exactly with 0.0 is sound here, as the reader returns that very value for an empty
    // column and does no arithmetic on it.
    return D::Dia(d.Dm.NTF, "NTF_DATACONTINGENCIA") == 0.0;
}

bool nfeContHoraZero(D &d)
{
    return D::Hora(d.Dm.NTF, "NTF_HORACONTINGENCIA") == 0.0;
}

bool nfeSemReferencia(D &d)
{
    // A reference may be given in two ways, as a key on the note itself or as a row in NRE; either
    // one is enough. A closed NRE counts as having no rows.
    return VazioValidacao(d.Nota("NTF_CHAVEREF")) && (!d.Dm.NRE.Active() || d.Dm.NRE.IsEmpty());
}

QString nfeIE(D &d)
{
    return rtl::Trim(d.Cli("CON_RG"));
}

bool nfeComIE(D &d)
{
    const QString ie = nfeIE(d);
    // True for a real registration only: empty and "ISENTO" both count as having none. E9 and E10
    // build on it, while E8 tests for the opposite.
    return !ie.isEmpty() && ie != QLatin1String("ISENTO");
}

// The series as an integer; none when it is not one.
std::optional<int> nfeSerie(D &d)
{
    try {
        // The conversion error is caught here on purpose of the rule pair S1 and S2: S1 keeps
        // quiet on an unreadable series and S2 reports it. Left uncaught, the error would end the
        // whole run in ValidaNota, and the rules still to come would be lost.
        return rtl::StrToInt(d.Nota("NTF_SERIE"));
    } catch (const rtl::EConvertError &) {
        return std::nullopt;
    }
}

// Each row gives the rule's name, its stage, the record to open for correction, where that
// record's code comes from, the condition and the text. Rows of one stage are reported in the
// order they stand here. The lambdas capture nothing and take all they need from d, which must
// already hold the rows the stage reads. Rows marked acInformacao tell the user about the library,
// not about a record to correct.
constexpr TRegraValidacao kRegrasNFe[] = {
    // ---- customer ----
    {"C1", E::Cliente, acCliente, O::Cliente, SemEndereco, TxtEndereco},
    {"C2", E::Cliente, acCliente, O::Cliente, SemNumero, TxtNumero},
    {"C3", E::Cliente, acCliente, O::Cliente, SemBairro, TxtBairro},
    {"C4", E::Cliente, acCliente, O::Cliente, UFInvalida, TxtUFInvalida},
    {"C5", E::Cliente, acCliente, O::Cliente, SemUF, TxtUF},
    {"C6", E::Cliente, acCliente, O::Cliente, CidadeInvalida, TxtCidadeInvalida},
    {"C7", E::Cliente, acCliente, O::Cliente, SemCidade, TxtCidade},
    {"C8", E::Cliente, acCliente, O::Cliente, SemCEP, TxtCEP},
    {"C9", E::Cliente, acCliente, O::Cliente,
     [](D &d) {
         const int pais = d.CliInt("CON_PAIS");
         // C9 and C10 split the customers by country, so no one gets both lines: 0 (also what a
         // null reads as) and 1058 need a CPF/CNPJ.
         return SemCPF(d) && (pais == 0 || pais == 1058);
     },
     TxtCPF},
    {"C10", E::Cliente, acCliente, O::Cliente,
     [](D &d) {
         const int pais = d.CliInt("CON_PAIS");
         // Any other country, say 105, needs the foreign identification instead.
         return VazioValidacao(d.Cli("CON_IDESTRANGEIRO")) && pais != 0 && pais != 1058;
     },
     [](D &d) { return QStringLiteral("PREENCHER IDENTIF. ESTRANGEIRO DO CLIENTE ") + d.NomeCliente(); }},
    {"C11", E::Cliente, acCliente, O::Cliente, IECliente1, TxtIECliente1},
    {"C12", E::Cliente, acInformacao, O::Cliente, IECliente2, TxtDLLAusente},
    {"C13", E::Cliente, acInformacao, O::Cliente, IECliente3, TxtDLLInvalida},
    {"C14", E::Cliente, acCliente, O::Cliente, IECliente4, TxtIECliente4},

    // ---- items ----
    {"I1", E::Item, acProduto, O::Produto, GTINInvalido, [](D &d) { return nfeGTIN(d, ""); }},
    {"I2", E::Item, acProduto, O::Produto, GTINTribInvalido, [](D &d) { return nfeGTIN(d, "TRIB. "); }},
    {"I3", E::Item, acProduto, O::Produto, SemNCM,
     [](D &d) {
         return QStringLiteral("PREENCHA O CÓDIGO NCM OU NBS DO PRODUTO/SERVIÇO ") + d.NomeProduto();
     }},
    {"I4", E::Item, acProduto, O::Produto, [](D &d) { return nfeDigitosNCM(d) == 8 && nfeServico(d); },
     [](D &d) {
         return QStringLiteral("FOI INFORMADO UM CÓDIGO NCM PARA O SERVIÇO ") + d.NomeProduto() +
                QStringLiteral("! QUANDO O PRODUTO É DO TIPO ") + Aspas(QStringLiteral("5 - SERVIÇO")) +
                QStringLiteral(
                    " É NECESSÁRIO INFORMAR UM NBS (NOMENCLATURA BRASILEIRA DE SERVIÇOS, 4 OU 9 DÍGITOS). "
                    "ALTERE O PRODUTO E PREENCHA O NBS CORRETO.");
     }},
    {"I5", E::Item, acProduto, O::Produto,
     [](D &d) {
         const int n = nfeDigitosNCM(d);
         // The reverse of I4: 4 or 9 digits on a product that is no service. Other lengths, such
         // as 6, raise neither of the two rules.
         return (n == 9 || n == 4) && !nfeServico(d);
     },
     [](D &d) {
         return QStringLiteral("FOI INFORMADO UM CÓDIGO NBS PARA O PRODUTO ") + d.NomeProduto() +
                QStringLiteral(
                    "! QUANDO O PRODUTO NÃO É UM SERVIÇO (CAMPO TIPO NO CADASTRO) DEVE-SE INFORMAR UM NCM "
                    "(NOMENCLATURA COMUM DO MERCOSUL, 8 DÍGITOS). ALTERE O PRODUTO E PREENCHA O NCM "
                    "CORRETO.");
     }},
    {"I6", E::Item, acProduto, O::Produto,
     [](D &d) {
         const QString ncm = ExtractNumbers(d.Pro("PRO_NCM"));
         // In this test 0 is the value of PRO_NCMVALIDO that passes, and a null reads as 0;
         // anything else raises the line. It applies only while the setting CFG_NFE_IMPOSTONOTA
         // holds "itemSim". A missing code is left to I3, and "00" is accepted.
         return !ncm.isEmpty() && ncm != QLatin1String("00") && d.ProInt("PRO_NCMVALIDO") != 0 &&
                rtl::Trim(d.Cfg("CFG_NFE_IMPOSTONOTA")) == QLatin1String("itemSim");
     },
     [](D &d) {
         return QStringLiteral("NCM/NBS OU EXTIPI INVÁLIDO PARA O PRODUTO/SERVIÇO ") + d.NomeProduto() +
                QStringLiteral(".  ALTERE O PRODUTO E CORRIJA O NCM/NBS.");
     }},
    {"I7", E::Item, acProduto, O::Produto,
     [](D &d) {
         // The unit may stand in the product or in either unit column of the bar-code row; the
         // line appears only when all three are empty.
         return VazioValidacao(d.Pro("PRO_UNIDADE")) && VazioValidacao(d.Prc("PRC_UN")) &&
                VazioValidacao(d.Prc("PRC_UNTRIB"));
     },
     [](D &d) { return QStringLiteral("PREENCHA A UNIDADE DE MEDIDA DO PRODUTO ") + d.NomeProduto(); }},
    {"I8", E::Item, acProduto, O::Produto, [](D &d) { return VazioValidacao(d.NomeProduto()); },
     [](D &d) { return QStringLiteral("PREENCHA O NOME DO PRODUTO ") + d.Pro("PRO_CODBARRAS"); }},
    {"I9", E::Item, acTabela, O::Tabela, SemCFOP, TxtCFOP},
    {"I10", E::Item, acTabela, O::Tabela,
     [](D &d) { return CFOP_Entrada(nfeCFOP(d)) && nfeModelo55(d) && nfeSaida(d); },
     [](D &d) {
         // The condition covers model 55 only. A model 65 note with an entry CFOP is reported by
         // I15 instead, whose list has exit codes alone.
         return QStringLiteral(
                    "O CAMPO SAÍDA NA NOTA ESTÁ MARCADO, MAS O O CFOP NA TABELA DE IMPOSTO COMEÇA COM 1, 2 "
                    "OU 3, INDICANDO QUE É CFOP DE ENTRADA - ") +
                d.NomeTabela() +
                QStringLiteral(
                    ". CLIQUE EM CORRIGIR PARA ALTERAR O CFOP OU FECHE ESTA TELA PARA CORRIGIR O CAMPO "
                    "SAÍDA NA NOTA.");
     }},
    {"I11", E::Item, acTabela, O::Tabela, [](D &d) { return CFOP_Saida(nfeCFOP(d)) && !nfeSaida(d); },
     [](D &d) {
         // The opposite mismatch to I10, for every model: CFOP 5102 on a note whose NTF_SAIDA is
         // not "S".
         return QStringLiteral(
                    "O CAMPO SAÍDA NA NOTA ESTÁ DESMARCADO, MAS O O CFOP NA TABELA DE IMPOSTO COMEÇA COM "
                    "5, 6 OU 7, INDICANDO QUE É CFOP DE SAÍDA - ") +
                d.NomeTabela() +
                QStringLiteral(
                    ". CLIQUE EM CORRIGIR PARA ALTERAR O CFOP OU FECHE ESTA TELA PARA CORRIGIR O CAMPO "
                    "SAÍDA NA NOTA.");
     }},
    {"I12", E::Item, acTabela, O::Tabela,
     [](D &d) { return CFOP_Exterior(nfeCFOP(d)) && nfeModelo55(d) && d.Destino() != idd3; },
     [](D &d) {
         // I12 to I14 compare the CFOP's first digit with the note's destination, where idd1 is
         // internal, idd2 interstate and idd3 abroad. CFOP 7101 on a note marked idd1 raises this
         // one.
         return nfeCFOPDestino(d, "COM O EXTERIOR (INICIADO POR 3 OU 7)", "COM O EXTERIOR") +
                QLatin1Char('.');
     }},
    {"I13", E::Item, acTabela, O::Tabela,
     [](D &d) { return CFOP_Interestadual(nfeCFOP(d)) && nfeModelo55(d) && d.Destino() != idd2; },
     [](D &d) {
         // CFOP 6102 asks for idd2. Like I12 this looks at model 55 only, while I14 has no model
         // test and so covers NFC-e too.
         return nfeCFOPDestino(d, "INTERESTADUAL (INICIADO POR 2 OU 6)", "INTERESTADUAL") + QLatin1Char('.');
     }},
    // Unlike the two above, this text ends without a full stop.
    {"I14", E::Item, acTabela, O::Tabela,
     [](D &d) { return CFOP_Interna(nfeCFOP(d)) && d.Destino() != idd1; },
     [](D &d) { return nfeCFOPDestino(d, "INTERNA/DENTRO DO ESTADO (INICIADO POR 1 OU 5)", "INTERNA"); }},
    {"I15", E::Item, acTabela, O::Tabela, [](D &d) { return nfeModelo65(d) && !CFOP_NFCe(nfeCFOP(d)); },
     [](D &d) {
         // The codes are written out here and again in CFOP_NFCe, which does the deciding; keep
         // the two lists equal.
         return QStringLiteral(
                    "NA EMISSÃO DE NFC-E (MODELO 65) SÃO PERMITIDAS APENAS AS CFOP 5101, 5102, 5115, 5401, "
                    "5403, 5405, 5656 e 5933. A CFOP ") +
                nfeCFOP(d) + QStringLiteral(" QUE INFORMOU NÃO É PERMITIDA PARA NFC-E - ") + d.NomeTabela() +
                QLatin1Char('.');
     }},
    {"I16", E::Item, acTabela, O::Tabela,
     [](D &d) {
         // One of the two fuel fields is enough to satisfy the rule. CFOP 5656 with an empty
         // product code and a CIDE value of 0 is reported; filling in either field silences it.
         return CFOP_Combustivel(nfeCFOP(d)) && VazioValidacao(d.Nfa("NFA_COMB_CPRODANP")) &&
                D::Numero(d.Dm.NFA, "NFA_COMB_CIDE_VALIQPROD") == 0.0;
     },
     [](D &d) {
         return QStringLiteral(
                    "VOCÊ INFORMOU UM CFOP DE OPERAÇÃO COM COMBUSTÍVEIS, MAS NÃO PREENCHEU OS CAMPOS NA ABA "
                    "COMBUSTÍVEL DA TABELA DE IMPOSTO - ") +
                d.NomeTabela() + QLatin1Char('.');
     }},
    {"I17", E::Item, acTabela, O::Tabela,
     [](D &d) {
         const QString cst = rtl::Trim(d.Nfa("NFA_NFE_ICMS_SITUACAOTRIB"));
         // 41 is the export code of the normal regime and 300 that of Simples. CFOP 7101 with "00"
         // is reported, and so is an empty situation, which then appears under I18 as well.
         return CFOP_Exporta(nfeCFOP(d)) && cst != QLatin1String("41") && cst != QLatin1String("300");
     },
     [](D &d) {
         return QStringLiteral(
                    "VOCÊ INFORMOU UM CFOP DE EXPORTAÇÃO (INICIADO COM 7), MAS A SITUAÇÃO TRIBUTÁRIA DO "
                    "ICMS DIFERE DE 41 OU 300 - ") +
                d.NomeTabela() +
                QStringLiteral(". QUANDO EXPORTA MERCADORIAS DEVE USAR A CST 41 OU CSOSN 300.");
     }},
    {"I18", E::Item, acTabela, O::Tabela, SemICMS, TxtICMS},
    {"I19", E::Item, acTabela, O::Tabela,
     [](D &d) { return VazioValidacao(d.Nfa("NFA_NFE_IPI_SITUACAOTRIB")); },
     [](D &d) {
         // Worded exactly like the shared text used for ICMS, PIS and COFINS, which is built in
         // validacao_comum.cpp; a change of wording belongs in both places.
         return QStringLiteral("PREENCHER A SITUAÇÃO TRIBUTÁRIA DO IPI - ") + d.NomeTabela() +
                QStringLiteral(". CASO NÃO TENHA SELECIONE ISENTO.");
     }},
    {"I20", E::Item, acTabela, O::Tabela, SemPIS, TxtPIS},
    {"I21", E::Item, acTabela, O::Tabela, SemCOFINS, TxtCOFINS},
    {"I22", E::Item, acTabela, O::Tabela, CSTNormalNoSimples, TxtCSTNormalNoSimples},
    {"I23", E::Item, acTabela, O::Tabela, CSOSNNoNormal, TxtCSOSNNoNormal},
    {"I24", E::Item, acTabela, O::Tabela,
     [](D &d) { return nfeServico(d) && VazioValidacao(d.Nfa("NFA_NFE_ISS_CODIGOSERV")); },
     [](D &d) { return nfeServicoTabela(d, "ISS - CÓD. SERVIÇO"); }},
    {"I25", E::Item, acTabela, O::Tabela,
     [](D &d) { return nfeServico(d) && VazioValidacao(d.Nfa("NFA_NFE_ISS_EXIGIBILIDADE")); },
     [](D &d) { return nfeServicoTabela(d, "EXIGIBILIDADE ISS"); }},
    {"I26", E::Item, acTabela, O::Tabela, ServicoSemIncentivo, TxtServicoSemIncentivo},
    {"I27", E::Item, acItem, O::Item,
     [](D &d) { return nfeServico(d) && VazioValidacao(d.Item("NTI_ISS_MUNFATOGERADOR")); },
     [](D &d) { return nfeServicoItem(d, "ISS MUN. FATO GERADOR"); }},
    {"I28", E::Item, acItem, O::Item,
     [](D &d) { return nfeServico(d) && VazioValidacao(d.Item("NTI_ISS_MUNFATOGERADORUF")); },
     [](D &d) { return nfeServicoItem(d, "ISS UF FATO GERADOR"); }},
    {"I29", E::Item, acItem, O::Item,
     [](D &d) {
         const QString municipio = d.Item("NTI_ISS_MUNFATOGERADOR");
         const QString uf = d.Item("NTI_ISS_MUNFATOGERADORUF");
         // The place of the taxable event is mandatory for a service, so an empty municipality or
         // state also fails here, in addition to the line from I27 or I28.
         return nfeServico(d) && (VazioValidacao(municipio) || VazioValidacao(uf) ||
                                  GetMunicipioIBGE(municipio, uf).isEmpty());
     },
     [](D &d) { return nfeMunicipioItem(d, "FATO GERADOR"); }},
    {"I30", E::Item, acItem, O::Item,
     [](D &d) {
         const QString municipio = d.Item("NTI_ISS_MUNINCIDENCIA");
         const QString uf = d.Item("NTI_ISS_MUNINCIDENCIAUF");
         // The place of incidence is optional: the pair is looked up only when both parts are
         // filled, and an incomplete pair passes.
         return nfeServico(d) && !VazioValidacao(municipio) && !VazioValidacao(uf) &&
                GetMunicipioIBGE(municipio, uf).isEmpty();
     },
     [](D &d) { return nfeMunicipioItem(d, "INCIDÊNCIA"); }},
    {"I31", E::Item, acTabela, O::Tabela, [](D &d) { return nfeISSEmProduto(d, "NFA_NFE_ISS_CODIGOSERV"); },
     [](D &d) {
         // I31 to I34 are the converse of I24 to I26: what a service must have in its tax table, a
         // product must not. One tax table therefore cannot serve both a service and a product
         // without raising a line for one of them.
         return nfeISSEmProduto(d, "ISS - CÓD. SERVIÇO",
                                "ESTE CAMPO É O CÓDIGO DO ISS, USADO APENAS EM SERVIÇOS");
     }},
    {"I32", E::Item, acTabela, O::Tabela, [](D &d) { return nfeISSEmProduto(d, "NFA_NFE_ISS_CODIGOTRIB"); },
     [](D &d) { return nfeISSEmProduto(d, "CÓDIGO TRIB. ISS", kNfeTipoISS); }},
    {"I33", E::Item, acTabela, O::Tabela,
     [](D &d) { return nfeISSEmProduto(d, "NFA_NFE_ISS_EXIGIBILIDADE"); },
     [](D &d) { return nfeISSEmProduto(d, "EXIGIBILIDADE ISS", kNfeTipoISS); }},
    {"I34", E::Item, acTabela, O::Tabela,
     [](D &d) { return nfeISSEmProduto(d, "NFA_NFE_ISS_INCENTIVOFISCAL"); },
     [](D &d) { return nfeISSEmProduto(d, "INCENTIVO FISCAL", kNfeTipoISS); }},

    // ---- company ----
    {"R1", E::Registro, acRegistro, O::Nenhuma, [](D &d) { return VazioValidacao(d.Reg("REG_ENDERECO")); },
     [](D &) { return QStringLiteral("PREENCHER ENDEREÇO NO REGISTRO DO SISTEMA"); }},
    {"R2", E::Registro, acRegistro, O::Nenhuma, [](D &d) { return VazioValidacao(d.Reg("REG_NUMERO")); },
     [](D &) { return QStringLiteral("PREENCHER NÚMERO DO ENDEREÇO NO REGISTRO DO SISTEMA"); }},
    {"R3", E::Registro, acRegistro, O::Nenhuma, [](D &d) { return VazioValidacao(d.Reg("REG_BAIRRO")); },
     [](D &) { return QStringLiteral("PREENCHER BAIRRO NO REGISTRO DO SISTEMA"); }},
    {"R4", E::Registro, acRegistro, O::Nenhuma,
     [](D &d) {
         const QString cidade = d.Reg("REG_CIDADE");
         // The name is looked up together with the company's state. An empty city is left to R5,
         // so it gives a single line.
         return !VazioValidacao(cidade) && GetMunicipioIBGE(cidade, d.Reg("REG_UF")).isEmpty();
     },
     [](D &) {
         return QStringLiteral(
             "NOME DE CIDADE INVÁLIDO NO REGISTRO DO SISTEMA. ACENTUE CORRETAMENTE O NOME E EVITE "
             "ABREVIAÇÕES");
     }},
    {"R5", E::Registro, acRegistro, O::Nenhuma, [](D &d) { return VazioValidacao(d.Reg("REG_CIDADE")); },
     [](D &) { return QStringLiteral("PREENCHER CIDADE NO REGISTRO DO SISTEMA"); }},
    {"R6a", E::Registro, acRegistro, O::Nenhuma, RegUFInvalida, TxtRegUFInvalida},
    {"R6b", E::Registro, acRegistro, O::Nenhuma, RegSemUF, TxtRegUF},
    {"R7", E::Registro, acRegistro, O::Nenhuma,
     [](D &d) {
         const QString cidade = d.Reg("REG_ICMSCIDADE");
         // The ICMS municipality has its own state column, not REG_UF. It is optional, so there is
         // no rule for it being empty.
         return !VazioValidacao(cidade) && GetMunicipioIBGE(cidade, d.Reg("REG_ICMSUF")).isEmpty();
     },
     [](D &) {
         return QStringLiteral(
             "NOME DE CIDADE OU UF DE FATO GERADOR DO ICMS INVÁLIDO NO REGISTRO DO SISTEMA. "
             "ACENTUE CORRETAMENTE O NOME E EVITE ABREVIAÇÕES");
     }},
    {"R8", E::Registro, acRegistro, O::Nenhuma,
     [](D &d) {
         const QString cep = d.Reg("REG_CEP");
         // Same case as the customer's CEP: a mask with no digits typed is not empty after
         // trimming and has to be compared as it is stored.
         return VazioValidacao(cep) || cep == QLatin1String("  .   -   ");
     },
     [](D &) { return QStringLiteral("PREENCHER CEP NO REGISTRO DO SISTEMA"); }},
    {"R9", E::Registro, acRegistro, O::Nenhuma, RegSemCNPJ, TxtRegCNPJ},
    {"R10a", E::Registro, acRegistro, O::Nenhuma, [](D &d) { return nfeIERegistro(d, 1); },
     [](D &) { return QStringLiteral("A I.E NO REGISTRO DO SISTEMA É INVÁLIDA!"); }},
    {"R10b", E::Registro, acInformacao, O::Nenhuma, [](D &d) { return nfeIERegistro(d, 2); }, TxtDLLAusente},
    {"R10c", E::Registro, acInformacao, O::Nenhuma, [](D &d) { return nfeIERegistro(d, 3); }, TxtDLLInvalida},
    {"R10d", E::Registro, acRegistro, O::Nenhuma, [](D &d) { return nfeIERegistro(d, 4); },
     [](D &) {
         return QStringLiteral(
             "PARÂMETROS INVÁLIDOS NA VALIDAÇÃO DE I.E NO REGISTRO DO SISTEMA! É POSSÍVEL QUE A UF "
             "ESTEJA PREENCHIDA COM UM VALOR ERRADO.");
     }},
    {"R11", E::Registro, acRegistro, O::Nenhuma, [](D &d) { return VazioValidacao(d.Reg("REG_RG")); },
     [](D &) {
         // "ISENTO" satisfies this rule and also keeps R10a to R10d from asking the library.
         return QStringLiteral("PREENCHER I.E NO REGISTRO DO SISTEMA. CASO NÃO TENHA PREENCHA ISENTO.");
     }},
    {"R12", E::Registro, acRegistro, O::Nenhuma, [](D &d) { return VazioValidacao(d.Reg("REG_REGIME")); },
     [](D &) { return QStringLiteral("PREENCHER O REGIME TRIBUTÁRIO NO REGISTRO DO SISTEMA"); }},

    // ---- note ----
    {"N1", E::Nota, acNota, O::Nota, [](D &d) { return d.Forma() == 9 && nfeModelo55(d); },
     [](D &) {
         // E5 tests the same condition later, so a model 55 note of form 9 gets both lines.
         return QStringLiteral(
             "A FORMA DE EMISSÃO CONTINGÊNCIA OFF-LINE não pode ser usada com NF-e modelo 55. "
             "Altere a nota e corrija a forma de emissão!");
     }},
    {"N2", E::Nota, acNota, O::Nota,
     [](D &d) {
         const int f = d.Forma();
         // Model 65 accepts forms 1, 4 and 9; form 2, for example, is reported.
         return f != 1 && f != 4 && f != 9 && nfeModelo65(d);
     },
     [](D &) {
         return QStringLiteral(
             "A NFC-E (MODELO 65) SÓ PODE SER EMITIDA COM AS FORMAS DE EMISSÃO 1 (NORMAL), 4 (EPEC) "
             "OU 9 (CONTINGÊNCIA OFF-LINE). ALTERE A NOTA E CORRIJA A FORMA DE EMISSÃO.");
     }},
    {"N3", E::Nota, acNota, O::Nota, [](D &d) { return d.Forma() != 1 && nfeContDataZero(d); },
     [](D &) { return nfeContingencia("A DATA"); }},
    {"N4", E::Nota, acNota, O::Nota, [](D &d) { return d.Forma() != 1 && nfeContHoraZero(d); },
     [](D &) { return nfeContingencia("A HORA"); }},
    {"N5a", E::Nota, acNota, O::Nota,
     [](D &d) { return nfeFormaComMotivo(d) && VazioValidacao(d.Nota("NTF_MOTIVOCONTENGENCIA")); },
     [](D &) { return nfeContingencia("O MOTIVO"); }},
    {"N5b", E::Nota, acNota, O::Nota,
     [](D &d) {
         const qsizetype n = d.Nota("NTF_MOTIVOCONTENGENCIA").size();
         // Both limits are accepted: 15 and 256 characters pass, 14 and 257 do not. The length is
         // taken without trimming. An empty reason has length 0, so it raises this line together
         // with N5a.
         return nfeFormaComMotivo(d) && (n < 15 || n > 256);
     },
     [](D &) { return QStringLiteral("O MOTIVO DA CONTINGÊNCIA DEVE TER ENTRE 15 E 256 CARACTERES"); }},
    {"N6", E::Nota, acNota, O::Nota,
     [](D &d) {
         // Instalments are counted in the database, not in an open dataset, so they must have been
         // written before the run. One instalment is enough to make the invoice number mandatory.
         return Contar(d, "SELECT COUNT(NFP_CODIGO) AS CONTA FROM NOTASPAG WHERE NTF_CODIGO = :CODIGO",
                       d.NotaInt("NTF_CODIGO")) > 0 &&
                VazioValidacao(d.Nota("NTF_FAT_NFAT"));
     },
     [](D &) {
         return QStringLiteral(
                    "AO INCLUIR PARCELAS NA NOTA FISCAL É NECESSÁRIO É NECESSÁRIO PREENCHER O CAMPO NÚMERO "
                    "FATURA NA SESSÃO ") +
                Aspas(QStringLiteral("FATURA/PAGAMENTO")) +
                QStringLiteral(" DO CADASTRO DA NOTA. ALTERE A NOTA E PREENCHA O CAMPO NÚMERO FATURA.");
     }},
    {"N7", E::Nota, acNota, O::Nota,
     [](D &d) {
         const int finalidade = d.NotaInt("NTF_FINALIDADE");
         // Only purposes 1 and 2 need a payment form. For others, such as 4 (return), the first
         // test already fails and the query is not run.
         return (finalidade == 1 || finalidade == 2) &&
                Contar(d, "SELECT COUNT(NFO_CODIGO) AS CONTA FROM NOTASFORMAS WHERE NTF_CODIGO = :CODIGO",
                       d.NotaInt("NTF_CODIGO")) == 0;
     },
     [](D &) {
         return QStringLiteral(
             "SE A FINALIDADE DA NOTA É NORMAL OU COMPLEMENTAR É NECESSÁRIO ADICIONAR FORMAS DE "
             "PAGAMENTO A ELA. ALTERE A NOTA, VÁ NA ABA FORMAS DE PAGAMENTO E ADICIONE AO MENOS "
             "UMA FORMA.");
     }},
    {"N8", E::Nota, acNota, O::Nota,
     [](D &d) { return d.TemServicos && D::Dia(d.Dm.NTF, "NTF_ISS_COMPETENCIA") == 0.0; },
     [](D &) { return QStringLiteral("PREENCHER A DATA DE COMPETÊNCIA NA NOTA FISCAL"); }},

    // ---- model 55 ----
    {"E1", E::Modelo55, acNota, O::Nota,
     [](D &d) { return d.Agora - nfeEmissao(d) > 30 && nfeFormaNoPrazo(d); },
     [](D &) {
         // The limit is strict and counts hours: a note emitted at 46001.0 and checked at 46031.5
         // is 30.5 days old and is reported, while exactly 30 days passes.
         return QStringLiteral(
             "228 - REJEIÇÃO: DATA DE EMISSÃO MUITO ATRASADA. A DATA/HORA DE EMISSÃO É DE MAIS DE 30 "
             "DIAS ATRÁS, NÃO É POSSÍVEL TRANSMITIR UMA NOTA COM DATA MUITO ATRASADA.");
     }},
    {"E2", E::Modelo55, acNota, O::Nota,
     [](D &d) {
         const double saida = nfeSaidaData(d);
         // Looks ahead, where E3 looks back. There is no test of the emission form here, so it
         // applies to all of them.
         return saida != 0.0 && saida - d.Agora > 30;
     },
     [](D &) {
         return QStringLiteral(
             "504 - REJEIÇÃO: DATA DE ENTRADA/SAÍDA POSTERIOR AO PERMITIDO. A DATA E HORA DE SAÍDA NÃO "
             "PODE SER MAIOR QUE 30 DIAS A FRENTE.");
     }},
    {"E3", E::Modelo55, acNota, O::Nota,
     [](D &d) {
         const double saida = nfeSaidaData(d);
         // Same 30 days and same forms as E1, measured from the exit date; a note without an exit
         // date is passed over.
         return saida != 0.0 && d.Agora - saida > 30 && nfeFormaNoPrazo(d);
     },
     [](D &) {
         return QStringLiteral(
             "505 - REJEIÇÃO: DATA DE ENTRADA/SAÍDA ANTERIOR AO PERMITIDO. A DATA/HORA DE ENTRADA OU "
             "SAÌDA É DE MAIS DE 30 DIAS ATRÁS, NÃO É POSSÍVEL TRANSMITIR UMA NOTA COM DATA MUITO "
             "ATRASADA.");
     }},
    {"E4", E::Modelo55, acNota, O::Nota,
     [](D &d) {
         const double saida = nfeSaidaData(d);
         // Hours count too: emitted at 14:00 and leaving at 08:00 of the same day is reported. An
         // exit date without an hour counts as 00:00 of that day.
         return saida != 0.0 && saida < nfeEmissao(d);
     },
     [](D &) {
         return QStringLiteral(
             "506 - REJEIÇÃO: DATA DE SAÍDA MENOR QUE A DATA DE EMISSÃO. A DATA/HORA DE ENTRADA/SAÍDA "
             "NÃO PODE SER INFERIOR A DATA/HORA DE EMISSÃO, ALTERE A NOTA E CORRIJA.");
     }},
    {"E5", E::Modelo55, acNota, O::Nota, [](D &d) { return d.Forma() == 9; },
     [](D &) {
         return QStringLiteral("711 - REJEIÇÃO: NF-E COM CONTINGÊNCIA OFF-LINE. A FORMA DE EMISSÃO ") +
                Aspas(QStringLiteral("CONTINGÊNCIA OFF-LINE")) +
                QStringLiteral(" É DESTINADA APENAS PARA NFC-E (MODELO 65).");
     }},
    {"E6", E::Modelo55, acNota, O::Nota,
     [](D &d) { return d.NotaInt("NTF_FINALIDADE") == 2 && nfeSemReferencia(d); },
     [](D &) {
         // E6 and E7 depend on LoadRef having run before this stage, because a reference kept only
         // as a row of NRE would otherwise not be seen.
         return QStringLiteral(
                    "254 - REJEIÇÃO: NF-E COMPLEMENTAR NÃO POSSUI NF REFERENCIADA. QUANDO FIZER UMA NF-E "
                    "COM A FINALIDADE ") +
                Aspas(QStringLiteral("2 - COMPLEMENTAR")) +
                QStringLiteral(" É NECESSÁRIO PREENCHER O CAMPO ") +
                Aspas(QStringLiteral("CHAVE NF-E REFERENCIA")) +
                QStringLiteral(" COM A CHAVE DA NOTA QUE EMITIU ANTES E QUE ESTÁ COMPLEMENTANDO.");
     }},
    {"E7", E::Modelo55, acNota, O::Nota,
     [](D &d) { return d.NotaInt("NTF_FINALIDADE") == 4 && nfeSemReferencia(d); },
     [](D &) {
         // The same test as E6, for purpose 4 in place of 2.
         return QStringLiteral(
                    "321 - REJEIÇÃO: NF-E DE DEVOLUÇÃO NÃO POSSUI DOCUMENTO FISCAL REFERENCIADO. QUANDO "
                    "FIZER UMA NF-E COM A FINALIDADE ") +
                Aspas(QStringLiteral("4 - DEVOLUÇÃO")) + QStringLiteral(" É NECESSÁRIO PREENCHER O CAMPO ") +
                Aspas(QStringLiteral("CHAVE NF-E REFERENCIA")) +
                QStringLiteral(" COM A CHAVE DA NOTA REFERENTE A QUAL ESTÁ DEVOLVENDO PRODUTOS.");
     }},
    {"E8", E::Modelo55, acCliente, O::Cliente,
     [](D &d) {
         const QString ie = nfeIE(d);
         // A null contributor field reads as 0 and is treated like 1, the contributor, so a
         // customer with neither field filled in is reported.
         return (ie.isEmpty() || ie == QLatin1String("ISENTO")) && d.CliInt("CON_CONTRIBUINTEICMS") <= 1;
     },
     [](D &) {
         return QStringLiteral(
                    "728 - REJEIÇÃO: NF-E SEM INFORMAÇÃO DA IE DO DESTINATÁRIO. VOCÊ INDICOU NO CADASTRO "
                    "DO CLIENTE QUE ELE É CONTRIBUINTE DO ICMS (CAMPO ") +
                Aspas(QStringLiteral("CONTRIBUINTE ICMS")) +
                QStringLiteral("), MAS NÃO PREENCHEU A INSCRIÇÃO ESTADUAL DELE!");
     }},
    {"E9", E::Modelo55, acCliente, O::Cliente,
     [](D &d) { return nfeComIE(d) && d.CliInt("CON_CONTRIBUINTEICMS") == 2; },
     [](D &) {
         // The counterpart of E8: value 2 declares the customer exempt, yet a real registration is
         // filled in. The two cannot both fire, since one needs a registration and the other needs
         // none. Values above 2 raise neither.
         return QStringLiteral(
                    "791 - REJEIÇÃO: NF-E COM INDICAÇÃO DE DESTINATÁRIO ISENTO DE IE, COM A INFORMAÇÃO DA "
                    "IE DO DESTINATÁRIO. VOCÊ INDICOU NO CADASTRO DO CLIENTE QUE ELE É ISENTO DE I.E "
                    "(CAMPO ") +
                Aspas(QStringLiteral("CONTRIBUINTE ICMS")) +
                QStringLiteral("), MAS PREENCHEU A INSCRIÇÃO ESTADUAL DELE!");
     }},
    {"E10", E::Modelo55, acCliente, O::Cliente,
     [](D &d) { return nfeComIE(d) && rtl::Trim(d.Cli("CON_UF")) == QLatin1String("EX"); },
     [](D &) {
         // A customer abroad passes with an empty registration or with "ISENTO"; anything else in
         // the field is reported.
         return QStringLiteral(
                    "792 - REJEIÇÃO: INFORMADA A IE DO DESTINATÁRIO PARA OPERAÇÃO COM DESTINATÁRIO NO "
                    "EXTERIOR. QUANDO A UF DO CLIENTE ESTÁ PREENCHIDA COM ") +
                Aspas(QStringLiteral("EX")) +
                QStringLiteral(
                    " ISSO INDICA QUE ELE É DO EXTERIOR E, NESTE CASO, NÃO DEVE PREENCHER A INSCRIÇÃO "
                    "ESTADUAL DELE!");
     }},

    // ---- model 65 ----
    {"F1", E::Modelo65, acNota, O::Nota, [](D &d) { return !nfeSaida(d); },
     [](D &) {
         // The condition also holds when NTF_SAIDA is empty, not only when it says the note is an
         // entry.
         return QStringLiteral(
             "706 - REJEIÇÃO: NFC-E PARA OPERAÇÃO DE ENTRADA. ALTERE A NOTA E MARQUE O CAMPO SAÍDA.");
     }},
    {"F2", E::Modelo65, acCliente, O::Cliente,
     [](D &d) {
         const QString uf = d.Cli("CON_UF");
         // A customer without a state passes. Both values are compared as stored, so "SP" against
         // "PR" is reported. This stage also runs for the consumer customer, whose own checks were
         // skipped.
         return !uf.isEmpty() && uf != d.Reg("REG_UF");
     },
     [](D &) {
         return QStringLiteral(
             "707 - REJEIÇÃO: NFC-E PARA OPERAÇÃO INTERESTADUAL OU COM O EXTERIOR. NÃO É PERMITIDO "
             "EMITIR NFC-E PARA CLIENTES DE OUTROS ESTADOS OU DO EXTERIOR, CORRIJA O CADASTRO DO CLIENTE "
             "SELECIONADO OU MUDE O CLIENTE DA NOTA PARA CONSUMIDOR.");
     }},
    {"F3", E::Modelo65, acNota, O::Nota, [](D &d) { return d.NotaInt("NTF_FINALIDADE") != 1; },
     [](D &) {
         // An empty purpose reads as 0 and is reported too, since only 1 is accepted.
         return QStringLiteral(
                    "715 - REJEIÇÃO: NFC-E COM FINALIDADE INVÁLIDA. PARA EMISSÃO DE NFC-E SÓ É PERMITIDA "
                    "A FINALIDADE ") +
                Aspas(QStringLiteral("1 - NORMAL")) + QLatin1Char('.');
     }},

    // ---- series and contingency, every model ----
    {"S1", E::Final, acNota, O::Nota,
     [](D &d) {
         const std::optional<int> serie = nfeSerie(d);
         // Series 899 passes and 900 is reported unless the form is 3. The first test must stay in
         // front, because an unreadable series has no value to compare and belongs to S2.
         return serie && *serie > 899 && d.Forma() != 3;
     },
     [](D &) {
         return QStringLiteral(
             "503 - REJEIÇÃO: SÉRIE UTILIZADA FORA DA FAIXA PERMITIDA NO SCAN (900-999). ALTERE A NOTA "
             "E MODIFIQUE A SÉRIE PARA UM NÚMERO INFERIOR A 899.");
     }},
    {"S2", E::Final, acNota, O::Nota, [](D &d) { return !nfeSerie(d); },
     [](D &d) {
         // Shows the series as stored, so the user can see which characters kept it from being
         // read as a number.
         return QStringLiteral("O NÚMERO DE SÉRIE INFORMADO NA NOTA (") + d.Nota("NTF_SERIE") +
                QStringLiteral(") NÃO É VÁLIDO, ALTERE-O!");
     }},
    {"S3", E::Final, acNota, O::Nota,
     [](D &d) {
         // With form 1, one leftover among date, hour and reason is enough to raise the line, as
         // happens when a note goes back to normal and not all three were cleared.
         return d.Forma() == 1 && (!nfeContDataZero(d) || !nfeContHoraZero(d) ||
                                   !VazioValidacao(d.Nota("NTF_MOTIVOCONTENGENCIA")));
     },
     [](D &) {
         return QStringLiteral(
             "556 - REJEIÇÃO: JUSTIFICATIVA DE ENTRADA EM CONTINGÊNCIA NÃO DEVE SER INFORMADA PARA TIPO "
             "DE EMISSÃO NORMAL. QUANDO A FORMA DE EMISSÃO FOR NORMAL VOCÊ NÃO DEVE PREENCHER OS CAMPOS "
             "DA DATA, HORA E MOTIVO DA CONTINGÊNCIA. ALTERE A NOTA E CORRIJA.");
     }},
    {"S4", E::Final, acNota, O::Nota,
     [](D &d) {
         const int f = d.Forma();
         // The reverse of S3: any one of the three missing is enough. Form 9 is in this list, so
         // its reason is asked for here although nfeFormaComMotivo leaves it out of N5a and N5b.
         // For form 2 the same gap also shows up under N3 to N5b.
         return (f == 2 || f == 4 || f == 5 || f == 9) && (VazioValidacao(d.Nota("NTF_MOTIVOCONTENGENCIA")) ||
                                                           nfeContDataZero(d) || nfeContHoraZero(d));
     },
     [](D &) {
         return QStringLiteral(
             "557 - REJEIÇÃO: A JUSTIFICATIVA DE ENTRADA EM CONTINGÊNCIA DEVE SER INFORMADA. SE A NOTA "
             "ESTIVER SENDO EMITIDA EM CONTINGÊNCIA, DEVE PREENCHER OS CAMPOS DA DATA, HORA E MOTIVO DA "
             "CONTINGÊNCIA. ALTERE A NOTA E CORRIJA.");
     }},
};

} // namespace

std::span<const TRegraValidacao> RegrasValidacaoNFe()
{
    // Hands out a view of the constant table, not a copy; the table lasts as long as the program,
    // so the view may be kept.
    return kRegrasNFe;
}
