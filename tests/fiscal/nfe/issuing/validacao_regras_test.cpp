/*
 * Runs the validation rules of notes, SAT sales and service notes against stored documents and
 * checks the lines they report. A document that passes everything is damaged by a few SQL
 * statements, loaded, validated and restored, and the reported lines are compared by rule name,
 * correction target, record code and text. One table holds a damaging change for each rule, and
 * other tests cover rules that interact, the CFOP predicates, the registration library and a run
 * that cannot finish. Since the tests share one way of running a document, each run has to leave
 * the fixture as it found it.
 */
#include "validacao_suporte.h"

#include "dm.h"
#include "validacao_regras.h"

#include <QSet>

#include <gtest/gtest.h>

namespace validacaotest {
namespace {

// The document a case breaks: the NF-e 901 as it is (model 55) or turned
// into an NFC-e, the SAT sale 901 or the RPS 901.
enum class TDoc { N55, N65, SAT, NFSe };

// One row of the rule table, filled by position, so the order of the fields matters to every row.
// Rows that leave out the last two get a library that answers and no text check beyond the line
// not being empty.
struct TCasoRegra
{
    const char *regra;
    TDoc doc;
    QStringList sql;
    TBibliotecaIE biblioteca = TBibliotecaIE::Responde;
    // The whole line, for the texts that carry the system's own slips.
    const char *texto = nullptr;
};

// Both note models run the same rule set; what sets the NFC-e apart is the model stored in the
// note, not the type passed to the validation.
TTipoValidacao tipoDe(TDoc doc)
{
    switch (doc) {
    case TDoc::SAT:
        return TTipoValidacao::SAT;
    case TDoc::NFSe:
        return TTipoValidacao::NFSe;
    default:
        return TTipoValidacao::NFe;
    }
}

const QString kCorrecoes = QStringLiteral("CLICAR EM CORRIGIR E AJUSTAR A \"CFOP\", SAIR DESTA TELA E "
                                          "CORRIGIR A \"UF\" NO CADASTRO DO CLIENTE OU ALTERAR "
                                          "A NOTA E CORRIGIR O CAMPO \"IDENTIFICADOR DE DESTINO\"");

// Every rule of the three sets, each with the change that breaks it alone
// (or with others of its kind) on a document that passes everything.
std::vector<TCasoRegra> casos()
{
    // This one change sets off several rules together, I24 to I29 and N8 among them, so those rows
    // can share it. I30 adds a municipality that does not exist, because the service alone is not
    // enough for it.
    const QString servico = pro(QStringLiteral("PRO_TIPO = 5, PRO_NCM = '1.07'"));
    // Gives the customer a registration number that would have to go to the library. The rows for
    // a library that is absent or lacks its function need it, while R10b and R10c need no change,
    // as the company already has a number.
    const QString ieFalha = cli(QStringLiteral("CON_RG = '222'"));
    // Dates are counted from CURRENT_DATE so that the rows do not age: E3 goes back 31 days, one
    // more than the 30 its message names. Where several rows share a change, as N3, N4 and N5a do
    // with emission form 2, each row still looks only for its own rule. The order of the rows does
    // not matter, since each one is run on a restored document.
    return {
        {"C1", TDoc::N55, {cli("CON_ENDERECO = NULL")}},
        {"C2", TDoc::N55, {cli("CON_ENDNUMERO = '  '")}},
        {"C3", TDoc::N55, {cli("CON_BAIRRO = NULL")}},
        {"C4", TDoc::N55, {cli("CON_UF = 'XX'")}},
        {"C5", TDoc::N55, {cli("CON_UF = NULL")}},
        {"C6", TDoc::N55, {cli("CON_CIDADE = 'CURITIBINHA'")}},
        {"C7", TDoc::N55, {cli("CON_CIDADE = NULL")}},
        {"C8", TDoc::N55, {cli("CON_CEP = '  .   -   '")}},
        {"C9", TDoc::N55, {cli("CON_CPF = NULL")}},
        {"C10", TDoc::N55, {cli("CON_PAIS = 1600")}},
        {"C11", TDoc::N55, {cli("CON_RG = '111'")}},
        {"C12",
         TDoc::N55,
         {ieFalha},
         TBibliotecaIE::Ausente,
         "A DLL QUE FAZ A VALIDAÇÃO DA I.E NÃO ESTÁ INSTALADA! ISSO NÃO INTERFERE NA EXPORTAÇÃO DA NOTA, "
         "APENAS NÃO "
         "É POSSÍVEL VALIDAR A I.E. PARA TER CERTEZA QUE ESTÁ CERTA."},
        {"C13", TDoc::N55, {ieFalha}, TBibliotecaIE::SemFuncao},
        {"C14", TDoc::N55, {cli("CON_RG = '444'")}},

        {"I1", TDoc::N55, {prc("PRC_GTIN = '123'")}},
        {"I2", TDoc::N55, {prc("PRC_GTINTRIB = '123'")}},
        {"I3", TDoc::N55, {pro("PRO_NCM = '..'")}},
        {"I4", TDoc::N55, {pro("PRO_TIPO = 5")}},
        {"I5", TDoc::N55, {pro("PRO_NCM = '1234'")}},
        {"I6",
         TDoc::N55,
         {pro("PRO_NCMVALIDO = 1")},
         TBibliotecaIE::Responde,
         "NCM/NBS OU EXTIPI INVÁLIDO PARA O PRODUTO/SERVIÇO TECLADO USB.  ALTERE O PRODUTO E CORRIJA O "
         "NCM/NBS."},
        {"I7", TDoc::N55, {pro("PRO_UNIDADE = NULL"), prc("PRC_UN = NULL, PRC_UNTRIB = ' '")}},
        {"I8", TDoc::N55, {pro("PRO_NOME = ' '")}},
        {"I9", TDoc::N55, {nfa("NFA_CFOP = NULL")}},
        {"I10",
         TDoc::N55,
         {nfa("NFA_CFOP = '1.102'")},
         TBibliotecaIE::Responde,
         "O CAMPO SAÍDA NA NOTA ESTÁ MARCADO, MAS O O CFOP NA TABELA DE IMPOSTO COMEÇA COM 1, 2 OU 3, "
         "INDICANDO QUE É "
         "CFOP DE ENTRADA - VENDA INTERNA. CLIQUE EM CORRIGIR PARA ALTERAR O CFOP OU FECHE ESTA TELA PARA "
         "CORRIGIR O "
         "CAMPO SAÍDA NA NOTA."},
        {"I11", TDoc::N55, {nota("NTF_SAIDA = 'E'")}},
        {"I12", TDoc::N55, {nfa("NFA_CFOP = '3.102'")}},
        {"I13", TDoc::N55, {nfa("NFA_CFOP = '6102'")}},
        {"I14", TDoc::N55, {nota("NTF_IDDEST = 2")}},
        {"I15",
         TDoc::N65,
         {nfa("NFA_CFOP = '5.103'")},
         TBibliotecaIE::Responde,
         "NA EMISSÃO DE NFC-E (MODELO 65) SÃO PERMITIDAS APENAS AS CFOP 5101, 5102, 5115, 5401, 5403, 5405, "
         "5656 e "
         "5933. A CFOP 5.103 QUE INFORMOU NÃO É PERMITIDA PARA NFC-E - VENDA INTERNA."},
        {"I16", TDoc::N55, {nfa("NFA_CFOP = '5656'")}},
        {"I17", TDoc::N55, {nfa("NFA_CFOP = '7101'")}},
        {"I18", TDoc::N55, {nfa("NFA_NFE_ICMS_SITUACAOTRIB = NULL")}},
        {"I19", TDoc::N55, {nfa("NFA_NFE_IPI_SITUACAOTRIB = NULL")}},
        {"I20", TDoc::N55, {nfa("NFA_NFE_PIS_SITUACAOTRIB = NULL")}},
        {"I21", TDoc::N55, {nfa("NFA_NFE_COFINS_SITUACAOTRIB = NULL")}},
        {"I22",
         TDoc::N55,
         {nfa("NFA_NFE_ICMS_SITUACAOTRIB = '00'")},
         TBibliotecaIE::Responde,
         "A SITUAÇÃO TRIBUTÁRIA DO ICMS DA TABELA VENDA INTERNA ESTÁ INDICADA COM UMA CST DO REGIME NORMAL, "
         "MAS NO "
         "REGISTRO DO SISTEMA VOCÊ SELECIONOU O REGIME SIMPLES. VERIFIQUE QUAL DOS 2 CAMPOS DEVE CORRIGIR, A "
         "CSON NO "
         "IMPOSTO OU O REGIME NO REGISTRO DO SISTEMA. SE O REGIME FOR NORMAL NORMALMENTE USA-SE UMA DAS "
         "OPÇÔES DE CST "
         "COM 2 DÍGITOS (10, 20, 30...), JÁ NO SIMPLES USA-SE UMA DAS OPÇÕES COM 3 DÍGITOS (101, 102, "
         "400...)."},
        {"I23", TDoc::N55, {reg("REG_REGIME = '3'")}},
        {"I24", TDoc::N55, {servico}},
        {"I25", TDoc::N55, {servico}},
        {"I26", TDoc::N55, {servico}},
        {"I27", TDoc::N55, {servico}},
        {"I28", TDoc::N55, {servico}},
        {"I29", TDoc::N55, {servico}},
        {"I30",
         TDoc::N55,
         {servico, item("NTI_ISS_MUNINCIDENCIA = 'LUGAR NENHUM', NTI_ISS_MUNINCIDENCIAUF = 'PR'")}},
        {"I31", TDoc::N55, {nfa("NFA_NFE_ISS_CODIGOSERV = '1.07'")}},
        {"I32", TDoc::N55, {nfa("NFA_NFE_ISS_CODIGOTRIB = '01'")}},
        {"I33", TDoc::N55, {nfa("NFA_NFE_ISS_EXIGIBILIDADE = '1'")}},
        {"I34", TDoc::N55, {nfa("NFA_NFE_ISS_INCENTIVOFISCAL = '2'")}},

        {"R1", TDoc::N55, {reg("REG_ENDERECO = NULL")}},
        {"R2", TDoc::N55, {reg("REG_NUMERO = NULL")}},
        {"R3", TDoc::N55, {reg("REG_BAIRRO = NULL")}},
        {"R4", TDoc::N55, {reg("REG_CIDADE = 'CURITIBINHA'")}},
        {"R5", TDoc::N55, {reg("REG_CIDADE = NULL")}},
        {"R6a", TDoc::N55, {reg("REG_UF = 'XX'")}},
        {"R6b", TDoc::N55, {reg("REG_UF = NULL")}},
        {"R7", TDoc::N55, {reg("REG_ICMSCIDADE = 'CURITIBINHA', REG_ICMSUF = 'PR'")}},
        {"R8", TDoc::N55, {reg("REG_CEP = '  .   -   '")}},
        {"R9", TDoc::N55, {reg("REG_CPF = NULL")}},
        {"R10a", TDoc::N55, {reg("REG_RG = '111'")}},
        {"R10b", TDoc::N55, {}, TBibliotecaIE::Ausente},
        {"R10c", TDoc::N55, {}, TBibliotecaIE::SemFuncao},
        {"R10d", TDoc::N55, {reg("REG_RG = '444'")}},
        {"R11", TDoc::N55, {reg("REG_RG = NULL")}},
        {"R12", TDoc::N55, {reg("REG_REGIME = NULL")}},

        {"N1", TDoc::N55, {nota("NTF_FORMAEMISSAO = 9")}},
        {"N2",
         TDoc::N65,
         {nota("NTF_FORMAEMISSAO = 2")},
         TBibliotecaIE::Responde,
         "A NFC-E (MODELO 65) SÓ PODE SER EMITIDA COM AS FORMAS DE EMISSÃO 1 (NORMAL), 4 (EPEC) OU 9 "
         "(CONTINGÊNCIA "
         "OFF-LINE). ALTERE A NOTA E CORRIJA A FORMA DE EMISSÃO."},
        {"N3", TDoc::N55, {nota("NTF_FORMAEMISSAO = 2")}},
        {"N4", TDoc::N55, {nota("NTF_FORMAEMISSAO = 2")}},
        {"N5a", TDoc::N55, {nota("NTF_FORMAEMISSAO = 2")}},
        {"N5b", TDoc::N55, {nota("NTF_FORMAEMISSAO = 2, NTF_MOTIVOCONTENGENCIA = 'CURTO'")}},
        {"N6",
         TDoc::N55,
         {QStringLiteral("INSERT INTO NOTASPAG (NFP_CODIGO, NTF_CODIGO, NFP_VALOR) VALUES (901, 901, 100)")},
         TBibliotecaIE::Responde,
         "AO INCLUIR PARCELAS NA NOTA FISCAL É NECESSÁRIO É NECESSÁRIO PREENCHER O CAMPO NÚMERO FATURA NA "
         "SESSÃO "
         "\"FATURA/PAGAMENTO\" DO CADASTRO DA NOTA. ALTERE A NOTA E PREENCHA O CAMPO NÚMERO FATURA."},
        {"N7", TDoc::N55, {QStringLiteral("DELETE FROM NOTASFORMAS WHERE NTF_CODIGO = 901")}},
        {"N8", TDoc::N55, {servico}},

        {"E1", TDoc::N55, {nota("NTF_DATAEMITE = CURRENT_DATE - 31")}},
        {"E2", TDoc::N55, {nota("NTF_DATASAIDA = CURRENT_DATE + 31")}},
        {"E3",
         TDoc::N55,
         {nota("NTF_DATASAIDA = CURRENT_DATE - 31")},
         TBibliotecaIE::Responde,
         "505 - REJEIÇÃO: DATA DE ENTRADA/SAÍDA ANTERIOR AO PERMITIDO. A DATA/HORA DE ENTRADA OU SAÌDA É DE "
         "MAIS DE 30 "
         "DIAS ATRÁS, NÃO É POSSÍVEL TRANSMITIR UMA NOTA COM DATA MUITO ATRASADA."},
        {"E4",
         TDoc::N55,
         {nota("NTF_HORAEMITE = '10:00:00', NTF_DATASAIDA = CURRENT_DATE, NTF_HORASAIDA = '09:59:00'")}},
        {"E5", TDoc::N55, {nota("NTF_FORMAEMISSAO = 9")}},
        {"E6", TDoc::N55, {nota("NTF_FINALIDADE = 2")}},
        {"E7", TDoc::N55, {nota("NTF_FINALIDADE = 4")}},
        {"E8", TDoc::N55, {cli("CON_CONTRIBUINTEICMS = 1")}},
        {"E9", TDoc::N55, {cli("CON_RG = '333', CON_CONTRIBUINTEICMS = 2")}},
        {"E10", TDoc::N55, {cli("CON_RG = '333', CON_UF = 'EX'")}},

        {"F1", TDoc::N65, {nota("NTF_SAIDA = 'E'")}},
        {"F2", TDoc::N65, {cli("CON_UF = 'SP'")}},
        {"F3", TDoc::N65, {nota("NTF_FINALIDADE = 3")}},

        {"S1", TDoc::N55, {nota("NTF_SERIE = '900'")}},
        {"S2",
         TDoc::N55,
         {nota("NTF_SERIE = 'A1'")},
         TBibliotecaIE::Responde,
         "O NÚMERO DE SÉRIE INFORMADO NA NOTA (A1) NÃO É VÁLIDO, ALTERE-O!"},
        {"S3", TDoc::N55, {nota("NTF_MOTIVOCONTENGENCIA = 'QUEDA DE ENERGIA ELETRICA'")}},
        {"S4", TDoc::N55, {nota("NTF_FORMAEMISSAO = 4")}},

        {"T-C1", TDoc::SAT, {cli("CON_ENDNUMERO = NULL")}},
        {"T-C2", TDoc::SAT, {cli("CON_BAIRRO = NULL")}},
        {"T-C3", TDoc::SAT, {cli("CON_CIDADE = NULL")}},
        {"T-C4", TDoc::SAT, {cli("CON_UF = NULL")}},
        {"T-I1", TDoc::SAT, {prc("PRC_GTIN = '123'")}},
        {"T-I2", TDoc::SAT, {prc("PRC_GTINTRIB = '123'")}},
        {"T-I3", TDoc::SAT, {pro("PRO_NCM = NULL")}},
        {"T-I4", TDoc::SAT, {pro("PRO_NCMVALIDO = 1, PRO_NCM = '00'")}},
        {"T-I5", TDoc::SAT, {pro("PRO_UNIDADE = NULL"), prc("PRC_UN = NULL")}},
        {"T-I6", TDoc::SAT, {pro("PRO_NOME = NULL")}},
        {"T-I7", TDoc::SAT, {nfa("NFA_CFOP = NULL")}},
        {"T-I8", TDoc::SAT, {nfa("NFA_NFE_ICMS_SITUACAOTRIB = NULL")}},
        {"T-I9", TDoc::SAT, {nfa("NFA_NFE_PIS_SITUACAOTRIB = NULL")}},
        {"T-I10", TDoc::SAT, {nfa("NFA_NFE_COFINS_SITUACAOTRIB = NULL")}},
        {"T-I11", TDoc::SAT, {nfa("NFA_NFE_ICMS_SITUACAOTRIB = '00'")}},
        {"T-I12", TDoc::SAT, {reg("REG_REGIME = '3'")}},
        {"T-I13",
         TDoc::SAT,
         {pro("PRO_TIPO = 5"), nfa("NFA_SAT_ISS_CNATOP = 0")},
         TBibliotecaIE::Responde,
         "QUANDO O PRODUTO É UM SERVIÇO DEVE PREENCHER O CAMPO \"NATUREZA DE OPERAÇÃO (SAT CF-e)\" DA TABELA "
         "VENDA "
         "INTERNA. Marque o campo SAT na aba GERAL para ver este campo na aba SERVIÇOS."},
        {"T-I14", TDoc::SAT, {pro("PRO_TIPO = 5")}},
        {"T-R1", TDoc::SAT, {reg("REG_CPF = NULL")}},
        {"T-R2", TDoc::SAT, {reg("REG_RG = NULL")}},

        {"S-C1", TDoc::NFSe, {cli("CON_ENDERECO = NULL")}},
        {"S-C2", TDoc::NFSe, {cli("CON_ENDNUMERO = NULL")}},
        {"S-C3", TDoc::NFSe, {cli("CON_BAIRRO = NULL")}},
        {"S-C4", TDoc::NFSe, {cli("CON_UF = 'XX'")}},
        {"S-C5", TDoc::NFSe, {cli("CON_UF = NULL")}},
        {"S-C6", TDoc::NFSe, {cli("CON_CIDADE = 'CURITIBINHA'")}},
        {"S-C7", TDoc::NFSe, {cli("CON_CIDADE = NULL")}},
        {"S-C8", TDoc::NFSe, {cli("CON_CEP = '  .   -   '")}},
        {"S-C9", TDoc::NFSe, {cli("CON_CPF = NULL, CON_PAIS = 1600, CON_IDESTRANGEIRO = 'P123'")}},
        {"S-C10a", TDoc::NFSe, {cli("CON_RG = '111'")}},
        {"S-C10b", TDoc::NFSe, {ieFalha}, TBibliotecaIE::Ausente},
        {"S-C10c", TDoc::NFSe, {ieFalha}, TBibliotecaIE::SemFuncao},
        {"S-C10d", TDoc::NFSe, {cli("CON_RG = '444'")}},
        {"S-C11", TDoc::NFSe, {cli("CON_FONE1 = '+55 (41) 3333-4444'")}},
        {"S-C12", TDoc::NFSe, {cli("CON_FONE1 = NULL")}},
        {"S-C13", TDoc::NFSe, {cli("CON_MAIL = ' '")}},
        {"S-R1a", TDoc::NFSe, {reg("REG_UF = 'XX'")}},
        {"S-R1b", TDoc::NFSe, {reg("REG_UF = NULL")}},
        {"S-R2", TDoc::NFSe, {reg("REG_CPF = NULL")}},
        {"S-R3", TDoc::NFSe, {reg("REG_IM = NULL")}},
    };
}

// Adds to the base fixture a complete run of one document and a way to reduce its result to rule
// names. The tests call it in loops and rely on the database and the library mode being restored
// after each pass.
class ValidacaoRegrasTest : public ValidacaoTest
{
  protected:
    // Breaks the document with the statements, runs its rule set and puts
    // everything back.
    std::vector<TCritica> rodar(TDoc doc, const QStringList &sql = {},
                                TBibliotecaIE biblioteca = TBibliotecaIE::Responde)
    {
        // The model is changed before the case's own statements, so these act on a note that is
        // already an NFC-e and can still override it.
        if (doc == TDoc::N65)
            alterar(nota(QStringLiteral("NTF_MODELO = '65'")));
        for (const QString &s : sql)
            alterar(s);
        // The statements change the database behind the datasets, so the data is reloaded before a
        // record is chosen; otherwise the rules could judge the undamaged values.
        recarregar();
        ie.modo = biblioteca;
        // The rules work on the current record, so the datasets must stand on the document that
        // matches the rule set passed to the validation below.
        switch (doc) {
        case TDoc::SAT:
            posicionarSAT();
            break;
        case TDoc::NFSe:
            posicionarRPS();
            break;
        default:
            posicionarNota();
            break;
        }
        std::vector<TCritica> r;
        // The validation hands over its lines one at a time. They are collected in the order they
        // arrive, and the tests that compare whole lists depend on that order.
        ValidaNota(tipoDe(doc), [&r](const TCritica &c) { r.push_back(c); });
        // The library mode and the data go back before the result is returned, so a case for a
        // missing library does not affect the next one.
        ie.modo = TBibliotecaIE::Responde;
        desfazer();
        return r;
    }

    // Keeps order and repetitions, so comparing two lists also catches a rule that reports twice
    // or at another point of the run.
    static QStringList regras(const std::vector<TCritica> &criticas)
    {
        QStringList r;
        for (const TCritica &c : criticas)
            r << c.Regra;
        return r;
    }
};

// The correction target each rule sends the user to, by its group: the
// library's two information lines go nowhere; the item rules split into
// product, tax table and note item; the model rules into note and customer.
int alvoEsperado(const QString &nome)
{
    // These names are tested before the prefixes, because C12 would otherwise count as a customer
    // rule and R10b as a company rule.
    static const QSet<QString> informacao{"C12", "C13", "R10b", "R10c", "S-C10b", "S-C10c"};
    // These begin with E or F like the note rules and would fall through to the note, yet what the
    // user has to correct is in the customer record.
    static const QSet<QString> clienteNaNota{"E8", "E9", "E10", "F2"};
    if (informacao.contains(nome))
        return acInformacao;
    // The prefix S-C does not catch the series rules S1 to S4, which have no hyphen and end up at
    // the note.
    if (clienteNaNota.contains(nome) || nome.startsWith(QLatin1String("C")) ||
        nome.startsWith(QLatin1String("T-C")) || nome.startsWith(QLatin1String("S-C")))
        return acCliente;
    if (nome.startsWith(QLatin1String("R")) || nome.startsWith(QLatin1String("T-R")) ||
        nome.startsWith(QLatin1String("S-R")))
        return acRegistro;
    if (nome.startsWith(QLatin1String("I")) || nome.startsWith(QLatin1String("T-I"))) {
        // Takes the digits after the last I, which serves both spellings: "I30" gives 30 and
        // "T-I13" gives 13.
        const int n = nome.mid(nome.lastIndexOf(QLatin1Char('I')) + 1).toInt();
        // SAT item rules 1 to 6 concern the product and the later ones the tax table, so T-I6 goes
        // to the product and T-I7 to the table.
        if (nome.startsWith(QLatin1String("T-")))
            return n <= 6 ? acProduto : acTabela;
        // For notes the product rules end at 8, and 27 to 30 go to the note item: I8 is product,
        // I9 table, I27 item and I31 table again. A rule inserted in the middle shifts these
        // limits.
        return n <= 8 ? acProduto : (n >= 27 && n <= 30 ? acItem : acTabela);
    }
    return acNota; // N, E, F, S
}

// Searches the three sets in turn and returns the address of the entry itself, so it relies on the
// rule tables outliving the call. A name found in none of them gives a null pointer, which callers
// must check.
const TRegraValidacao *regraDe(const QString &nome)
{
    for (TTipoValidacao t : {TTipoValidacao::NFe, TTipoValidacao::SAT, TTipoValidacao::NFSe})
        for (const TRegraValidacao &r : RegrasValidacao(t))
            if (nome == QLatin1String(r.Nome))
                return &r;
    return nullptr;
}

TEST_F(ValidacaoRegrasTest, CleanDocumentsPassEveryRule)
{
    // This is the ground for all the other cases: if an untouched document already gave a line,
    // finding that line after a change would prove nothing. The number printed on failure is the
    // position in TDoc.
    for (TDoc doc : {TDoc::N55, TDoc::N65, TDoc::SAT, TDoc::NFSe})
        EXPECT_EQ(txt(regras(rodar(doc))), txt(QStringList())) << static_cast<int>(doc);
}

TEST_F(ValidacaoRegrasTest, EveryRuleGivesItsLineWithItsTargetAndCode)
{
    const std::vector<TCasoRegra> tabela = casos();
    // The table reaches every rule of the three sets, each once.
    QSet<QString> cobertas;
    for (const TCasoRegra &c : tabela)
        EXPECT_FALSE(cobertas.contains(QLatin1String(c.regra))) << c.regra;
    for (const TCasoRegra &c : tabela)
        cobertas.insert(QLatin1String(c.regra));
    // A rule added to any of the sets without a row in the table fails here by name.
    for (TTipoValidacao t : {TTipoValidacao::NFe, TTipoValidacao::SAT, TTipoValidacao::NFSe})
        for (const TRegraValidacao &r : RegrasValidacao(t))
            EXPECT_TRUE(cobertas.contains(QLatin1String(r.Nome))) << "no case for " << r.Nome;

    for (const TCasoRegra &c : tabela) {
        const TRegraValidacao *regra = regraDe(QLatin1String(c.regra));
        // The opposite check: a row whose rule exists in no set stops the test, so a renamed rule
        // cannot leave a dead row behind.
        ASSERT_NE(regra, nullptr) << c.regra;
        const std::vector<TCritica> criticas = rodar(c.doc, c.sql, c.biblioteca);
        // The rule is searched for among all the lines because one change may break several. Extra
        // lines are accepted here; the tests further down compare exact lists.
        const auto achada = std::find_if(criticas.begin(), criticas.end(), [&](const TCritica &k) {
            return k.Regra == QLatin1String(c.regra);
        });
        // This has to be an assertion that ends the test, since the lines below read through the
        // iterator and the end of the list has no element.
        ASSERT_NE(achada, criticas.end())
            << c.regra << " not among " << regras(criticas).join(u' ').toStdString();
        const QString nome = QLatin1String(c.regra);
        EXPECT_EQ(achada->Alvo, alvoEsperado(nome)) << c.regra;
        // Every record of the fixture is 901; the company has none.
        const bool registro = nome.startsWith(QLatin1Char('R')) || nome.startsWith(QLatin1String("T-R")) ||
                              nome.startsWith(QLatin1String("S-R"));
        // The code follows the record and not the target, so R10b has 0 like the other company
        // rules although its target is information.
        EXPECT_EQ(achada->Codigo, registro ? 0 : 901) << c.regra;
        EXPECT_FALSE(achada->Texto.isEmpty()) << c.regra;
        // Only rows with a text compare the whole message. It is decoded as UTF-8 because the
        // expected lines carry accents.
        if (c.texto) {
            EXPECT_EQ(achada->Texto, QString::fromUtf8(c.texto)) << c.regra;
        }
    }
}

TEST_F(ValidacaoRegrasTest, CFOPTestsReadTheStoredFirstCharacterAndTheNumberWithoutDots)
{
    struct TCaso
    {
        const char *cfop;
        // Entrada, Saida, Interna, Interestadual, Exterior, Exporta, NFCe, Combustivel
        const char *esperado;
    };
    // Direction and destination come from the first character as stored, while the NFC-e and fuel
    // tests read the number. So " 5102" has no direction but is still allowed on an NFC-e, and
    // "5.1O2", with a letter O, is an outgoing internal code but not a number. The pairs 5667 and
    // 5668, 7651 and 7652 mark where fuel codes end, and 3102 is foreign without being an export.
    const TCaso casosCFOP[] = {
        {"5102", "01100010"},  {"5.102", "01100010"}, {" 5102", "00000010"}, {"1102", "10100000"},
        {"2.102", "10010000"}, {"3102", "10001000"},  {"6102", "01010000"},  {"7102", "01001100"},
        {"5656", "01100011"},  {"5667", "01100001"},  {"5668", "01100000"},  {"1653", "10100001"},
        {"7651", "01001101"},  {"7652", "01001100"},  {"6666", "01010001"},  {"", "00000000"},
        {"   ", "00000000"},   {"ABC", "00000000"},   {"5.1O2", "01100000"},
    };
    for (const TCaso &c : casosCFOP) {
        const QString cfop = QString::fromLatin1(c.cfop);
        // Each predicate adds one digit, 1 or 0, in the order of the columns described above; a
        // changed order here would need every expected string changed too.
        const QString obtido = QString::number(CFOP_Entrada(cfop)) + QString::number(CFOP_Saida(cfop)) +
                               QString::number(CFOP_Interna(cfop)) +
                               QString::number(CFOP_Interestadual(cfop)) +
                               QString::number(CFOP_Exterior(cfop)) + QString::number(CFOP_Exporta(cfop)) +
                               QString::number(CFOP_NFCe(cfop)) + QString::number(CFOP_Combustivel(cfop));
        EXPECT_EQ(obtido, QLatin1String(c.esperado)) << '"' << c.cfop << '"';
    }
}

TEST_F(ValidacaoRegrasTest, ConsumerNFCeSkipsTheCustomerRulesButNotTheStateRule)
{
    // The consumer has no address at all; only a state other than the company's counts.
    const QString consumidor = nota(QStringLiteral("CON_CODIGO = 900"));
    // On an NFC-e, customer 900 gives no line at all, although the address it lacks would be
    // reported on a note of model 55.
    EXPECT_EQ(txt(regras(rodar(TDoc::N65, {consumidor}))), txt(QStringList()));
    // The company is in PR, so a customer in SP sets off the state rule, and nothing else joins
    // it.
    EXPECT_EQ(txt(regras(rodar(TDoc::N65, {consumidor, con900(QStringLiteral("CON_UF = 'SP'"))}))),
              txt(QStringList{"F2"}));
    // On an NF-e the same customer is checked in full.
    EXPECT_TRUE(regras(rodar(TDoc::N55, {consumidor})).contains(QStringLiteral("C1")));
}

// Here the complete list of lines is compared, in order, so a case fails on an extra line as well
// as on a missing one.
TEST_F(ValidacaoRegrasTest, CombinationsOfTheEdgeCases)
{
    struct TCaso
    {
        const char *nome;
        TDoc doc;
        QStringList sql;
        QStringList esperadas;
    };
    // Emission form 2 with date and time of contingency filled in, which keeps N3 and N4 quiet and
    // leaves only the rules about the reason.
    const QString forma2 = nota(
        QStringLiteral("NTF_FORMAEMISSAO = 2, NTF_DATACONTINGENCIA = CURRENT_DATE, NTF_HORACONTINGENCIA = "
                       "'08:00:00'"));
    const QString forma9 = nota(QStringLiteral("NTF_FORMAEMISSAO = 9"));
    // Supplies date, time and a reason that is long enough. Added to form 9 it removes N3, N4 and
    // S4, and leaves N1 and E5, which object to the form itself.
    const QString contingencia =
        nota(QStringLiteral("NTF_DATACONTINGENCIA = CURRENT_DATE, NTF_HORACONTINGENCIA = '08:00:00', "
                            "NTF_MOTIVOCONTENGENCIA = 'QUEDA DE ENERGIA ELETRICA'"));
    // A missing reason breaks N5a, N5b and S4, but one of ten characters only N5b. A SAT customer
    // without the whole address passes, though a single gap is reported in the rule table. Without
    // sale items, the broken NCM goes unnoticed and only company lines remain. "(41) 9.9999-8888"
    // has 11 digits and passes; one digit more gives S-C11. The key with a quote matches no
    // bar-code row, so with the product's unit gone too, I7 is the only line.
    const TCaso tabela[] = {
        {"NFC-e without CFOP", TDoc::N65, {nfa("NFA_CFOP = NULL")}, {"I9", "I15"}},
        {"form 2, no reason", TDoc::N55, {forma2}, {"N5a", "N5b", "S4"}},
        {"form 2, short reason", TDoc::N55, {forma2, nota("NTF_MOTIVOCONTENGENCIA = '1234567890'")}, {"N5b"}},
        {"form 9 on a 55", TDoc::N55, {forma9}, {"N1", "N3", "N4", "E5", "S4"}},
        {"form 9 on a 55, contingency filled", TDoc::N55, {forma9, contingencia}, {"N1", "E5"}},
        {"form 1 with a reason",
         TDoc::N55,
         {nota("NTF_MOTIVOCONTENGENCIA = 'QUEDA DE ENERGIA ELETRICA'")},
         {"S3"}},
        {"foreign customer", TDoc::N55, {cli("CON_PAIS = 1600, CON_CPF = NULL")}, {"C10"}},
        {"foreign customer identified",
         TDoc::N55,
         {cli("CON_PAIS = 1600, CON_CPF = NULL, CON_IDESTRANGEIRO = 'P123'")},
         {}},
        {"series with blanks", TDoc::N55, {nota("NTF_SERIE = ' 1'")}, {}},
        {"SAT customer without address",
         TDoc::SAT,
         {cli("CON_ENDERECO = NULL, CON_ENDNUMERO = NULL, CON_BAIRRO = NULL, CON_UF = NULL")},
         {}},
        {"SAT without items",
         TDoc::SAT,
         {QStringLiteral("DELETE FROM SATPRODUTOS"), reg("REG_CPF = NULL, REG_RG = NULL"),
          pro("PRO_NCM = NULL")},
         {"T-R1", "T-R2"}},
        {"NFS-e telephone of 11 digits", TDoc::NFSe, {cli("CON_FONE1 = '(41) 9.9999-8888'")}, {}},
        {"NFS-e telephone of 12 digits", TDoc::NFSe, {cli("CON_FONE1 = '(41) 9.9999-88887'")}, {"S-C11"}},
        // A quote in the bar-code key is a value like any other.
        {"bar-code key with a quote",
         TDoc::N55,
         {item("PRC_UUID = 'X'' OR ''1''=''1'"), pro("PRO_UNIDADE = NULL")},
         {"I7"}},
    };
    for (const TCaso &c : tabela)
        EXPECT_EQ(txt(regras(rodar(c.doc, c.sql))), txt(c.esperadas)) << c.nome;
}

TEST_F(ValidacaoRegrasTest, ItemWithoutTaxTableFindsNoTableRow)
{
    // The item points to no tax table, so the rules that need one see empty fields and must report
    // them without failing.
    const QString semTabela = item(QStringLiteral("NFA_CODIGO = NULL"));
    for (TDoc doc : {TDoc::N55, TDoc::N65}) {
        const std::vector<TCritica> criticas = rodar(doc, {semTabela});
        QStringList esperadas{"I9", "I18", "I19", "I20", "I21"};
        // The NFC-e adds its CFOP rule straight after I9, hence position 1: an empty CFOP is not
        // among the permitted ones either.
        if (doc == TDoc::N65)
            esperadas.insert(1, QStringLiteral("I15"));
        EXPECT_EQ(txt(regras(criticas)), txt(esperadas));
        for (const TCritica &c : criticas) {
            // The code is 0 because there is no table row to open, but the target still names the
            // tax table as the place to correct.
            EXPECT_EQ(c.Codigo, 0) << c.Regra.toStdString();
            EXPECT_EQ(c.Alvo, acTabela) << c.Regra.toStdString();
        }
        // Taking the first line of an empty list would be undefined, so this check has to stop the
        // test.
        ASSERT_FALSE(criticas.empty());
        // The message normally ends with the name of the tax table; without one, nothing stands
        // between the dash and the full stop.
        EXPECT_EQ(criticas.front().Texto, QStringLiteral("PREENCHER O CFOP NA TABELA DE IMPOSTO - ."));
    }
}

TEST_F(ValidacaoRegrasTest, GTINRulesFollowTheProductType)
{
    // The same bad GTIN is tried on each product type: types 1, 2 and 4 report it, types 3 and 5
    // do not. The taxable GTIN holds "sem gtin" in small letters, which is accepted for every
    // type.
    for (int tipo = 1; tipo <= 5; ++tipo) {
        const QStringList achadas =
            regras(rodar(TDoc::N55, {prc("PRC_GTIN = '123', PRC_GTINTRIB = 'sem gtin'"),
                                     pro(QStringLiteral("PRO_TIPO = %1, PRO_NCM = NULL").arg(tipo))}));
        // Other rules may speak up because the NCM is empty, so only the presence of I1 and I2 is
        // checked.
        EXPECT_EQ(achadas.contains(QStringLiteral("I1")), tipo != 3 && tipo != 5) << tipo;
        EXPECT_FALSE(achadas.contains(QStringLiteral("I2"))) << tipo;
    }
}

TEST_F(ValidacaoRegrasTest, ExemptRegistrationNeverReachesTheLibrary)
{
    rodar(TDoc::N55, {cli("CON_RG = '123456'")});
    // Shows first that ordinary numbers do reach the library, the customer's before the company's,
    // each with its state. The parentheses round the list keep its comma from splitting the
    // macro's arguments.
    EXPECT_EQ(ie.consultas, (QStringList{"123456/PR", "9044016688/PR"}));

    // The fake library goes on counting from one run to the next, so both records are emptied
    // before the exempt case.
    ie.consultas.clear();
    ie.aberturas = 0;
    const std::vector<TCritica> criticas =
        rodar(TDoc::N55, {cli("CON_RG = 'ISENTO'"), reg("REG_RG = 'ISENTO'")});
    // Exemption is settled before the library is touched: it is not even opened, and neither
    // registration produces a line.
    EXPECT_EQ(ie.aberturas, 0);
    EXPECT_TRUE(ie.consultas.isEmpty());
    EXPECT_EQ(txt(regras(criticas)), txt(QStringList()));
}

TEST_F(ValidacaoRegrasTest, MissingLibraryGivesInformationLines)
{
    const std::vector<TCritica> criticas = rodar(TDoc::N55, {cli("CON_RG = '222'")}, TBibliotecaIE::Ausente);
    // The customer and the company each get their own line, and nothing else is reported, so a
    // missing library alone does not mark the document as wrong.
    EXPECT_EQ(txt(regras(criticas)), txt((QStringList{"C12", "R10b"})));
    for (const TCritica &c : criticas)
        EXPECT_EQ(c.Alvo, acInformacao);
}

TEST_F(ValidacaoRegrasTest, RunThatCannotFinishLeavesAnInformationLineInsteadOfAnError)
{
    // The note is positioned while DM is still set, since the datasets are reached through the
    // data module.
    posicionarNota();
    TDM *modulo = DM;
    // Taking the module away makes the run fail from within. The validation has to turn that
    // failure into a line for its callback and let no exception out.
    DM = nullptr;
    std::vector<TCritica> criticas;
    EXPECT_NO_THROW(ValidaNota(TTipoValidacao::NFe, [&](const TCritica &c) { criticas.push_back(c); }));
    // DM is restored before the assertion below, which would leave the function on failure and
    // hand a null module to whatever runs next.
    DM = modulo;
    ASSERT_EQ(criticas.size(), 1u);
    // No rule stands behind this line, so its name is empty. Code that looks up a rule by this
    // name must expect to find none.
    EXPECT_TRUE(criticas.front().Regra.isEmpty());
    EXPECT_EQ(criticas.front().Alvo, acInformacao);
    // The reason given by the exception is appended to the fixed opening, so the user sees why the
    // validation stopped.
    EXPECT_EQ(txt(criticas.front().Texto),
              "NÃO FOI POSSÍVEL CONCLUIR A VALIDAÇÃO: O módulo de dados não foi criado.");
}

} // namespace
} // namespace validacaotest
