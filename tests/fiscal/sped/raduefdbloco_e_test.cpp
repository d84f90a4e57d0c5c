// Block E (the ICMS and IPI settlements), written for the layout version and
// period that block 0's register 0000 and the block give it. Every line's
// field count is held against the layout table, and every counter against the
// lines written.
#include "efdblocos_teste.h"
#include "raduefdbloco_0.h"
#include "raduefdbloco_e.h"

#include <functional>

using namespace efdteste;

namespace {

// The amounts in these tests, such as 12.5, 7.25 and 1500.5, are exact in binary, so the expected
// texts do not depend on how a double is rounded on its way to Currency.
rtl::Currency cur(double v)
{
    return rtl::Currency(v);
}

// Holds one block E with the block 0 it reads from. b0 has to stay declared before e, because
// members are built in that order and e takes its address.
struct BlocoE
{
    TBloco_0 b0;
    TBloco_E e{&b0};
    QStringList erros;

    // Gives the block its version and period before a test fills anything, since these decide
    // which registers and which forms are written.
    BlocoE(TRADuVersaoLeiaute versao, QDate inicio)
    {
        comoComponente(e, &erros);
        periodoEFD(b0, e, inicio, versao);
    }
    // Asks the block for E001 on each call instead of keeping the reference, so the fixture still
    // works after LimparRegistros.
    TRegistroE001 &abertura() { return *e.GetRegistroE001(); }
    // E001 goes first and takes the whole tree below it along; E990 closes the block with the line
    // total, so it has to come last.
    QStringList escrever()
    {
        e.WriteRegistroE001();
        e.WriteRegistroE990();
        return gravarELer(e);
    }
};

// An adjustment of the own settlement with one process and one document.
TRegistroE111 *ajusteE111(TRegistroE100 &p, TRADuOrigemProcesso origem)
{
    // Needs a period that still has its E110: the pointer is followed unchecked, so a period whose
    // settlement was reset must not be passed here.
    TRegistroE111 *aj = p.RegistroE110->RegistroE111.New();
    aj->COD_AJ_APUR = "SP000207";
    aj->VL_AJ_APUR = cur(12.5);
    TRegistroE112 *proc = aj->RegistroE112.New();
    proc->NUM_PROC = "77";
    proc->IND_PROC = origem;
    return aj;
}

// Also marks the block as holding data, so a caller that wants another IND_MOV must set it after
// this call. The start has to be the first of a month for the end to be that month's last day: 1
// January 2020 goes to 1 February, then back to 31 January.
TRegistroE100 *periodo(TRegistroE001 &a, QDate inicio)
{
    a.IND_MOV = imComDados;
    TRegistroE100 *p = a.RegistroE100.New();
    p->DT_INI = inicio;
    p->DT_FIN = inicio.addMonths(1).addDays(-1);
    return p;
}

// Serves E113, E240 and E313 alike, so the cases differ just in where the writer puts the key. The
// sub-series is left unset and shows as the empty field between the series 1 and the number 123.
TRegistroE113 *documento(TRegistroE113 &d)
{
    d.COD_PART = "F1";
    d.COD_MOD = "55";
    d.SER = "1";
    d.NUM_DOC = "123";
    // The date stays in December 2016 whatever the period, so the January 2017 case shows that the
    // form follows the block's period and not the document's date.
    d.DT_DOC = QDate(2016, 12, 5);
    d.CHV_DOCe = "K";
    d.COD_ITEM = "901";
    d.VL_AJ_ITEM = cur(2);
    return &d;
}

// Serves E116, E250 and E316. The origin orNenhum comes out empty in these registers, which leaves
// four empty fields between 0462 and MES_REF.
TRegistroE116 *obrigacao(TRegistroE116 &o)
{
    o.COD_OR = "000";
    o.VL_OR = cur(10);
    o.DT_VCTO = QDate(2011, 2, 9);
    o.COD_REC = "0462";
    o.IND_PROC = orNenhum;
    o.MES_REF = "012011";
    return &o;
}

} // namespace

// Each case fills a fresh tree and compares the complete output, so a register that is missing,
// extra or out of order fails as surely as a wrong field.
TEST(TBloco_E, TreeIsWrittenByVersionAndPeriod)
{
    const QDate jan2020(2020, 1, 1), dez2016(2016, 12, 1), jan2017(2017, 1, 1);
    const struct
    {
        const char *caso;
        TRADuVersaoLeiaute versao;
        QDate inicio;
        // Some of the fillers capture the dates above by reference, so these must outlive the
        // table.
        std::function<void(TRegistroE001 &)> encher;
        QStringList linhas;
    } casos[] = {
        {"nothing filled", vlVersao014, jan2020, [](TRegistroE001 &) {}, {"|E001|1|", "|E990|2|"}},
        {"data shown, lists empty",
         vlVersao014,
         jan2020,
         [](TRegistroE001 &a) { a.IND_MOV = imComDados; },
         {"|E001|0|", "|E990|2|"}},
        {"lists filled but no data shown",
         vlVersao014,
         jan2020,
         [&](TRegistroE001 &a) {
             periodo(a, jan2020);
             // Has to follow periodo, which sets imComDados. The filled period is then held back,
             // and E990 counts just E001 and itself.
             a.IND_MOV = imSemDados;
         },
         {"|E001|1|", "|E990|2|"}},
        {"one period with its settlement",
         vlVersao014,
         jan2020,
         [&](TRegistroE001 &a) {
             TRegistroE110 &s = *periodo(a, jan2020)->RegistroE110;
             s.VL_TOT_DEBITOS = cur(1500.5);
             // A negative amount keeps its sign: -3,00 stands twelfth of the fourteen amounts, and
             // 1500,50 first.
             s.VL_ICMS_RECOLHER = cur(-3);
         },
         {"|E001|0|", "|E100|01012020|31012020|",
          "|E110|1500,50|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|-3,00|0,00|0,00|", "|E990|4|"}},
        {"period without settlement",
         vlVersao014,
         jan2020,
         [&](TRegistroE001 &a) { periodo(a, jan2020)->RegistroE110.reset(); },
         {"|E001|0|", "|E100|01012020|31012020|", "|E990|3|"}},
        {"E112 origin 5 is empty, E113 of December 2016 has no key",
         vlVersao010,
         dez2016,
         [&](TRegistroE001 &a) {
             documento(*ajusteE111(*periodo(a, dez2016), orNenhum)->RegistroE113.New());
         },
         {"|E001|0|", "|E100|01122016|31122016|",
          "|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
          "|E111|SP000207||12,50|", "|E112||77||||", "|E113|F1|55|1||123|05122016|901|2,00|", "|E990|7|"}},
        {"E112 origin 4 is 9, E113 of January 2017 ends with the key",
         vlVersao011,
         jan2017,
         [&](TRegistroE001 &a) {
             documento(*ajusteE111(*periodo(a, jan2017), orOutros)->RegistroE113.New());
         },
         {"|E001|0|", "|E100|01012017|31012017|",
          "|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
          "|E111|SP000207||12,50|", "|E112||77|9|||", "|E113|F1|55|1||123|05122016|901|2,00|K|", "|E990|7|"}},
        {"E113 under version 003 has the key before the item",
         vlVersao003,
         QDate(2010, 5, 1),
         [&](TRegistroE001 &a) {
             TRegistroE111 *aj = ajusteE111(*periodo(a, QDate(2010, 5, 1)), orSefaz);
             // Takes away the process that ajusteE111 always adds, so no E112 is expected and the
             // origin given above never reaches the output. The total is then 6: E001, E100, E110,
             // E111, E113 and E990.
             aj->RegistroE112.Clear();
             documento(*aj->RegistroE113.New());
         },
         {"|E001|0|", "|E100|01052010|31052010|",
          "|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
          "|E111|SP000207||12,50|", "|E113|F1|55|1||123|05122016|K|901|2,00|", "|E990|6|"}},
        {"E115 and E116 under 002: no E116",
         vlVersao002,
         QDate(2009, 3, 1),
         [&](TRegistroE001 &a) {
             TRegistroE110 &s = *periodo(a, QDate(2009, 3, 1))->RegistroE110;
             *s.RegistroE115.New() = {"SP01", cur(1), "INF"};
             // Filled on purpose although version 002 leaves it out: the total stays 5, so a
             // skipped register must not be counted either.
             obrigacao(*s.RegistroE116.New());
         },
         {"|E001|0|", "|E100|01032009|31032009|",
          "|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
          "|E115|SP01|1,00|INF|", "|E990|5|"}},
        {"E116 under 003 has no MES_REF",
         vlVersao003,
         QDate(2010, 3, 1),
         [&](TRegistroE001 &a) {
             obrigacao(*periodo(a, QDate(2010, 3, 1))->RegistroE110->RegistroE116.New());
         },
         {"|E001|0|", "|E100|01032010|31032010|",
          "|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
          "|E116|000|10,00|09022011|0462|||||", "|E990|5|"}},
        {"E116 under 004 ends with MES_REF",
         vlVersao004,
         QDate(2011, 3, 1),
         [&](TRegistroE001 &a) {
             obrigacao(*periodo(a, QDate(2011, 3, 1))->RegistroE110->RegistroE116.New());
         },
         {"|E001|0|", "|E100|01032011|31032011|",
          "|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
          "|E116|000|10,00|09022011|0462|||||012011|", "|E990|5|"}},
        {"substitution: E230 origin 5 is 9, E240 under 004 without key, E250",
         vlVersao004,
         QDate(2011, 3, 1),
         [&](TRegistroE001 &a) {
             // The periodo helper builds an E100 branch, so cases that start from another branch
             // mark the data themselves.
             a.IND_MOV = imComDados;
             TRegistroE200 *uf = a.RegistroE200.New();
             uf->UF = "PR";
             uf->DT_INI = QDate(2011, 3, 1);
             uf->DT_FIN = QDate(2011, 3, 31);
             TRegistroE210 *st = uf->RegistroE210.New();
             st->IND_MOV_ST = 1;
             st->VL_RETENCAO_ST = cur(7.25);
             TRegistroE220 *aj = st->RegistroE220.New();
             aj->COD_AJ_APUR = "PR10";
             // The same origin that E112 writes as an empty field is written as 9 here.
             aj->RegistroE230.New()->IND_PROC = orNenhum;
             documento(*aj->RegistroE240.New());
             obrigacao(*st->RegistroE250.New());
         },
         {"|E001|0|", "|E200|PR|01032011|31032011|",
          "|E210|1|0,00|0,00|0,00|0,00|0,00|7,25|0,00|0,00|0,00|0,00|0,00|0,00|0,00|", "|E220|PR10||0,00|",
          "|E230|||9|||", "|E240|F1|55|1||123|05122016|901|2,00|",
          "|E250|000|10,00|09022011|0462|||||012011|", "|E990|8|"}},
        {"E240 under 005 ends with the key",
         vlVersao005,
         QDate(2012, 3, 1),
         [&](TRegistroE001 &a) {
             a.IND_MOV = imComDados;
             TRegistroE200 *uf = a.RegistroE200.New();
             uf->UF = "PR";
             // The dates of E200 are left unset and come out as empty fields, while unset amounts
             // are written as 0,00.
             documento(*uf->RegistroE210.New()->RegistroE220.New()->RegistroE240.New());
         },
         {"|E001|0|", "|E200|PR|||",
          "|E210|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|", "|E220|||0,00|",
          "|E240|F1|55|1||123|05122016|901|2,00|K|", "|E990|6|"}},
        {"E300 under 009 is left out",
         vlVersao009,
         QDate(2015, 12, 1),
         [&](TRegistroE001 &a) {
             a.IND_MOV = imComDados;
             // None of the three nested registers is written under version 009, yet E001 still
             // says 0, as IND_MOV is written as set and not worked out from the lines.
             a.RegistroE300.New()->RegistroE310.New()->RegistroE311.New();
         },
         {"|E001|0|", "|E990|2|"}},
        {"E310 of December 2016 in its first form",
         vlVersao010,
         dez2016,
         [&](TRegistroE001 &a) {
             a.IND_MOV = imComDados;
             TRegistroE300 *uf = a.RegistroE300.New();
             uf->UF = "BA";
             TRegistroE310 *d = uf->RegistroE310.New();
             d->IND_MOV_FCP_DIFAL = 1;
             d->VL_TOT_DEB_FCP = cur(1);
             d->VL_RECOL = cur(2);
             // The first form has no place for this amount, so 99,00 must not appear; the field
             // that is written is VL_RECOL, with 2,00.
             d->VL_RECOL_DIFAL = cur(99);
             TRegistroE311 *aj = d->RegistroE311.New();
             aj->RegistroE312.New()->IND_PROC = orOutros;
             // In E313 the key stands before the date, a third position besides before the item
             // and at the end of the line.
             documento(*aj->RegistroE313.New());
             obrigacao(*d->RegistroE316.New());
         },
         {"|E001|0|", "|E300|BA|||", "|E310|1|0,00|0,00|0,00|1,00|0,00|0,00|0,00|0,00|0,00|2,00|0,00|0,00|",
          "|E311|||0,00|", "|E312|||9|||", "|E313|F1|55|1||123|K|05122016|901|2,00|",
          "|E316|000|10,00|09022011|0462|||||012011|", "|E990|8|"}},
        {"E310 of January 2017 in its second form",
         vlVersao011,
         jan2017,
         [&](TRegistroE001 &a) {
             a.IND_MOV = imComDados;
             TRegistroE310 *d = a.RegistroE300.New()->RegistroE310.New();
             d->VL_TOT_DEB_FCP = cur(1);
             // The reverse of the December case: the second form drops VL_RECOL, so 2,00 must not
             // appear. VL_RECOL_DIFAL gives the 3,00 in the ninth field, and VL_TOT_DEB_FCP moves
             // from the fifth field to the thirteenth.
             d->VL_RECOL = cur(2);
             d->VL_RECOL_DIFAL = cur(3);
             d->DEB_ESP_FCP = cur(4);
         },
         {"|E001|0|", "|E300||||",
          "|E310|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|3,00|0,00|0,00|0,00|1,00|0,00|0,00|0,00|0,00|0,00|0,00|"
          "0,00|"
          "4,00|",
          "|E990|4|"}},
        {"IPI: CFOP filled to 4 and cut to 4, E530 document kind",
         vlVersao014,
         jan2020,
         [&](TRegistroE001 &a) {
             a.IND_MOV = imComDados;
             TRegistroE500 *ipi = a.RegistroE500.New();
             ipi->IND_APUR = 1;
             ipi->DT_INI = jan2020;
             ipi->DT_FIN = QDate(2020, 1, 10);
             // Too short by one, so it is filled with a zero on the left: 510 becomes 0510.
             ipi->RegistroE510.New()->CFOP = "510";
             TRegistroE510 *c = ipi->RegistroE510.New();
             // Too long by one, so the first four characters are kept: 51020 becomes 5102.
             c->CFOP = "51020";
             c->CST_IPI = "50";
             c->VL_IPI = cur(1.5);
             TRegistroE520 *s = ipi->RegistroE520.New();
             s->VL_SD_IPI = cur(8);
             TRegistroE530 *aj = s->RegistroE530.New();
             aj->IND_AJ = 1;
             aj->IND_DOC = daOutros;
             TRegistroE531 *d = aj->RegistroE531.New();
             d->NUM_DOC = "9";
             d->CHV_NFE = "CHAVE";
         },
         {"|E001|0|", "|E500|1|01012020|10012020|", "|E510|0510||0,00|0,00|0,00|",
          "|E510|5102|50|0,00|0,00|1,50|", "|E520|0,00|0,00|0,00|0,00|0,00|0,00|8,00|", "|E530|1|0,00||9|||",
          "|E531|||||9|||0,00|CHAVE|", "|E990|8|"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // A new block for each case keeps counters and lines of one case out of the next.
        BlocoE b(c.versao, c.inicio);
        c.encher(b.abertura());
        const QStringList linhas = b.escrever();
        EXPECT_EQ(linhas, c.linhas);
        conferirCampos(linhas, c.versao, c.inicio);
        // The bars on both sides make the filter look for a whole field, so a code is not found
        // inside a longer text.
        for (const auto &[codigo, n] : b.e.Contadores().Itens())
            EXPECT_EQ(n, linhas.filter("|" + codigo + "|").size()) << codigo.toStdString();
        // The total includes the E001 and E990 lines themselves, which is why an empty block gives
        // 2.
        EXPECT_EQ(b.e.GetRegistroE990()->QTD_LIN_E, linhas.size());
        EXPECT_TRUE(b.erros.isEmpty()) << b.erros.join('\n').toStdString();
    }
}

// The two forms of E310 go by the period's end, the other registers' by its
// start: a period from December 2016 to January 2017 writes the second.
TEST(TBloco_E, E310TakesItsFormFromThePeriodsEnd)
{
    const struct
    {
        QDate fim;
        qsizetype campos;
    } casos[] = {{QDate(2016, 12, 31), 13}, {QDate(2017, 1, 31), 21}};
    for (const auto &c : casos) {
        BlocoE b(vlVersao010, QDate(2016, 12, 1));
        // Comes after the constructor has set the period and moves its end alone; version and
        // start stay the same in both cases, so the change from 13 to 21 fields can come from
        // nothing else.
        b.e.setDT_FIN(c.fim);
        b.abertura().IND_MOV = imComDados;
        b.abertura().RegistroE300.New()->RegistroE310.New();
        const QStringList e310 = b.escrever().filter(QStringLiteral("|E310|"));
        // Stops the test here if the line is missing, as e310[0] below would then read past the
        // end of the list.
        ASSERT_EQ(e310.size(), 1);
        // The fields after the code, between the empty texts before the first
        // delimiter and after the closing one.
        EXPECT_EQ(e310[0].split('|').size() - 3, c.campos) << e310[0].toStdString();
    }
}

TEST(TBloco_E, HooksOfE990AddLinesThatAreNotCounted)
{
    BlocoE b(vlVersao014, QDate(2020, 1, 1));
    TEventsBloco_E eventos(&b.e);
    QString recebida;
    eventos.setOnBeforeWriteRegistroE990([](QString &l) { l = "|X"; });
    eventos.setOnWriteRegistroE990([&](QString &l) {
        // Copied before the addition, to show that the hook gets the line without its closing bar.
        // The bar is added afterwards, so "|E990|5" plus "|Y" ends as "|E990|5|Y|".
        recebida = l;
        l += "|Y";
    });
    eventos.setOnAfterWriteRegistroE990([](QString &l) { l = "|Z"; });
    // Proves that the setters of the events object reach the block's own hooks, and the next check
    // that its getter reads them back.
    EXPECT_TRUE(static_cast<bool>(b.e.OnWriteRegistroE990));
    EXPECT_TRUE(static_cast<bool>(eventos.OnAfterWriteRegistroE990()));
    periodo(b.abertura(), QDate(2020, 1, 1))->RegistroE110->RegistroE111.New();

    const QStringList linhas = b.escrever();
    EXPECT_EQ(recebida, QStringLiteral("|E990|5"));
    // The first four lines are E001, E100, E110 and E111. With E990 they make the 5 it reports,
    // although seven lines are written once X and Z are added.
    EXPECT_EQ(linhas.mid(4), (QStringList{"|X|", "|E990|5|Y|", "|Z|"}));
    EXPECT_EQ(b.e.GetRegistroE990()->QTD_LIN_E, 5);
}

TEST(TBloco_E, HooksLeftEmptyAddNothing)
{
    // These hooks are set on the block directly and leave their text empty, which must not produce
    // a blank line or a lone bar.
    BlocoE b(vlVersao014, QDate(2020, 1, 1));
    b.e.OnBeforeWriteRegistroE990 = [](QString &) {};
    b.e.OnAfterWriteRegistroE990 = [](QString &) {};
    EXPECT_EQ(b.escrever(), (QStringList{"|E001|1|", "|E990|2|"}));
}

TEST(TBloco_E, ClearingGivesAFreshTreeAndCounters)
{
    BlocoE b(vlVersao014, QDate(2020, 1, 1));
    periodo(b.abertura(), QDate(2020, 1, 1));
    // E990 is not written here: E001 alone already writes and counts its children, as the E110
    // counter shows.
    b.e.WriteRegistroE001();
    EXPECT_EQ(b.e.Contadores().Valor("E110"), 1);
    b.e.LimparRegistros();
    EXPECT_EQ(b.e.Contadores().Valor("E100"), 0);
    // The register is fetched again after the clearing, so the check sees the fresh tree, back at
    // its starting value of no data.
    EXPECT_EQ(b.abertura().IND_MOV, imSemDados);
    EXPECT_EQ(b.abertura().RegistroE100.Count(), 0);
    EXPECT_TRUE(b.e.Linhas().isEmpty());
}
