// Block D (transport and communication services), written for the layout
// version, period and profile that block 0's register 0000 and the block give
// it. Every line's field count is held against the layout table, and every
// counter against the lines written.
#include "efdblocos_teste.h"
#include "raduefdbloco_0.h"
#include "raduefdbloco_d.h"

#include <QRegularExpression>
#include <functional>

using namespace efdteste;

namespace {

rtl::Currency cur(double v)
{
    return rtl::Currency(v);
}

QStringList linhasComecando(const QStringList &linhas, const QString &inicio)
{
    // Compares plain text, so the bars need no escaping as they would in a pattern. The callers
    // pass the code with both bars, which also keeps out lines that carry the code in a later
    // field.
    QStringList r;
    for (const QString &l : linhas)
        if (l.startsWith(inicio))
            r << l;
    return r;
}

// Builds block D on a bare block 0 and not on the whole component. b0 has to stay above d, because
// d receives its address when it is constructed and reads profile and layout data from it later.
struct BlocoD
{
    TBloco_0 b0;
    TBloco_D d{&b0};
    QStringList erros;
    QDate inicio;
    TRADuVersaoLeiaute versao;

    BlocoD(TRADuVersaoLeiaute v, QDate ini) : inicio(ini), versao(v)
    {
        // Receives the address of erros, and the messages of the checks end up in that list. Tests
        // compare it afterwards, in most cases to show that it stayed empty.
        comoComponente(d, &erros);
        periodoEFD(b0, d, ini, v);
    }
    TRegistroD001 &abertura()
    {
        // Without this indicator the block is written as empty and its D100 hooks are not even
        // called, so every register is added through abertura().
        d.GetRegistroD001()->IND_MOV = imComDados;
        return *d.GetRegistroD001();
    }
    // Writes the block and holds its lines against the layout table and its
    // counters against the lines.
    QStringList escrever()
    {
        // Opening first, closing second: D990 totals what has been written up to it plus itself.
        // Here the counters are compared in every call, so a hook may change a register's line but
        // must leave its code and number of fields as they were.
        d.WriteRegistroD001();
        d.WriteRegistroD990();
        const QStringList linhas = gravarELer(d);
        conferirCampos(linhas.filter(QRegularExpression("^\\|D\\d\\d\\d\\|")), versao, inicio);
        // The code is looked for anywhere in the line. Text that a hook adds must not contain a
        // register code between bars, or it would be taken for one more register.
        for (const auto &[codigo, n] : d.Contadores().Itens())
            EXPECT_EQ(n, linhas.filter("|" + codigo + "|").size()) << codigo.toStdString();
        return linhas;
    }
};

// A bill of lading with every amount zero.
TRegistroD100 *conhecimento(TRegistroD001 &a, TRADuSituacaoDocumento situacao, QDate dia)
{
    // All texts are fixed, so an expected line can be written out by hand, and callers change
    // single fields through the returned pointer. The one date serves for both issue and service.
    TRegistroD100 *r = a.RegistroD100.New();
    r->IND_OPER = ioSaida;
    r->COD_PART = "C1";
    r->COD_MOD = "57";
    r->COD_SIT = situacao;
    r->SER = "1";
    r->NUM_DOC = "123";
    r->CHV_CTE = "K57";
    r->DT_DOC = dia;
    r->DT_A_P = dia;
    r->TP_CTe = "0";
    return r;
}

// Calls of a hook, which gives a line of its own when `texto` is set.
struct Contagem
{
    // Counts the calls and sets the text that the hook hands back.
    int chamadas = 0;
    QString texto;
    TWriteRegistroEvent gancho()
    {
        // The closure keeps a pointer to this object, which has to live and stay in place for as
        // long as the block may call it. It overwrites the text it is given, so an empty texto
        // adds no line. That suits the Before and After hooks it is used for; as a Write hook it
        // would replace the register's own line.
        return [this](QString &l) {
            ++chamadas;
            l = texto;
        };
    }
};

} // namespace

// The situation decides about zeros and key, the period about freight and length. Cancelled,
// voided and denied bills have empty fields for zero amounts; of these the voided one alone also
// loses its key. The issuer's freight code changes in July 2012, not in January 2012 as it does
// for the notes of block C.
TEST(TBloco_D, BillsOfLadingByPeriodAndSituation)
{
    const QDate jun2012(2012, 6, 1), jul2012(2012, 7, 1), dez2017(2017, 12, 1), jan2018(2018, 1, 1);
    const struct
    {
        const char *caso;
        QDate inicio;
        TRADuSituacaoDocumento situacao;
        TRADuIndicadorFrete frete;
        QString linha;
    } casos[] = {
        {"regular, zero amounts as 0,00, freight of the issuer 1 before July 2012", jun2012, sdRegular,
         frEmitente, "|D100|1|0|C1|57|00|1||123|K57|05062012|05062012|0||0,00|0,00|1|0,00|0,00|0,00|0,00|||"},
        {"cancelled, zero amounts empty", jun2012, sdCancelado, frDestinatario,
         "|D100|1|0|C1|57|02|1||123|K57|05062012|05062012|0||||2|||||||"},
        {"voided number: cancelled and without its key", jul2012, sdInutilizado, frTerceiros,
         "|D100|1|0|C1|57|05|1||123||05072012|05072012|0||||2|||||||"},
        {"denied: cancelled, key kept", jul2012, sdDenegado, frSemFrete,
         "|D100|1|0|C1|57|04|1||123|K57|05072012|05072012|0||||9|||||||"},
        {"freight of the issuer 0 from July 2012", jul2012, sdRegularExtemporaneo, frEmitente,
         "|D100|1|0|C1|57|01|1||123|K57|05072012|05072012|0||0,00|0,00|0|0,00|0,00|0,00|0,00|||"},
        {"third party's freight 0 before July 2012", jun2012, sdComplementar, frTerceiros,
         "|D100|1|0|C1|57|06|1||123|K57|05062012|05062012|0||0,00|0,00|0|0,00|0,00|0,00|0,00|||"},
        {"no payer is an empty field", jul2012, sdRegimeEspecial, frNenhum,
         "|D100|1|0|C1|57|08|1||123|K57|05072012|05072012|0||0,00|0,00||0,00|0,00|0,00|0,00|||"},
        {"December 2017 ends with COD_CTA", dez2017, sdRegular, frRemetente,
         "|D100|1|0|C1|57|00|1||123|K57|05122017|05122017|0||0,00|0,00|0|0,00|0,00|0,00|0,00|||"},
        {"January 2018 adds the municipalities", jan2018, sdRegular, frDestinatarioContratante,
         "|D100|1|0|C1|57|00|1||123|K57|05012018|05012018|0||0,00|0,00|1|0,00|0,00|0,00|0,00|||4106902|"
         "3550308|"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        BlocoD b(VersaoLeiautePorPeriodo(c.inicio), c.inicio);
        // The fifth day of the month: a period starting on 01/06/2012 gives 05062012 in both date
        // fields.
        TRegistroD100 *r = conhecimento(b.abertura(), c.situacao, c.inicio.addDays(4));
        r->IND_FRT = c.frete;
        // Filled in for every period, so the lines up to December 2017 prove that the
        // municipalities are left out by the writer and not just missing from the data.
        r->COD_MUN_ORIG = "4106902";
        r->COD_MUN_DEST = "3550308";
        const QStringList linhas = b.escrever();
        EXPECT_EQ(linhas, (QStringList{"|D001|0|", c.linha, "|D990|3|"}));
        EXPECT_TRUE(b.erros.isEmpty()) << b.erros.join('\n').toStdString();
    }
    // The same step seen in the layout table itself: 23 fields in December 2017 and 25 in January
    // 2018, the two municipalities being the difference.
    EXPECT_EQ(QuantidadeCamposEFD(*RegistroEFD(u"D100"), vlVersao011, dez2017), 23);
    EXPECT_EQ(QuantidadeCamposEFD(*RegistroEFD(u"D100"), vlVersao012, jan2018), 25);
}

TEST(TBloco_D, EmptyBlockAndDataShownWithoutLists)
{
    {
        BlocoD b(vlVersao014, QDate(2020, 3, 1));
        Contagem antes;
        b.d.OnBeforeWriteRegistroD100 = antes.gancho();
        // With no data declared, the hook is not called: the count stays at 0 and the output is
        // opening and closing alone.
        EXPECT_EQ(b.escrever(), (QStringList{"|D001|1|", "|D990|2|"}));
        EXPECT_EQ(antes.chamadas, 0);
    }
    BlocoD b(vlVersao014, QDate(2020, 3, 1));
    b.abertura();
    Contagem antes, depois;
    // Given without a closing bar, which the writer adds: the line comes out as |ANTES|.
    antes.texto = "|ANTES";
    b.d.OnBeforeWriteRegistroD100 = antes.gancho();
    b.d.OnAfterWriteRegistroD100 = depois.gancho();
    EXPECT_EQ(b.escrever(), (QStringList{"|D001|0|", "|ANTES|", "|D990|2|"}));
    // Once the block is marked as having data, the hooks around the D100 list run once even if
    // that list is empty. The After hook gives back an empty text, and no line is written for it.
    EXPECT_EQ(antes.chamadas, 1);
    EXPECT_EQ(depois.chamadas, 1);
    // Opening and closing make 2, although three lines are written; the hook's line is not
    // counted.
    EXPECT_EQ(b.d.GetRegistroD990()->QTD_LIN_D, 2);
}

// One register or two for each list under a D100, so the expected output fixes the order of the
// whole subtree: children come right after their parent, as D161 and D162 do after D160, before
// the next sibling list starts.
TEST(TBloco_D, BillOfLadingWritesItsWholeSubtreeInOrder)
{
    BlocoD b(vlVersao014, QDate(2020, 3, 1));
    TRegistroD100 *r = conhecimento(b.abertura(), sdRegular, QDate(2020, 3, 5));
    r->VL_DOC = cur(106);
    r->VL_SERV = cur(106);
    *r->RegistroD101.New() = {cur(1), cur(2), cur(3)};
    TRegistroD110 *item = r->RegistroD110.New();
    // Filled with zeros to three digits, 007.
    item->NUM_ITEM = 7;
    item->COD_ITEM = "FRETE";
    item->VL_SERV = cur(10);
    *item->RegistroD120.New() = {"4106902", "3550308", "ABC1234", "PR"};
    TRegistroD130 *red = r->RegistroD130.New();
    // Written as 9, while frrNenhum in the second D130 leaves the field empty. With the amounts at
    // 0,00 in both, the pair separates "not given" from a real code.
    red->IND_FRT_RED = frrOutros;
    red->VL_FRT = cur(5);
    r->RegistroD130.New()->IND_FRT_RED = frrNenhum;
    TRegistroD140 *aqua = r->RegistroD140.New();
    aqua->IND_VEIC = 1;
    aqua->IND_NAV = 1;
    aqua->VIAGEM = "V1";
    // Two values with quite different codes, 9 and 2, in the order in which they were added. D161
    // below does the same with 9 and 5.
    r->RegistroD150.New()->IND_TFA = tfOutra;
    r->RegistroD150.New()->IND_TFA = tfCi;
    TRegistroD160 *ferro = r->RegistroD160.New();
    ferro->DESPACHO = "D1";
    ferro->RegistroD161.New()->IND_CARGA = caOutros;
    ferro->RegistroD161.New()->IND_CARGA = caAereo;
    TRegistroD162 *nota = ferro->RegistroD162.New();
    nota->COD_MOD = "55";
    nota->NUM_DOC = "9";
    nota->DT_DOC = QDate(2020, 3, 2);
    nota->VL_DOC = cur(50);
    // A count of volumes, written as 3 without decimals, next to the gross weight, which has two:
    // 12,50.
    nota->QTD_VOL = 3;
    nota->PESO_BRT = cur(12.5);
    TRegistroD170 *multi = r->RegistroD170.New();
    multi->COD_PART_CONSG = "CONSG";
    multi->COD_PART_RED = "RED";
    multi->COD_MUN_ORIG = "4106902";
    multi->COD_MUN_DEST = "3550308";
    multi->OTM = "OTM1";
    multi->VL_LIQ_FRT = cur(100);
    multi->VL_GRIS = cur(1);
    multi->VL_PDG = cur(2);
    multi->VL_OUT = cur(3);
    // Agrees with its parts, 100 + 1 + 2 + 3 = 106, but is filled in by hand like the others. The
    // line repeats the values given.
    multi->VL_FRT = cur(106);
    multi->VEIC_ID = "ABC1234";
    multi->UF_ID = "PR";
    TRegistroD180 *modal = r->RegistroD180.New();
    modal->NUM_SEQ = "1";
    modal->IND_EMIT = 1;
    modal->VL_DOC = cur(20);
    TRegistroD190 *analitico = r->RegistroD190.New();
    analitico->CST_ICMS = "000";
    analitico->CFOP = "5353";
    analitico->ALIQ_ICMS = cur(12);
    analitico->VL_OPR = cur(106);
    TRegistroD195 *obs = r->RegistroD195.New();
    obs->COD_OBS = "OBS1";
    obs->TXT_COMPL = "TEXTO";
    TRegistroD197 *aj = obs->RegistroD197.New();
    aj->COD_AJ = "PR10000001";
    aj->DESCR_COMPL_AJ = "DESCR";
    aj->COD_ITEM = "ITEM";
    aj->VL_BC_ICMS = cur(100);
    aj->ALIQ_ICMS = cur(18);
    aj->VL_ICMS = cur(18);

    const QStringList linhas = b.escrever();
    // Comparing the complete list catches a missing register, a wrong order and a shifted field at
    // once. The 20 in the last line is the 18 registers from D100 to D197 plus opening and
    // closing.
    EXPECT_EQ(linhas,
              (QStringList{
                  "|D001|0|",
                  "|D100|1|0|C1|57|00|1||123|K57|05032020|05032020|0||106,00|0,00|0|106,00|0,00|0,00|0,00|"
                  "||||",
                  "|D101|1,00|2,00|3,00|",
                  "|D110|007|FRETE|10,00|0,00|",
                  "|D120|4106902|3550308|ABC1234|PR|",
                  "|D130|||9||||0,00|0,00|0,00|0,00|0,00|5,00||",
                  "|D130|||||||0,00|0,00|0,00|0,00|0,00|0,00||",
                  "|D140||||1||1|V1|0,00|0,00|0,00|0,00|0,00|0,00|",
                  "|D150|||||9|0,00|0,00|0,00|0,00|0,00|",
                  "|D150|||||2|0,00|0,00|0,00|0,00|0,00|",
                  "|D160|D1|||||||",
                  "|D161|9|||||||",
                  "|D161|5|||||||",
                  "|D162|55||9|02032020|50,00|0,00|3|12,50|0,00|",
                  "|D170|CONSG|RED|4106902|3550308|OTM1|0|100,00|1,00|2,00|3,00|106,00|ABC1234|PR|",
                  "|D180|1|1||||||||||||||20,00|",
                  "|D190|000|5353|12,00|106,00|0,00|0,00|0,00||",
                  "|D195|OBS1|TEXTO|",
                  "|D197|PR10000001|DESCR|ITEM|100,00|18,00|18,00|0,00|",
                  "|D990|20|",
              }));
    EXPECT_EQ(b.d.Contadores().Valor("D161"), 2);
    EXPECT_TRUE(b.erros.isEmpty()) << b.erros.join('\n').toStdString();
}

TEST(TBloco_D, HooksOfD100AndD110RunPerListAndAddUncountedLines)
{
    BlocoD b(vlVersao014, QDate(2020, 3, 1));
    // Sets the hooks on the block it was given, not on itself. The two checks further down confirm
    // it from both sides: the hook is visible in the block's own member and can be read back
    // through this object.
    TEventsBloco_D eventos(&b.d);
    Contagem antes110, depois110, antes100;
    antes110.texto = "|ANTES110";
    antes100.texto = "|ANTES100";
    eventos.setOnBeforeWriteRegistroD110(antes110.gancho());
    eventos.setOnAfterWriteRegistroD110(depois110.gancho());
    eventos.setOnBeforeWriteRegistroD100(antes100.gancho());
    QStringList vistas110;
    // Keeps the text as the Write hook receives it, before the closing bar is added; the expected
    // values therefore end in 0,00 without one.
    eventos.setOnWriteRegistroD110([&](QString &l) { vistas110 << l; });
    // The Write hook replaces the second D100's line.
    eventos.setOnWriteRegistroD100([](QString &l) {
        // The replacement has the code and 24 more fields, the 25 of this layout, so it passes the
        // field check in escrever(). It still begins with the D100 code, which keeps the counter
        // in step with the lines.
        if (l.contains("|124|"))
            l = "|D100" + QString("|9").repeated(24);
    });
    EXPECT_TRUE(static_cast<bool>(b.d.OnWriteRegistroD100));
    EXPECT_TRUE(static_cast<bool>(eventos.OnAfterWriteRegistroD110()));
    for (const char *numero : {"123", "124"}) {
        // Cancelled bills have empty fields for their zero amounts, but their items don't follow
        // suit: the D110 lines still show 0,00.
        TRegistroD100 *r = conhecimento(b.abertura(), sdCancelado, QDate(2020, 3, 5));
        r->NUM_DOC = numero;
        TRegistroD110 *i = r->RegistroD110.New();
        i->NUM_ITEM = 7;
        i->RegistroD120.New()->UF_ID = "PR";
    }

    const QStringList linhas = b.escrever();
    EXPECT_EQ(linhas, (QStringList{"|D001|0|", "|ANTES100|",
                                   "|D100|1|0|C1|57|02|1||123|K57|05032020|05032020|0||||0|||||||||",
                                   "|ANTES110|", "|D110|007||0,00|0,00|", "|D120||||PR|",
                                   "|D100" + QString("|9").repeated(24) + "|", "|ANTES110|",
                                   "|D110|007||0,00|0,00|", "|D120||||PR|", "|D990|8|"}));
    // The D110 hooks run for the list of each bill, twice here. The D100 hooks run for the block's
    // single list of bills, hence once.
    EXPECT_EQ(antes110.chamadas, 2);
    EXPECT_EQ(depois110.chamadas, 2);
    EXPECT_EQ(antes100.chamadas, 1);
    EXPECT_EQ(vistas110, (QStringList{"|D110|007||0,00|0,00", "|D110|007||0,00|0,00"}));
    EXPECT_EQ(b.d.Contadores().Valor("D100"), 2);
    // D001, two each of D100, D110 and D120, and D990. The output has 11 lines, three of them from
    // the hooks.
    EXPECT_EQ(b.d.GetRegistroD990()->QTD_LIN_D, 8);
}

// Writes before clearing, so that counters and lines have something to lose. After
// LimparRegistros() the registers are fetched again through the block, because the tree is a new
// one, marked as having no data.
TEST(TBloco_D, ClearingGivesAFreshTreeAndCounters)
{
    BlocoD b(vlVersao014, QDate(2020, 3, 1));
    conhecimento(b.abertura(), sdRegular, QDate(2020, 3, 5));
    b.d.WriteRegistroD001();
    EXPECT_EQ(b.d.Contadores().Valor("D100"), 1);
    b.d.LimparRegistros();
    EXPECT_EQ(b.d.Contadores().Valor("D100"), 0);
    EXPECT_EQ(b.d.GetRegistroD001()->IND_MOV, imSemDados);
    EXPECT_EQ(b.d.GetRegistroD001()->RegistroD100.Count(), 0);
    EXPECT_TRUE(b.d.Linhas().isEmpty());
}

// ---- Service documents --------------------------------------------------------

TEST(TBloco_D, PassengerTicketsAndAgencyMovementWriteTheirSubtrees)
{
    // Three separate branches under one opening: D300 with its tickets, D350 with the daily
    // reduction, D400 with the agency's summary. Many fields are left alone on purpose, to show
    // which ones default to 0,00 and which to an empty field.
    BlocoD b(vlVersao014, QDate(2020, 3, 1));
    TRegistroD001 &a = b.abertura();
    const QDate dia(2020, 3, 5);

    TRegistroD300 *bilhetes = a.RegistroD300.New();
    bilhetes->COD_MOD = "13";
    bilhetes->SER = "1";
    bilhetes->NUM_DOC_INI = "100";
    bilhetes->NUM_DOC_FIN = "150";
    bilhetes->CST_ICMS = "000";
    bilhetes->CFOP = "5357";
    bilhetes->ALIQ_ICMS = cur(12);
    bilhetes->DT_DOC = dia;
    bilhetes->VL_OPR = cur(300);
    bilhetes->VL_SERV = cur(300);
    bilhetes->VL_BC_ICMS = cur(300);
    bilhetes->VL_ICMS = cur(36);
    bilhetes->RegistroD301.New()->NUM_DOC_CANC = "120";
    TRegistroD310 *origem = bilhetes->RegistroD310.New();
    origem->COD_MUN_ORIG = "4106902";
    origem->VL_SERV = cur(300);

    TRegistroD350 *ecf = a.RegistroD350.New();
    ecf->COD_MOD = "2E";
    ecf->ECF_FAB = "FAB1";
    ecf->ECF_CX = "001";
    TRegistroD355 *z = ecf->RegistroD355.New();
    z->DT_DOC = dia;
    // The three counters of the D355 have widths of their own: 1 becomes 001, 25 becomes 000025
    // and 1234 becomes 001234.
    z->CRO = 1;
    z->CRZ = 25;
    z->NUM_COO_FIN = 1234;
    z->GT_FIN = cur(1000);
    z->VL_BRT = cur(200);
    *z->RegistroD360.New() = {cur(1.3), cur(6)};
    TRegistroD365 *total = z->RegistroD365.New();
    total->COD_TOT_PAR = "T12";
    total->VLR_ACUM_TOT = cur(200);
    // The municipality is not given and stays empty in the line, while the number of tickets is
    // written as a plain 4.
    total->RegistroD370.New()->QTD_BILH = 4;
    TRegistroD390 *analitico = z->RegistroD390.New();
    analitico->CST_ICMS = "000";
    analitico->VL_ICMS = cur(24);

    TRegistroD400 *agencia = a.RegistroD400.New();
    agencia->COD_PART = "AG";
    agencia->COD_MOD = "18";
    // Written as 06 in the agency's line.
    agencia->COD_SIT = sdComplementar;
    agencia->NUM_DOC = "7";
    agencia->DT_DOC = dia;
    agencia->VL_DOC = cur(100);
    TRegistroD410 *resumo = agencia->RegistroD410.New();
    resumo->COD_MOD = "13";
    resumo->NUM_DOC_INI = "1";
    resumo->NUM_DOC_FIN = "10";
    resumo->RegistroD411.New()->NUM_DOC_CANC = "5";
    agencia->RegistroD420.New()->COD_MUN_ORIG = "4106902";

    const QStringList linhas = b.escrever();
    // A whole branch ends before the next begins: D350 comes after the last child of D300, and
    // D400 after D390. Fourteen registers from D001 to D420 and the closing line make 15.
    EXPECT_EQ(linhas,
              (QStringList{
                  "|D001|0|",
                  "|D300|13|1||100|150|000|5357|12,00|05032020|300,00|0,00|300,00|0,00|0,00|300,00|36,00|"
                  "0,00|||",
                  "|D301|120|",
                  "|D310|4106902|300,00|0,00|0,00|",
                  "|D350|2E||FAB1|001|",
                  "|D355|05032020|001|000025|001234|1000,00|200,00|",
                  "|D360|1,30|6,00|",
                  "|D365|T12|200,00|||",
                  "|D370||0,00|4|0,00|0,00|",
                  "|D390|000||0,00|0,00|0,00|0,00|0,00|0,00|24,00||",
                  "|D400|AG|18|06|||7|05032020|100,00|0,00|0,00|0,00|0,00|0,00|0,00||",
                  "|D410|13|||1|10||||0,00|0,00|0,00|0,00|0,00|0,00|",
                  "|D411|5|",
                  "|D420|4106902|0,00|0,00|0,00|",
                  "|D990|15|",
              }));
    for (const char *codigo : {"D300", "D301", "D310", "D355", "D370", "D411"})
        EXPECT_EQ(b.d.Contadores().Valor(codigo), 1) << codigo;
    EXPECT_TRUE(b.erros.isEmpty()) << b.erros.join('\n').toStdString();
}

TEST(TBloco_D, CommunicationInvoiceAmountsBySituation)
{
    // After the second date come 13 empty fields, one bar each: eight amounts, then information
    // code, PIS, COFINS, account and subscriber type. With the 11 fields before them the line has
    // 24.
    const QString cancelada =
        QStringLiteral("|D500|0|1|F1|21|03|1||55|01032020|01032020|") + QString(13, '|');
    const struct
    {
        const char *caso;
        TRADuSituacaoDocumento situacao;
        TRADuTipoAssinante assinante;
        // Used for PIS and COFINS alike. Zero gives two empty fields even on a regular invoice,
        // whose other amounts are 0,00; 1.5 gives 1,50 twice.
        double pis;
        QString linha;
    } casos[] = {
        {"regular: zero amounts 0,00, zero PIS and COFINS empty", sdRegular, taResidencial, 0,
         "|D500|0|1|F1|21|00|1||55|01032020|01032020|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||||3|"},
        {"regular with PIS", sdRegular, taOutros, 1.5,
         "|D500|0|1|F1|21|00|1||55|01032020|01032020|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||1,50|1,50||6|"},
        {"cancelled late: zero amounts empty, no subscriber empty", sdCanceladoExtemporaneo, taNenhum, 0,
         cancelada},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        BlocoD b(vlVersao014, QDate(2020, 3, 1));
        TRegistroD500 *r = b.abertura().RegistroD500.New();
        r->IND_EMIT = ieTerceiros;
        r->COD_PART = "F1";
        r->COD_MOD = "21";
        r->COD_SIT = c.situacao;
        r->SER = "1";
        r->NUM_DOC = "55";
        r->DT_DOC = r->DT_A_P = QDate(2020, 3, 1);
        r->VL_PIS = r->VL_COFINS = cur(c.pis);
        r->TP_ASSINANTE = c.assinante;
        EXPECT_EQ(b.escrever(), (QStringList{"|D001|0|", c.linha, "|D990|3|"}));
    }
}

// Hooks around the items run per invoice and the Write hook per item: two invoices with 2 and 1
// items give 2 calls of Before, 2 of After and 3 of Write.
TEST(TBloco_D, InvoiceItemsAndTheirHooksPerInvoice)
{
    BlocoD b(vlVersao014, QDate(2020, 3, 1));
    TEventsBloco_D eventos(&b.d);
    Contagem antes, depois;
    antes.texto = "|ANTES510";
    eventos.setOnBeforeWriteRegistroD510(antes.gancho());
    eventos.setOnAfterWriteRegistroD510(depois.gancho());
    int escritas = 0;
    eventos.setOnWriteRegistroD510([&](QString &l) {
        ++escritas;
        // Changes a field without adding or removing a bar, so the line keeps its number of
        // fields. The bars around the text make sure that the whole field is matched.
        l.replace("|SRV|", "|SRVX|");
    });
    for (int n : {2, 1}) {
        TRegistroD500 *r = b.abertura().RegistroD500.New();
        r->COD_MOD = "22";
        for (int i = 0; i < n; ++i) {
            TRegistroD510 *item = r->RegistroD510.New();
            item->NUM_ITEM = QString::number(i + 1);
            item->COD_ITEM = "SRV";
            item->COD_CLASS = "0101";
            item->QTD = cur(1.5);
            item->UNID = "UN";
            item->VL_ITEM = cur(10);
            item->CST_ICMS = "0";
            item->CFOP = "5102";
            item->VL_BC_ICMS = cur(10);
            item->ALIQ_ICMS = cur(25);
            item->VL_ICMS = cur(2.5);
            // The first item of each invoice is expected with 9 and the second with 5, which also
            // tells the two D510 lines apart.
            item->IND_REC = i == 0 ? irOutrasTerceiros : irTerceiros;
        }
    }
    TRegistroD500 &primeira = *b.abertura().RegistroD500.Items(0);
    primeira.RegistroD530.New()->IND_SERV = isOutros;
    TRegistroD590 *analitico = primeira.RegistroD590.New();
    analitico->CST_ICMS = "90";
    analitico->CFOP = "5301";
    analitico->ALIQ_ICMS = cur(25);

    const QStringList linhas = b.escrever();
    EXPECT_EQ(antes.chamadas, 2);
    EXPECT_EQ(depois.chamadas, 2);
    EXPECT_EQ(escritas, 3);
    EXPECT_EQ(linhas.filter("|ANTES510|").size(), 2);
    // Index 0 is D001, 1 the D500 and 2 the hook's text, so the items of the first invoice are at
    // 3 and 4. The tax situation "0" becomes 000, and the 90 of the D590 below becomes 090.
    EXPECT_EQ(linhas.value(3),
              "|D510|1|SRVX|0101|1,50|UN|10,00|0,00|000|5102|10,00|25,00|2,50|0,00|0,00|9||0,00|0,00||");
    EXPECT_EQ(linhas.value(4),
              "|D510|2|SRVX|0101|1,50|UN|10,00|0,00|000|5102|10,00|25,00|2,50|0,00|0,00|5||0,00|0,00||");
    EXPECT_EQ(linhas.value(5), "|D530|9||||||");
    EXPECT_EQ(linhas.value(6), "|D590|090|5301|25,00|0,00|0,00|0,00|0,00|0,00|0,00||");
    EXPECT_EQ(b.d.Contadores().Valor("D510"), 3);
    // Two D500, three D510, D530, D590, D001 and D990; the hooks' lines are not counted.
    EXPECT_EQ(b.d.GetRegistroD990()->QTD_LIN_D, 9);
}

// The quantities of D510 and D610 are written through the writer's mask, as
// the amounts are.
TEST(TBloco_D, ItemQuantitiesFollowTheMask)
{
    // 1.2345 gives 1,23 with two decimals and 1,235 with three. With the mask "#" the decimal
    // comma disappears: the quantity is written as 1235, which corresponds to three decimals, and
    // the value 10 as 1000, which corresponds to two.
    const struct
    {
        double qtd;
        const char *mascara;
        const char *escrito;
        const char *valor;
    } casos[] = {
        {1.5, "#0.00", "1,50", "10,00"},       {1.2345, "#0.00", "1,23", "10,00"},
        {0, "#0.00", "0,00", "10,00"},         {1.2345, "#0.0000", "1,2345", "10,0000"},
        {1.2345, "#0.000", "1,235", "10,000"}, {1.2345, "#", "1235", "1000"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.qtd) + " " + c.mascara);
        BlocoD b(vlVersao014, QDate(2020, 3, 1));
        // Profile B is needed because a D600 under profile A raises and ends the writing before
        // any D610.
        b.b0.GetRegistro0000()->IND_PERFIL = pfPerfilB;
        b.d.setCurMascara(c.mascara);
        TRegistroD500 *r = b.abertura().RegistroD500.New();
        r->COD_MOD = "22";
        TRegistroD510 *item = r->RegistroD510.New();
        item->QTD = cur(c.qtd);
        item->VL_ITEM = cur(10);
        TRegistroD600 *consolidado = b.abertura().RegistroD600.New();
        TRegistroD610 *item610 = consolidado->RegistroD610.New();
        item610->QTD = cur(c.qtd);
        item610->VL_ITEM = cur(10);
        const QStringList linhas = b.escrever();
        // Stops the test when the line is missing, since first() must not be called on an empty
        // list.
        ASSERT_EQ(linhasComecando(linhas, "|D510|").size(), 1);
        // section() counts the empty piece before the first bar as 0, so 5 is the fifth field, the
        // quantity, and 7 the item's value. In D610 the same two sit at 4 and 6.
        EXPECT_EQ(linhasComecando(linhas, "|D510|").first().section('|', 5, 5), c.escrito);
        EXPECT_EQ(linhasComecando(linhas, "|D510|").first().section('|', 7, 7), c.valor);
        ASSERT_EQ(linhasComecando(linhas, "|D610|").size(), 1);
        EXPECT_EQ(linhasComecando(linhas, "|D610|").first().section('|', 4, 4), c.escrito);
        EXPECT_EQ(linhasComecando(linhas, "|D610|").first().section('|', 6, 6), c.valor);
    }
}

// Profile A has no consolidation: a D600 ends the file with its message, and
// nothing of its list is written; under profile B it is written with its
// children.
TEST(TBloco_D, ConsolidationEndsAProfileAFile)
{
    for (const TRADuPerfil perfil : {pfPerfilA, pfPerfilB}) {
        SCOPED_TRACE(TextoPerfil(perfil).toStdString());
        BlocoD b(vlVersao014, QDate(2020, 3, 1));
        b.b0.GetRegistro0000()->IND_PERFIL = perfil;
        // Comes before the D600 in the block, which lets the profile A case show that what was
        // written before the exception is kept.
        b.abertura().RegistroD500.New()->COD_MOD = "22";
        TRegistroD600 *c = b.abertura().RegistroD600.New();
        c->COD_MOD = "21";
        c->COD_MUN = "4106902";
        c->QTD_CONS = 10;
        c->VL_DOC = cur(100);
        c->RegistroD610.New()->QTD = cur(2);
        c->RegistroD690.New()->CST_ICMS = "0";
        if (perfil == pfPerfilA) {
            try {
                b.d.WriteRegistroD001();
                ADD_FAILURE() << "no exception";
            } catch (const ERADuSPEDFiscalException &e) {
                EXPECT_EQ(e.message(), QStringLiteral("O RegistroD600, não deve ser gerado em movimentações "
                                                      "de entrada nem saída, no PerfilA"));
            }
            const QStringList linhas = gravarELer(b.d);
            // Opening and D500 remain, without a D990, because the closing writer is not called
            // after the exception. The message travels in the exception alone; erros stays empty.
            EXPECT_EQ(linhas.size(), 2);
            EXPECT_EQ(linhas.value(0), "|D001|0|");
            EXPECT_TRUE(linhas.value(1).startsWith("|D500|"));
            EXPECT_TRUE(b.erros.isEmpty());
            continue;
        }
        const QStringList linhas = b.escrever();
        EXPECT_EQ(linhas.size(), 6);
        EXPECT_EQ(linhas.value(2),
                  "|D600|21|4106902||||10|||100,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|");
        // Tax situation and CFOP were not given and still come out as 000 and 0000 in D610, unlike
        // in D390 and D410, where the same omission leaves the fields empty.
        EXPECT_EQ(linhas.value(3),
                  "|D610|||2,00||0,00|0,00|000|0000|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||");
        EXPECT_EQ(linhas.value(4), "|D690|000|0000|0,00|0,00|0,00|0,00|0,00|0,00|0,00||");
        EXPECT_TRUE(b.erros.isEmpty());
    }
}

namespace {

// Builds a full branch of D700: D730 with D731 and D735 with D737. The model is a parameter so
// that one caller can pass 66 and provoke the message, and the returned pointer lets others spoil
// a single field.
TRegistroD700 *fatura62(TRegistroD001 &a, const QString &modelo)
{
    TRegistroD700 *r = a.RegistroD700.New();
    r->IND_OPER = ioSaida;
    r->COD_PART = "C9";
    r->COD_MOD = modelo;
    r->SER = "1";
    // Written with nine digits, 000000123, while the same "123" in a D100 stays as it is.
    r->NUM_DOC = "123";
    r->DT_DOC = r->DT_E_S = QDate(2023, 3, 5);
    r->VL_DOC = cur(100);
    r->CHV_DOCe = "K62";
    r->FIN_DOCe = fefNormal;
    TRegistroD730 *a730 = r->RegistroD730.New();
    a730->CST_ICMS = "000";
    a730->CFOP = "5307";
    a730->ALIQ_ICMS = cur(25);
    a730->VL_OPR = a730->VL_BC_ICMS = cur(100);
    a730->VL_ICMS = cur(25);
    a730->RegistroD731.New()->VL_FCP_OP = cur(2);
    TRegistroD735 *obs = r->RegistroD735.New();
    obs->COD_OBS = "OBS";
    obs->TXT_COMPL = "TXT";
    obs->RegistroD737.New()->COD_AJ = "AJ";
    return r;
}

// The consolidated counterpart, fixed to model 62. That way a case that changes the model of the
// D700 gets one message and not a second one from here.
TRegistroD750 *consolidado62(TRegistroD001 &a)
{
    TRegistroD750 *r = a.RegistroD750.New();
    r->COD_MOD = "62";
    r->SER = "1";
    r->DT_DOC = QDate(2023, 3, 31);
    r->QTD_CONS = cur(10);
    r->IND_PREPAGO = 1;
    r->VL_DOC = cur(500);
    TRegistroD760 *a760 = r->RegistroD760.New();
    a760->CST_ICMS = "000";
    a760->CFOP = "5307";
    a760->ALIQ_ICMS = cur(25);
    a760->VL_OPR = cur(500);
    // Left unfilled: the line is expected all the same, with 0,00 as its amount.
    a760->RegistroD761.New();
    return r;
}

} // namespace

TEST(TBloco_D, ModelSixtyTwoInvoicesFromVersion017)
{
    // %1 takes the model of the case. The situation is not set by the helper and appears as 00.
    const QString d700 =
        "|D700|1|0|C9|%1|00|1|000000123|05032023|05032023|100,00|0,00|0,00|0,00|0,00|0,00|0,00|"
        "0,00||||K62|0|0||||||||";
    // Shared by the two cases of version 017: a model outside the list changes the messages but
    // not the lines. Four children, the D700, three lines from D750 to D761, opening and closing
    // make 10.
    const QStringList filhos{"|D730|000|5307|25,00|100,00|100,00|25,00|0,00||", "|D731|2,00|",
                             "|D735|OBS|TXT|", "|D737|AJ|||0,00|0,00|0,00|0,00|"};
    const QStringList d750{"|D750|62|1|31032023|10,00|1|500,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||",
                           "|D760|000|5307|25,00|500,00|0,00|0,00|0,00||", "|D761|0,00|"};
    const struct
    {
        const char *caso;
        TRADuVersaoLeiaute versao;
        QString modelo;
        QStringList linhas;
        QStringList erros;
    } casos[] = {
        {"version 016 writes none and keeps them", vlVersao016, "62", {"|D001|0|", "|D990|2|"}, {}},
        {"version 017, model 62",
         vlVersao017,
         "62",
         QStringList{"|D001|0|", d700.arg("62")} + filhos + d750 + QStringList{"|D990|10|"},
         {}},
        {"version 017, model 66 is reported and written",
         vlVersao017,
         "66",
         QStringList{"|D001|0|", d700.arg("66")} + filhos + d750 + QStringList{"|D990|10|"},
         {"Registro D700: O código do modelo \"66\" não está na lista de valores válidos \"[62]\"!"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        BlocoD b(c.versao, QDate(2023, 3, 1));
        fatura62(b.abertura(), c.modelo);
        consolidado62(b.abertura());
        EXPECT_EQ(b.escrever(), c.linhas);
        EXPECT_EQ(b.erros, c.erros);
        // Decides what is left in the tree as well as in the counters. Written lists are emptied,
        // whereas under 016 the registers stay in place, uncounted and without a message.
        const bool escritas = c.versao >= vlVersao017;
        EXPECT_EQ(b.d.GetRegistroD001()->RegistroD700.Count(), escritas ? 0 : 1);
        EXPECT_EQ(b.d.GetRegistroD001()->RegistroD750.Count(), escritas ? 0 : 1);
        EXPECT_EQ(b.d.Contadores().Valor("D700"), escritas ? 1 : 0);
        EXPECT_EQ(b.d.Contadores().Valor("D750"), escritas ? 1 : 0);
        // Written again, the tree gives no D700 or D750: under 017 they are
        // gone, under 016 kept but still not written.
        b.d.Linhas().clear();
        // Calls the opening writer alone, after the buffer was cleared, so whatever is found in
        // Linhas() now comes from this second pass.
        b.d.WriteRegistroD001();
        EXPECT_EQ(b.d.Linhas().filter("|D700|").size(), 0);
        EXPECT_EQ(b.d.Linhas().filter("|D750|").size(), 0);
        EXPECT_EQ(b.d.GetRegistroD001()->RegistroD700.Count(), escritas ? 0 : 1);
    }
}

// Of the two situations, 02 is reported and 08 is accepted. Both invoices are written, so the
// message does not stop the block.
TEST(TBloco_D, InvoiceSituationOutsideTheListIsReported)
{
    BlocoD b(vlVersao018, QDate(2024, 3, 1));
    fatura62(b.abertura(), "62")->COD_SIT = sdCancelado;
    fatura62(b.abertura(), "62")->COD_SIT = sdRegimeEspecial;
    const QStringList linhas = b.escrever();
    EXPECT_EQ(linhas.filter("|D700|").size(), 2);
    EXPECT_EQ(b.erros,
              QStringList{"Registro D700: O código da situação do documento fiscal \"02\" não está na "
                          "lista de valores válidos \"[00, 08]\"!"});
}

TEST(TBloco_D, InvalidInvoicePurposeEndsTheBlock)
{
    BlocoD b(vlVersao018, QDate(2024, 3, 1));
    // 7 has no entry in the purpose table, while model and situation are valid. The conversion
    // raises, unlike the checks on model and situation, which just report.
    fatura62(b.abertura(), "62")->FIN_DOCe = static_cast<TRADuFinEmissaoFaturaEletronica>(7);
    try {
        b.d.WriteRegistroD001();
        FAIL() << "no exception";
    } catch (const ERADuSPEDFiscalException &e) {
        // Compared to the last character: this text ends without a full stop, while the
        // corresponding message for the bills of block C has one.
        EXPECT_EQ(e.message(), QStringLiteral("TRADuFinEmissaoFaturaEletronica com valor inválido"));
    }
}
