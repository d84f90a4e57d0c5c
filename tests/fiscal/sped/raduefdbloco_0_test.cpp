// Block 0: the taxpayer, its tables and their checks, written for the layout
// version and period of the file.
#include "efdblocos_teste.h"
#include "raduefdbloco_0.h"

#include <QRandomGenerator>
#include <QSet>

using namespace efdteste;

namespace {

// The period of a month and the version it claims.
void periodo(TBloco_0 &b, int ano, int mes)
{
    // The last day is found by going one month forward and one day back, so month lengths and leap
    // years need no table: 2020 and 3 give 01/03/2020 to 31/03/2020.
    const QDate inicio(ano, mes, 1);
    b.setDT_INI(inicio);
    b.setDT_FIN(inicio.addMonths(1).addDays(-1));
    // Register 0000 holds dates of its own beside those of the block, so both are set here. The
    // 0000 line shows the register's dates, and the tests would see them empty if the copy were
    // left out.
    TRegistro0000 &r = *b.GetRegistro0000();
    r.DT_INI = b.DT_INI();
    r.DT_FIN = b.DT_FIN();
    // The version comes from the last day of the period, so this must follow setDT_FIN. March 2016
    // gives 010, March 2020 gives 014 and March 2024 gives 018, as the golden 0000 lines show.
    r.COD_VER = VersaoLeiautePorPeriodo(b.DT_FIN());
}

// A store with an accountant, a participant at home and one abroad, two units
// and two items, one of them with every child.
void preencherLoja(TBloco_0 &b)
{
    // Call periodo first: the change date of the 0175 below is counted from the block's first day.
    // The golden lines repeat these values literally, so changing one here means changing the
    // expected texts in several tests.
    TRegistro0000 &r = *b.GetRegistro0000();
    r.NOME = "LOJA EXEMPLO LTDA";
    r.CNPJ = "11222333000181";
    r.UF = "SP";
    r.IE = "110042490114";
    r.COD_MUN = 3550308;
    r.IND_PERFIL = pfPerfilA;
    r.IND_ATIV = atIndustrial;
    // The class is filled whatever the period. The 2016 golden file has no 0002 line all the same,
    // which shows that the writer, not the filling, decides whether the register appears.
    b.GetRegistro0002()->CLAS_ESTAB_IND = "00";

    TRegistro0001 &r1 = *b.GetRegistro0001();
    // Without this mark 0001 is written as having no data. With it the line reads |0001|0| and the
    // tables below are written.
    r1.IND_MOV = imComDados;
    // These values are positional, so the empty strings hold the place of fields left blank. They
    // come out as the adjoining separators in the 0005 line, after the number and after the
    // telephone.
    r1.Registro0005 = {"LOJA",       "01310100", "AV PAULISTA",        "1000", "", "BELA VISTA",
                       "1133334444", "",         "loja@exemplo.com.br"};
    TRegistro0100 &c = r1.Registro0100;
    c.NOME = "MARIA CONTADORA";
    c.CPF = "11144477735";
    c.CRC = "1SP123456";
    c.CEP = "01310100";
    c.END = "AV PAULISTA";
    c.NUM = "2000";
    c.BAIRRO = "BELA VISTA";
    c.COD_MUN = 3550308;

    TRegistro0150 *p1 = r1.Registro0150.New();
    p1->COD_PART = "F1";
    p1->NOME = "FORNECEDOR RIO LTDA";
    p1->COD_PAIS = "1058";
    p1->CNPJ = "10000000000307";
    p1->COD_MUN = 3304557;
    p1->END = "RUA A";
    p1->NUM = "10";
    p1->BAIRRO = "CENTRO";
    TRegistro0175 *alt = p1->Registro0175.New();
    // Fourteen days after the first is the 15th, which lies inside any month, so the store raises
    // no error. March 2020 gives 15032020 in the 0175 line.
    alt->DT_ALT = b.DT_INI().addDays(14);
    // The field number is given with one digit and written with two, as 03.
    alt->NR_CAMPO = "3";
    alt->CONT_ANT = "FORNECEDOR ANTIGO";
    TRegistro0150 *p2 = r1.Registro0150.New();
    p2->COD_PART = "C2";
    p2->NOME = "CLIENTE EXTERIOR";
    p2->COD_PAIS = "249";
    p2->COD_MUN = 3550308; // abroad: written 9999999
    p2->END = "AVENUE X";

    *b.Registro0190New() = {"UN", "UNIDADE"};
    *b.Registro0190New() = {"CX", "CAIXA COM 12"};

    // This item carries one child of each kind from 0205 to 0221. The layout of the period decides
    // which of them, and which of their fields, reach the file.
    TRegistro0200 *i1 = b.Registro0200New();
    i1->COD_ITEM = "1001";
    i1->DESCR_ITEM = "TECLADO USB";
    i1->COD_BARRA = "7891234567895";
    i1->UNID_INV = "UN";
    i1->TIPO_ITEM = tiMercadoriaRevenda;
    i1->COD_NCM = "84716052";
    i1->COD_GEN = "84";
    i1->ALIQ_ICMS = 18.0;
    i1->CEST = "2106400";
    *i1->Registro0205.New() = {"TECLADO", QDate(2015, 1, 1), QDate(2015, 12, 31), "T-01"};
    i1->Registro0206.New()->COD_COMB = "320101001";
    *i1->Registro0210.New() = {"1003", 2.0, 1.5};
    *i1->Registro0220.New() = {"CX", 12.0, "17891234567892"};
    *i1->Registro0221.New() = {"1004", 1.0};
    // The second item has no children and no bar code, NCM, rate or CEST, so its line shows how
    // missing values look: empty fields rather than zeros.
    TRegistro0200 *i2 = b.Registro0200New();
    i2->COD_ITEM = "1002";
    i2->DESCR_ITEM = "MOUSE";
    i2->UNID_INV = "UN";
    i2->TIPO_ITEM = tiOutras;
    // One digit on purpose: the writer pads it to 07, both in the line and in the register itself.
    i2->COD_GEN = "7";
}

// Writes the block in file order and returns the lines read back. 0990 must come last because it
// carries the number of lines of the block, itself included.
QStringList escreverBloco0(TBloco_0 &b)
{
    b.WriteRegistro0000();
    b.WriteRegistro0001();
    b.WriteRegistro0990();
    return gravarELer(b);
}

} // namespace

// Holds whole files against literal text, so a changed field, order, padding or decimal count
// shows up in any of the three periods. The closing 0990 grows from 16 to 17 with 0002 and to 18
// with 0221.
TEST(TBloco_0, StoreFileOfEachEraMatchesItsGoldenLines)
{
    // What does not change with the era.
    const QString m0005 = "|0005|LOJA|01310100|AV PAULISTA|1000||BELA VISTA|1133334444||loja@exemplo.com.br|";
    const QString m0100 =
        "|0100|MARIA CONTADORA|11144477735|1SP123456||01310100|AV PAULISTA|2000||BELA VISTA||||3550308|";
    const QString m0150a = "|0150|F1|FORNECEDOR RIO LTDA|1058|10000000000307|||3304557||RUA A|10||CENTRO|";
    // The participant was filled with municipality 3550308, but country 249 lies abroad, so the
    // line carries 9999999 instead. Its empty street number and district stay as empty fields.
    const QString m0150b = "|0150|C2|CLIENTE EXTERIOR|249||||9999999||AVENUE X||||";
    const QStringList m0190 = {"|0190|UN|UNIDADE|", "|0190|CX|CAIXA COM 12|"};
    // The two numbers of 0210 have different precisions: 2.0 is written with six decimals and 1.5
    // with four.
    const QStringList m0205a0210 = {"|0205|TECLADO|01012015|31122015|T-01|", "|0206|320101001|",
                                    "|0210|1003|2,000000|1,5000|"};
    const struct
    {
        int ano;
        QStringList linhas;
    } casos[] = {
        // 2016: no 0002 yet, 0200 without CEST, 0220 without its bar code, no 0221.
        {2016,
         QStringList{
             "|0000|010|0|01032016|31032016|LOJA EXEMPLO LTDA|11222333000181||SP|110042490114|3550308|||A|0|",
             "|0001|0|", m0005, m0100, m0150a, "|0175|15032016|03|FORNECEDOR ANTIGO|", m0150b}
             << m0190 << "|0200|1001|TECLADO USB|7891234567895||UN|00|84716052||84||18,00|" << m0205a0210
             << "|0220|CX|12,000000|"
             << "|0200|1002|MOUSE|||UN|99|||07|||"
             << "|0990|16|"},
        // 2020: 0002 of an industrial establishment and CEST.
        {2020,
         QStringList{
             "|0000|014|0|01032020|31032020|LOJA EXEMPLO LTDA|11222333000181||SP|110042490114|3550308|||A|0|",
             "|0001|0|", "|0002|00|", m0005, m0100, m0150a, "|0175|15032020|03|FORNECEDOR ANTIGO|", m0150b}
             << m0190 << "|0200|1001|TECLADO USB|7891234567895||UN|00|84716052||84||18,00|2106400|"
             << m0205a0210 << "|0220|CX|12,000000|"
             << "|0200|1002|MOUSE|||UN|99|||07||||"
             << "|0990|17|"},
        // 2024: 0220 with its bar code and 0221.
        {2024,
         QStringList{
             "|0000|018|0|01032024|31032024|LOJA EXEMPLO LTDA|11222333000181||SP|110042490114|3550308|||A|0|",
             "|0001|0|", "|0002|00|", m0005, m0100, m0150a, "|0175|15032024|03|FORNECEDOR ANTIGO|", m0150b}
             << m0190 << "|0200|1001|TECLADO USB|7891234567895||UN|00|84716052||84||18,00|2106400|"
             << m0205a0210 << "|0220|CX|12,000000|17891234567892|"
             << "|0221|1004|1,000000|"
             << "|0200|1002|MOUSE|||UN|99|||07||||"
             << "|0990|18|"},
    };
    // Each year gets a new block, so no register or counter passes from one case to the next. The
    // month is March in all of them, which is why the expected dates differ in the year alone.
    for (const auto &c : casos) {
        TBloco_0 b;
        QStringList erros;
        comoComponente(b, &erros);
        periodo(b, c.ano, 3);
        preencherLoja(b);
        const QStringList linhas = escreverBloco0(b);
        EXPECT_EQ(linhas, c.linhas) << c.ano;
        // The store is meant to pass every check. A message here means that either the sample data
        // or a check has changed.
        EXPECT_EQ(erros, QStringList()) << c.ano;
        conferirCampos(linhas, b.GetRegistro0000()->COD_VER, b.DT_INI());
        // The register's total must equal the lines really read back, which ties the counter to
        // the output and not just to the expected text.
        EXPECT_EQ(b.GetRegistro0990()->QTD_LIN_0, linhas.size());
        // The counters hold the lines of each type.
        for (const auto &[codigo, n] : b.Contadores().Itens())
            EXPECT_EQ(n, linhas.filter("|" + codigo + "|").size()) << codigo.toStdString();
        // The register keeps the genre as written.
        EXPECT_EQ(b.GetRegistro0001()->Registro0200[1]->COD_GEN, "07");
    }
}

// Covers the three poorest states of a block: newly made, marked as having data but not filled,
// and with its registers released. None of them may stop the writing, and the messages are
// compared where they are expected.
TEST(TBloco_0, FreshAndEmptyBlocksAndTheirMessages)
{
    // A fresh block: 0000 with its empty fields, 0001 without data, 0990 with 3.
    TBloco_0 b;
    QStringList erros;
    comoComponente(b, &erros);
    // An unset version is written as 001 and an unset municipality as seven zeros, while the unset
    // dates stay empty. The 0990 counts 0000, 0001 and itself, hence 3.
    EXPECT_EQ(escreverBloco0(b), QStringList({"|0000|001|0||||||||0000000|||A|0|", "|0001|1|", "|0990|3|"}));

    // With data but nothing filled, 0005 and 0100 are written empty and 0100
    // reports the municipality 0 and the missing name.
    TBloco_0 v;
    // The same list serves all three blocks, so it is emptied before each new one. Otherwise the
    // messages of an earlier block would count for the later one.
    erros.clear();
    comoComponente(v, &erros);
    v.GetRegistro0001()->IND_MOV = imComDados;
    // With this activity no 0002 is expected, which leaves five lines: 0000, 0001, 0005, 0100 and
    // 0990.
    v.GetRegistro0000()->IND_ATIV = atOutros;
    const QStringList linhas = escreverBloco0(v);
    // The first line, 0000, is left out of the comparison. An empty postal code is padded to eight
    // zeros in both 0005 and 0100.
    EXPECT_EQ(linhas.mid(1), QStringList({"|0001|0|", "|0005||00000000||||||||",
                                          "|0100|||||00000000||||||||0000000|", "|0990|5|"}));
    EXPECT_TRUE(erros.contains("(0-0100) CONTADOR: , o código do município \"0\" digitado é inválido!"));
    EXPECT_TRUE(erros.contains("(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!"));
    EXPECT_TRUE(erros.contains("(0-0005) COMPLEMENTO DA ENTIDADE \"\": O CEP \"\" digitada é inválido para a "
                               "unidade de federação \"\"!"));

    // A missing 0000, 0001 or 0002 skips its lines without a word.
    TBloco_0 s;
    erros.clear();
    comoComponente(s, &erros);
    s.setDT_INI(QDate(2020, 1, 1));
    // After the release the three calls below find no register to write. They must leave the block
    // without lines and raise no message, not even for the absent 0000.
    s.LiberarRegistros();
    s.WriteRegistro0000();
    s.WriteRegistro0001();
    s.WriteRegistro0990();
    EXPECT_TRUE(s.Linhas().isEmpty());
    EXPECT_TRUE(erros.isEmpty());
}

// Each case changes one thing in the valid store and expects one line and at most one message. The
// line is looked for even when a message is due, because a failed check reports and does not hold
// the writing back.
TEST(TBloco_0, ContentChecksReportAndGoOn)
{
    const struct
    {
        const char *caso;
        std::function<void(TBloco_0 &)> preparar;
        const char *linha; // the line written despite the check, by its start
        const char *erro;  // empty: none expected
    } casos[] = {
        {"genre of one digit", [](TBloco_0 &b) { b.GetRegistro0001()->Registro0200[1]->COD_GEN = "7"; },
         "|0200|1002|MOUSE|||UN|99|||07|", ""},
        {"genre not a number", [](TBloco_0 &b) { b.GetRegistro0001()->Registro0200[1]->COD_GEN = "AB"; },
         "|0200|1002|MOUSE|||UN|99|||AB|",
         "(0-0200) O código do gênero \"AB\" digitado é inválido! Produto  MOUSE"},
        {"country 105", [](TBloco_0 &b) { b.GetRegistro0001()->Registro0150[0]->COD_PAIS = "105"; },
         "|0150|F1|FORNECEDOR RIO LTDA|105|10000000000307|||9999999|", ""},
        {"country 01058", [](TBloco_0 &b) { b.GetRegistro0001()->Registro0150[0]->COD_PAIS = "01058"; },
         "|0150|F1|FORNECEDOR RIO LTDA|01058|10000000000307|||3304557|", ""},
        {"participant's CNPJ",
         [](TBloco_0 &b) { b.GetRegistro0001()->Registro0150[0]->CNPJ = "10000000000300"; }, "|0150|F1|",
         "(0-0150) F1-FORNECEDOR RIO LTDA, o CNPJ \"10000000000300\" digitado é inválido!"},
        {"participant without address",
         [](TBloco_0 &b) { b.GetRegistro0001()->Registro0150[1]->END.clear(); }, "|0150|C2|",
         "(0-150) O Endereço do participante \"C2 - CLIENTE EXTERIOR - CPF/CNPJ \" é obrigatório!"},
        {"change outside the period",
         [](TBloco_0 &b) {
             // One day before the period begins on 01/03/2020, so this is the nearest date that
             // must be refused. The line still carries it as given.
             b.GetRegistro0001()->Registro0150[0]->Registro0175[0]->DT_ALT = QDate(2020, 2, 29);
         },
         "|0175|29022020|",
         "(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração deve estar no "
         "intervalo de: "
         "01/03/2020 a 31/03/2020!"},
        {"taxpayer's CNPJ", [](TBloco_0 &b) { b.GetRegistro0000()->CNPJ = "11222333000182"; }, "|0000|014|",
         "(0-0000) ENTIDADE: O CNPJ \"11222333000182\" digitado é inválido!"},
        // Codes whose check digit fits but that name no municipality of the
        // IBGE table: the official validator refuses them.
        {"taxpayer's municipality not in the table", [](TBloco_0 &b) { b.GetRegistro0000()->COD_MUN = 3599990; },
         "|0000|014|", "(0-0000) ENTIDADE: O código do município \"3599990\" digitado é inválido!"},
        {"accountant's municipality not in the table",
         [](TBloco_0 &b) { b.GetRegistro0001()->Registro0100.COD_MUN = 1234566; }, "|0100|MARIA CONTADORA|",
         "(0-0100) CONTADOR: MARIA CONTADORA, o código do município \"1234566\" digitado é inválido!"},
        {"industrial without class", [](TBloco_0 &b) { b.GetRegistro0002()->CLAS_ESTAB_IND.clear(); },
         "|0002||",
         "(0-0002) Contribuinte Industrial ou equiparado a industrial deve ser informada a classificação do "
         "estabelecimento conforme tabela 4.5.5!"},
        {"account of nature 1 and kind X",
         [](TBloco_0 &b) {
             // The preset store has no 0500, so each account case adds one of its own. Nature 1 is
             // padded to 01 and accepted, leaving the kind X as the sole cause of the message.
             TRegistro0500 *c = b.GetRegistro0001()->Registro0500.New();
             *c = {QDate(2020, 3, 1), "1", "X", "1", "1.01", "CAIXA"};
         },
         "|0500|01032020|01|X|1|1.01|CAIXA|",
         "(0-0500) O indicador \"X\" do tipo de conta, deve ser informado  S ou A!"},
        // The nature is looked for within the list's text "01,02,03,04,05,09,10,99".
        {"account of nature 1,0",
         [](TBloco_0 &b) {
             TRegistro0500 *c = b.GetRegistro0001()->Registro0500.New();
             *c = {QDate(2020, 3, 1), "1,0", "S", "1", "1.01", "CAIXA"};
         },
         "|0500|01032020|1,|S|", ""},
        {"account of nature 0",
         [](TBloco_0 &b) {
             TRegistro0500 *c = b.GetRegistro0001()->Registro0500.New();
             *c = {QDate(2020, 3, 1), "0", "S", "1", "1.01", "CAIXA"};
         },
         "|0500|01032020|00|S|", ""},
        {"account of nature 7",
         [](TBloco_0 &b) {
             // The digit 7 occurs nowhere in the list's text, so it is reported. The line still
             // receives it padded to 07, while the message quotes it as typed.
             TRegistro0500 *c = b.GetRegistro0001()->Registro0500.New();
             *c = {QDate(2020, 3, 1), "7", "S", "1", "1.01", "CAIXA"};
         },
         "|0500|01032020|07|S|",
         "(0-0500) O código da natureza da conta/grupo de contas \"7\" digitado é inválido!"},
        {"account without nature",
         [](TBloco_0 &b) {
             // An empty text is contained in every text, so a plain search in the list would
             // accept it. The case holds that a blank nature is reported nonetheless, and written
             // as 00.
             TRegistro0500 *c = b.GetRegistro0001()->Registro0500.New();
             *c = {QDate(2020, 3, 1), "", "S", "1", "1.01", "CAIXA"};
         },
         "|0500|01032020|00|S|",
         "(0-0500) O código da natureza da conta/grupo de contas \"\" digitado é inválido!"},
    };
    for (const auto &c : casos) {
        TBloco_0 b;
        QStringList erros;
        comoComponente(b, &erros);
        // The expected texts depend on this month: the |0000|014| prefix comes from its version
        // and the interval 01/03/2020 a 31/03/2020 from its days.
        periodo(b, 2020, 3);
        preencherLoja(b);
        // Runs after the store is complete, since the cases reach into registers by position, such
        // as the second item or the first participant.
        c.preparar(b);
        const QStringList linhas = escreverBloco0(b);
        // The filter looks for the text anywhere in a line, so the expected start must be long
        // enough to match exactly one. That is why the item cases include the code and
        // description.
        EXPECT_EQ(linhas.filter(c.linha).size(), 1) << c.caso;
        // Tests the first character, so an empty literal means that no message may appear.
        // Otherwise the list must hold this one message and nothing else.
        if (*c.erro)
            EXPECT_EQ(erros, QStringList{c.erro}) << c.caso;
        else
            EXPECT_TRUE(erros.isEmpty()) << c.caso << " " << erros.join('\n').toStdString();
    }
}

// The versions stand in pairs around each change: 010 and 011 for CEST, 015 and 016 for the bar
// code of 0220, 016 and 017 for 0221. A limit moved by one version fails at least one row.
TEST(TBloco_0, LayoutVersionAndPeriodShapeTheItemLines)
{
    const struct
    {
        TRADuVersaoLeiaute versao;
        QDate inicio;
        bool cest, codBarra0220, com0221;
    } casos[] = {
        {vlVersao010, {2016, 12, 1}, false, false, false}, {vlVersao011, {2017, 1, 1}, true, false, false},
        {vlVersao015, {2021, 1, 1}, true, false, false},   {vlVersao016, {2022, 1, 1}, true, true, false},
        {vlVersao017, {2023, 1, 1}, true, true, true},
    };
    for (const auto &c : casos) {
        TBloco_0 b;
        comoComponente(b);
        periodo(b, c.inicio.year(), c.inicio.month());
        // Replaces the version that periodo derived with the one of the row, so the expectation
        // rests on the version named in the table and not on the date lookup.
        b.GetRegistro0000()->COD_VER = c.versao;
        preencherLoja(b);
        const QStringList linhas = escreverBloco0(b);
        const QString v = TextoVersaoLeiaute(c.versao);
        EXPECT_EQ(linhas.filter("|2106400|").size(), c.cest ? 1 : 0) << v.toStdString();
        EXPECT_EQ(linhas.filter("|0220|CX|12,000000|17891234567892|").size(), c.codBarra0220 ? 1 : 0)
            << v.toStdString();
        EXPECT_EQ(linhas.filter("|0221|").size(), c.com0221 ? 1 : 0) << v.toStdString();
        // A type that was not written must count as 0, so a 0221 left out by the layout may not be
        // counted either.
        EXPECT_EQ(b.Contadores().Valor("0221"), c.com0221 ? 1 : 0);
        conferirCampos(linhas, c.versao, c.inicio);
    }
}

// A hook receives the line by reference. The Write hooks alter the line about to be written, while
// text put in by a Before or After hook becomes a line of its own that no counter includes.
TEST(TBloco_0, HooksSeeAndChangeLinesWithoutBeingCounted)
{
    TBloco_0 b;
    comoComponente(b);
    periodo(b, 2020, 3);
    preencherLoja(b);
    TEventsBloco_0 eventos(&b);
    int antes0200 = 0, escritas0200 = 0;
    // The text is given without its last separator, and the file shows |COMENTARIO|INICIO| with
    // it, so the closing bar is added after the hook returns.
    eventos.setOnBeforeWriteRegistro0000([](QString &l) { l = "|COMENTARIO|INICIO"; });
    // Leaves the text alone, so no extra line comes from it. It is expected once for the whole
    // list of items, whereas the Write hook below runs for each of the two.
    eventos.setOnBeforeWriteRegistro0200([&](QString &) { ++antes0200; });
    eventos.setOnWriteRegistro0200([&](QString &l) {
        ++escritas0200;
        l.replace("TECLADO USB", "TECLADO");
    });
    eventos.setOnAfterWriteRegistro0206([](QString &l) { l = "|FIM 0206"; });
    // Appended before the closing bar is added, so |0990|17 becomes |0990|17|X|.
    eventos.setOnWriteRegistro0990([](QString &l) { l += "|X"; });
    EXPECT_TRUE(static_cast<bool>(eventos.OnWriteRegistro0200()));

    const QStringList linhas = escreverBloco0(b);
    EXPECT_EQ(linhas.first(), "|COMENTARIO|INICIO|");
    EXPECT_EQ(antes0200, 1);
    EXPECT_EQ(escritas0200, 2);
    EXPECT_EQ(linhas.filter("|0200|1001|TECLADO|").size(), 1);
    // The added line must directly follow the 0206. If both were missing, the two searches would
    // give -1 and 0 and the comparison would still fail.
    EXPECT_EQ(linhas.indexOf("|FIM 0206|"), linhas.indexOf("|0206|320101001|") + 1);
    // Two hook lines more than in the golden file, and 0990 counts as before.
    EXPECT_EQ(linhas.size(), 19);
    EXPECT_EQ(linhas.last(), "|0990|17|X|");
}

// Compares the item lookup with a plain set while the list grows, so an index kept by the block
// must notice items added, or filled in, after an earlier question.
TEST(TBloco_0, ItemLookupAnswersAsTheListDoes)
{
    TBloco_0 b;
    // A fixed seed repeats the same codes in every run, so a failure at a given step can be
    // reproduced.
    QRandomGenerator aleatorio(127);
    QSet<QString> codigos;
    TRegistro0200 *semCodigo = nullptr;
    for (int i = 0; i < 2000; ++i) {
        // Questions and new items interleave, as blocks C and G ask while the
        // caller may still be filling.
        TRegistro0200 *item = b.Registro0200New();
        // This item stays without a code through the remaining 1499 questions. An index that takes
        // an item in once and never looks at it again would miss the code it gets later.
        if (i == 500) {
            semCodigo = item; // filled only after a question
        } else {
            // With 2000 items over 5000 possible codes, some codes repeat and about a third of the
            // range ends up present, so the questions meet duplicates, hits and misses.
            item->COD_ITEM = QString::number(aleatorio.bounded(5000));
            codigos.insert(item->COD_ITEM);
        }
        const QString pergunta = QString::number(aleatorio.bounded(5000));
        // Stops at the first difference and names the step, since every later answer would rest on
        // the same list.
        ASSERT_EQ(b.ExisteCodigoItem(pergunta), codigos.contains(pergunta)) << i;
    }
    EXPECT_FALSE(b.ExisteCodigoItem("ITEM-TARDIO"));
    // The code is set through the pointer, with no call that would tell the block. The negative
    // answer just given must not be remembered.
    semCodigo->COD_ITEM = "ITEM-TARDIO";
    EXPECT_TRUE(b.ExisteCodigoItem("ITEM-TARDIO"));
    // A new file starts with a new list.
    b.LimparRegistros();
    EXPECT_FALSE(b.ExisteCodigoItem("ITEM-TARDIO"));
}

TEST(TBloco_0, SecondFileCountsOnlyItsOwnLines)
{
    TBloco_0 b;
    comoComponente(b);
    periodo(b, 2020, 3);
    preencherLoja(b);
    escreverBloco0(b);
    EXPECT_EQ(b.Contadores().Valor("0200"), 2);

    // Clears registers and counters together. The second file needs its period and its data mark
    // set again, and its counts must not add to those of the first.
    b.LimparRegistros();
    periodo(b, 2020, 4);
    b.GetRegistro0001()->IND_MOV = imComDados;
    b.Registro0200New()->COD_ITEM = "9";
    const QStringList linhas = escreverBloco0(b);
    EXPECT_EQ(b.Contadores().Valor("0200"), 1);
    EXPECT_EQ(b.Contadores().Valor("0150"), 0);
    // The 0005 was not filled this time, but a block with data writes it even when empty, so it
    // counts 1. The participants are a list, and an empty list gives 0.
    EXPECT_EQ(b.Contadores().Valor("0005"), 1);
    EXPECT_EQ(b.GetRegistro0990()->QTD_LIN_0, linhas.size());
}
