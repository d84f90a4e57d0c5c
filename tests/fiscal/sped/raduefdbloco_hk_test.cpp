// Blocks H (inventory) and K (production and stock), written for the layout
// version and period that block 0's register 0000 and the block give them.
#include "efdblocos_teste.h"
#include "raduefdbloco_0.h"
#include "raduefdbloco_h.h"
#include "raduefdbloco_k.h"

using namespace efdteste;

namespace {

// Block 0 and a block of the same month and version.
void periodoHK(TBloco_0 &b0, TRADuSPED &b, int ano, int mes,
               std::optional<TRADuVersaoLeiaute> versao = std::nullopt)
{
    // Without a given version, the layout follows the last day of the month: for 2020 and 2, one
    // month on less one day gives 29/02/2020, which VersaoLeiautePorPeriodo turns into 014. A
    // version passed in overrides this, so a test can pair a month with a version that the table
    // would not choose for it.
    const QDate inicio(ano, mes, 1);
    periodoEFD(b0, b, inicio, versao.value_or(VersaoLeiautePorPeriodo(inicio.addMonths(1).addDays(-1))));
}

// Fills one H005 with two items whose values add up to its VL_INV: 3.00 and 150.00 make 153.00.
// The first item carries H011, H020 and H030 and the second has no children, so the block has
// eight lines with H001 and H990, or seven where the layout leaves out H030. The expected lines of
// the tests depend on these figures.
void inventario(TBloco_H &h, const QDate &data)
{
    h.GetRegistroH001()->IND_MOV = imComDados;
    // The H005 has to exist before the items: RegistroH010New takes no parent argument and throws
    // when the block has no H005 to hang the item on.
    TRegistroH005 *inv = h.RegistroH005New();
    inv->DT_INV = data;
    inv->VL_INV = rtl::Currency(153.0);
    TRegistroH010 *a = h.RegistroH010New();
    a->COD_ITEM = "1001";
    a->UNID = "UN";
    // 2.5 units at 1.2 give the 3.00 of VL_ITEM. In the file the quantity gets three decimals and
    // the unit value six: 2,500 and 1,200000.
    a->QTD = 2.5;
    a->VL_UNIT = 1.2;
    a->VL_ITEM = rtl::Currency(3.0);
    a->VL_ITEM_IR = 3.0;
    a->RegistroH011.New()->TXT = "NOTA";
    TRegistroH020 *h20 = a->RegistroH020.New();
    h20->CST_ICMS = "000";
    h20->BC_ICMS = rtl::Currency(3.0);
    // 18% of the 3.00 base. The same 0.54 opens the H030 below, where it is written with six
    // decimals as 0,540000.
    h20->VL_ICMS = rtl::Currency(0.54);
    *a->RegistroH030.New() = {0.54, 3.0, 0.1, 0.02};
    TRegistroH010 *b = h.RegistroH010New();
    b->COD_ITEM = "1002";
    b->UNID = "CX";
    b->QTD = 10;
    b->VL_UNIT = 15;
    b->VL_ITEM = rtl::Currency(150.0);
    // Written as 1, with the participant F1 beside it; the first item keeps the default, written
    // as 0, and an empty COD_PART. VL_ITEM_IR is not set here and comes out as 0,00, not as an
    // empty field, in the layouts that have it.
    b->IND_PROP = prInformanteEmPoderTerceiros;
    b->COD_PART = "F1";
}

// WriteRegistroH001 writes the opening line and the whole tree below it. H990 must come after it,
// because its total covers the lines already written plus itself.
QStringList escreverH(TBloco_H &h)
{
    h.WriteRegistroH001();
    h.WriteRegistroH990();
    return gravarELer(h);
}

// Midnight matters because the K registers hold date-times and the K200 check compares the time as
// well as the day.
QDateTime dia(int a, int m, int d)
{
    return QDateTime(QDate(a, m, d), QTime(0, 0));
}

// One K100 for the month with a balance, a production with its consumption,
// a reclassification, a correction and a joint production.
void producao(TBloco_K &k, int ano, int mes)
{
    const QDateTime inicio = dia(ano, mes, 1);
    // The last day at midnight, used both as DT_FIN of K100 and as the date of K200, which must be
    // equal. For March 2020 it is 31/03/2020 00:00.
    const QDateTime fim = QDateTime(inicio.date().addMonths(1).addDays(-1), QTime(0, 0));
    k.GetRegistroK001()->IND_MOV = imComDados;
    TRegistroK100 *p = k.RegistroK100New();
    p->DT_INI = inicio;
    p->DT_FIN = fim;
    TRegistroK200 *s = k.RegistroK200New();
    *s = {fim, "1001", 12.5, estProprioEmPoderInformante, ""};
    // RegistroK230New hangs the production on the K100 created above, and RegistroK235New hangs
    // the consumption on this K230, so the order of the calls decides the parents. The order of
    // the lines does not follow it: the K220 created further down is written before the K230.
    TRegistroK230 *op = k.RegistroK230New();
    op->DT_INI_OP = inicio;
    op->DT_FIN_OP = inicio.addDays(4);
    op->COD_DOC_OP = "OP1";
    op->COD_ITEM = "1001";
    op->QTD_ENC = 10;
    *k.RegistroK235New() = {inicio.addDays(1), "1003", 20, ""};
    *p->RegistroK220.New() = {inicio.addDays(2), "1001", "1002", 1, 2};
    TRegistroK270 *cor = p->RegistroK270.New();
    // The correction covers the whole month before the file: for a March 2020 file, 01/02/2020 to
    // 29/02/2020.
    cor->DT_INI_AP = inicio.addMonths(-1);
    cor->DT_FIN_AP = inicio.addDays(-1);
    cor->COD_ITEM = "1001";
    // Only the negative correction is set. The positive one stays zero and must come out as an
    // empty field, as in "|1001||2,000|1|".
    cor->QTD_COR_NEG = 2;
    cor->ORIGEM = "1";
    TRegistroK290 *conj = p->RegistroK290.New();
    // DT_FIN_OP is left unset, which gives the empty field between the start date and OP2 in the
    // K290 line.
    conj->DT_INI_OP = inicio;
    conj->COD_DOC_OP = "OP2";
    *conj->RegistroK291.New() = {"1001", 3};
    *conj->RegistroK292.New() = {"1003", 4};
}

// As in block H, the opening register writes the tree and the closing one follows, so that its
// total can include the lines before it.
QStringList escreverK(TBloco_K &k)
{
    k.WriteRegistroK001();
    k.WriteRegistroK990();
    return gravarELer(k);
}

} // namespace

// Writes the same inventory in files of three years and compares the complete output, so a changed
// decimal, a lost field or another order of lines fails. The version is not passed: it comes from
// the year, through periodoHK.
TEST(TBloco_H, InventoryOfEachEraMatchesItsGoldenLines)
{
    const struct
    {
        int ano;
        QStringList linhas;
    } casos[] = {
        // H030 came with version 014: a 2016 file has none.
        {2016,
         {"|H001|0|", "|H005|31122015|153,00|01|", "|H010|1001|UN|2,500|1,200000|3,00|0||||3,00|",
          "|H011|NOTA|", "|H020|000|3,00|0,54|", "|H010|1002|CX|10,000|15,000000|150,00|1|F1|||0,00|",
          "|H990|7|"}},
        {2020,
         {"|H001|0|", "|H005|31122019|153,00|01|", "|H010|1001|UN|2,500|1,200000|3,00|0||||3,00|",
          "|H011|NOTA|", "|H020|000|3,00|0,54|", "|H030|0,540000|3,000000|0,100000|0,020000|",
          "|H010|1002|CX|10,000|15,000000|150,00|1|F1|||0,00|", "|H990|8|"}},
        {2024,
         {"|H001|0|", "|H005|31122023|153,00|01|", "|H010|1001|UN|2,500|1,200000|3,00|0||||3,00|",
          "|H011|NOTA|", "|H020|000|3,00|0,54|", "|H030|0,540000|3,000000|0,100000|0,020000|",
          "|H010|1002|CX|10,000|15,000000|150,00|1|F1|||0,00|", "|H990|8|"}},
    };
    for (const auto &c : casos) {
        TBloco_0 b0;
        TBloco_H h(&b0);
        comoComponente(h);
        // The file is for February and the inventory is dated 31 December of the year before, so
        // the 2016 case expects 31122015 in its H005.
        periodoHK(b0, h, c.ano, 2);
        inventario(h, QDate(c.ano - 1, 12, 31));
        const QStringList linhas = escreverH(h);
        EXPECT_EQ(linhas, c.linhas) << c.ano;
        conferirCampos(linhas, b0.VersaoLeiaute(), h.DT_INI());
        // The counters must agree with the text itself. The bars around the code make the filter
        // match a whole field, so digits inside another value do not count as a register.
        for (const auto &[codigo, n] : h.Contadores().Itens())
            EXPECT_EQ(n, linhas.filter("|" + codigo + "|").size()) << codigo.toStdString();
    }
}

// Crosses versions, start dates and profiles, checking the shape of the lines more than their
// values. The pairs stand on both sides of each change: H005 gains its last field from July 2012,
// H010 its tenth field in 2015, and H030 appears with version 014.
TEST(TBloco_H, FormsOfTheInventoryFollowVersionProfileAndPeriod)
{
    const struct
    {
        const char *caso;
        TRADuVersaoLeiaute versao;
        QDate inicio;
        TRADuPerfil perfil;
        // In version 004 the last field depends on the profile: D gets 05 and A has no such field.
        // The 005 case shows that profile D has none either in February 2012.
        const char *h005;
        int camposH010; // after the code
        bool h020;
        bool h011;
    } casos[] = {
        {"004 profile A", vlVersao004, {2011, 2, 1}, pfPerfilA, "|H005|31122015|153,00|", 9, false, false},
        {"004 profile D", vlVersao004, {2011, 2, 1}, pfPerfilD, "|H005|31122015|153,00|05|", 9, false, false},
        {"005 before July 2012",
         vlVersao005,
         {2012, 2, 1},
         pfPerfilD,
         "|H005|31122015|153,00|",
         9,
         false,
         false},
        {"006 from July 2012",
         vlVersao006,
         {2012, 7, 1},
         pfPerfilA,
         "|H005|31122015|153,00|01|",
         9,
         true,
         true},
        {"2014", vlVersao008, {2014, 1, 1}, pfPerfilA, "|H005|31122015|153,00|01|", 9, true, true},
        {"2015", vlVersao009, {2015, 1, 1}, pfPerfilA, "|H005|31122015|153,00|01|", 10, true, true},
        {"2019", vlVersao013, {2019, 1, 1}, pfPerfilA, "|H005|31122015|153,00|01|", 10, true, true},
        {"2020", vlVersao014, {2020, 1, 1}, pfPerfilA, "|H005|31122015|153,00|01|", 10, true, true},
    };
    for (const auto &c : casos) {
        TBloco_0 b0;
        TBloco_H h(&b0);
        comoComponente(h);
        periodoHK(b0, h, c.inicio.year(), c.inicio.month(), c.versao);
        // The profile is read from register 0000 when the block is written, so it has to be set
        // before escreverH.
        b0.GetRegistro0000()->IND_PERFIL = c.perfil;
        // The date is the same in each case, even for a 2011 file: the date of H005 is not held to
        // the period of the file.
        inventario(h, QDate(2015, 12, 31));
        const QStringList linhas = escreverH(h);
        // value() returns an empty string when the line is missing, so a short output is reported
        // as a mismatch instead of being read out of range.
        EXPECT_EQ(linhas.value(1), c.h005) << c.caso;
        // A line with n fields after its code has n + 2 bars. The 2015 form of H010 has 12 bars,
        // hence 10 fields; the older one has 11, hence 9.
        EXPECT_EQ(linhas.value(2).count('|') - 2, c.camposH010) << c.caso;
        EXPECT_EQ(linhas.filter("|H020|").size(), c.h020 ? 1 : 0) << c.caso;
        // This relies on the version enumerators being in ascending order.
        EXPECT_EQ(linhas.filter("|H030|").size(), c.versao >= vlVersao014 ? 1 : 0) << c.caso;
        EXPECT_EQ(linhas.filter("|H011|").size(), c.h011 ? 1 : 0) << c.caso;
        EXPECT_EQ(linhas.last(), QStringLiteral("|H990|%1|").arg(linhas.size())) << c.caso;
        // conferirCampos receives the version and the start date but no profile, while the H005 of
        // version 004 differs between profiles A and D.
        if (c.perfil == pfPerfilA)
            conferirCampos(linhas, c.versao, c.inicio);
    }
}

TEST(TBloco_H, EmptyBlockAndItemWithoutInventory)
{
    TBloco_0 b0;
    TBloco_H h(&b0);
    comoComponente(h);
    periodoHK(b0, h, 2020, 1);
    // A block with nothing filled in still opens and closes: the indicator is 1 instead of 0, and
    // the total of 2 is the two lines themselves.
    EXPECT_EQ(escreverH(h), QStringList({"|H001|1|", "|H990|2|"}));

    TBloco_H sem(&b0);
    try {
        sem.RegistroH010New();
        FAIL() << "an item without inventory was created";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(),
                  "O registro H010 deve ser filho do registro H005, e não existe nenhum H005 pai!");
    }
    // The refused call must not leave behind an H005 created to serve as the parent.
    EXPECT_EQ(sem.GetRegistroH001()->RegistroH005.Count(), 0);
}

// Compares the whole block K for the same production in four settings. The layout type changes the
// output only where K010 is written: the 2016 and 2020 cases ask for tlSimplificado and still get
// K235 and K292, while in 2024 the same value drops both and tlCompleto brings them back.
TEST(TBloco_K, ProductionOfEachEraMatchesItsGoldenLines)
{
    const struct
    {
        int ano;
        TRADuIndTipoLeiaute leiaute;
        QStringList linhas;
    } casos[] = {
        // 2016 (version 010): quantities with 3 decimals, K220 without QTD_DEST, no K010.
        {2016,
         tlSimplificado,
         {"|K001|0|", "|K100|01032016|31032016|", "|K200|31032016|1001|12,500|0||",
          "|K220|03032016|1001|1002|1,000|", "|K230|01032016|05032016|OP1|1001|10,000|",
          "|K235|02032016|1003|20,000||", "|K270|01022016|29022016||1001||2,000|1|", "|K290|01032016||OP2|",
          "|K291|1001|3,000|", "|K292|1003|4,000|", "|K990|11|"}},
        // 2020 (version 014): 6 decimals and QTD_DEST; K010 comes with 017.
        {2020,
         tlSimplificado,
         {"|K001|0|", "|K100|01032020|31032020|", "|K200|31032020|1001|12,500|0||",
          "|K220|03032020|1001|1002|1,000000|2,000000|", "|K230|01032020|05032020|OP1|1001|10,000000|",
          "|K235|02032020|1003|20,000000||", "|K270|01022020|29022020||1001||2,000000|1|",
          "|K290|01032020||OP2|", "|K291|1001|3,000000|", "|K292|1003|4,000000|", "|K990|11|"}},
        // 2024 (version 018) with K010 not complete: the short form, no K235 nor K292.
        {2024,
         tlSimplificado,
         {"|K001|0|", "|K010|0|", "|K100|01032024|31032024|", "|K200|31032024|1001|12,500|0||",
          "|K220|03032024|1001|1002|1,000000|2,000000|", "|K230|01032024|05032024|OP1|1001|10,000000|",
          "|K270|01022024|29022024||1001||2,000000|1|", "|K290|01032024||OP2|", "|K291|1001|3,000000|",
          "|K990|10|"}},
        // 2024 declaring the complete layout writes every register.
        {2024,
         tlCompleto,
         {"|K001|0|", "|K010|1|", "|K100|01032024|31032024|", "|K200|31032024|1001|12,500|0||",
          "|K220|03032024|1001|1002|1,000000|2,000000|", "|K230|01032024|05032024|OP1|1001|10,000000|",
          "|K235|02032024|1003|20,000000||", "|K270|01022024|29022024||1001||2,000000|1|",
          "|K290|01032024||OP2|", "|K291|1001|3,000000|", "|K292|1003|4,000000|", "|K990|12|"}},
    };
    for (const auto &c : casos) {
        TBloco_0 b0;
        TBloco_K k(&b0);
        comoComponente(k);
        periodoHK(b0, k, c.ano, 3);
        producao(k, c.ano, 3);
        // K010 is a single member of K001 and not a list, so the value is set directly; it must be
        // in place before the block is written.
        k.GetRegistroK001()->RegistroK010.IND_TIPO_LEIAUTE = c.leiaute;
        const QStringList linhas = escreverK(k);
        EXPECT_EQ(linhas, c.linhas) << c.ano << " " << c.leiaute;
        conferirCampos(linhas, b0.VersaoLeiaute(), k.DT_INI());
        // The total includes K001 and K990: 11 lines in 2016 and 2020, 10 in the short form of
        // 2024 and 12 in the complete one.
        EXPECT_EQ(k.GetRegistroK990()->QTD_LIN_K, linhas.size());
        // The block 9 summary lists only what was written: no K235 entry in the short form.
        for (const auto &[codigo, n] : k.Contadores().Itens())
            EXPECT_EQ(n, linhas.filter("|" + codigo + "|").size()) << codigo.toStdString();
        EXPECT_EQ(k.GravaRegistroK010(), c.ano >= 2023);
    }
}

// Separates two rules that change at about the same time. The first two cases keep version 012 and
// move from December 2017 to January 2018, which adds QTD_DEST to K220; the last two keep the
// month and move to version 013, which takes K220 and K230 from three decimals to six. K200 stays
// at three throughout.
TEST(TBloco_K, QuantitiesFollowTheVersionAndZeroCorrectionsAreEmpty)
{
    const struct
    {
        TRADuVersaoLeiaute versao;
        QDate inicio;
        const char *k230, *k200, *k220;
    } casos[] = {
        {vlVersao012,
         {2017, 12, 1},
         "|K230|01122017|05122017|OP1|1001|10,000|",
         "|K200|31122017|1001|12,500|0||",
         "|K220|03122017|1001|1002|1,000|"},
        {vlVersao012,
         {2018, 1, 1},
         "|K230|01012018|05012018|OP1|1001|10,000|",
         "|K200|31012018|1001|12,500|0||",
         "|K220|03012018|1001|1002|1,000|2,000|"},
        {vlVersao013,
         {2018, 1, 1},
         "|K230|01012018|05012018|OP1|1001|10,000000|",
         "|K200|31012018|1001|12,500|0||",
         "|K220|03012018|1001|1002|1,000000|2,000000|"},
    };
    for (const auto &c : casos) {
        TBloco_0 b0;
        TBloco_K k(&b0);
        comoComponente(k);
        periodoHK(b0, k, c.inicio.year(), c.inicio.month(), c.versao);
        producao(k, c.inicio.year(), c.inicio.month());
        TRegistroK280 *r280 = k.GetRegistroK001()->RegistroK100[0]->RegistroK280.New();
        // K280 corrects a stock dated before the K100 period, so the day before its start is the
        // latest date accepted: 31/12/2017 for a January 2018 file.
        r280->DT_EST = QDateTime(c.inicio.addDays(-1), QTime(0, 0));
        r280->COD_ITEM = "1001";
        // QTD_COR_NEG stays zero and is expected empty, the opposite of the K270 in producao. K280
        // keeps three decimals even in version 013.
        r280->QTD_COR_POS = 1.5;
        const QStringList linhas = escreverK(k);
        // Comparing with a list of one element checks the text and also that the register was
        // written exactly once.
        EXPECT_EQ(linhas.filter("|K230|"), QStringList{c.k230});
        EXPECT_EQ(linhas.filter("|K200|"), QStringList{c.k200});
        EXPECT_EQ(linhas.filter("|K220|"), QStringList{c.k220});
        EXPECT_EQ(
            linhas.filter("|K280|"),
            QStringList{
                QStringLiteral("|K280|%1|1001|1,500||0||").arg(c.inicio.addDays(-1).toString("ddMMyyyy"))});
        conferirCampos(linhas, c.versao, c.inicio);
    }
}

// Each case starts from a March 2020 production that can be written, spoils one thing and expects
// WriteRegistroK001 to throw with the exact message. The checks run while writing, not when a
// field is assigned.
TEST(TBloco_K, DateQuantityAndParentChecksEndTheFile)
{
    const struct
    {
        const char *caso;
        std::function<void(TBloco_K &)> estragar;
        const char *mensagem;
        // Tells which exception class is expected: true for ERADuSPEDFiscalException, as in the
        // K210 cases, and false for another rtl::Exception.
        bool fiscal;
    } casos[] = {
        {"K100 a day before the file",
         [](TBloco_K &k) { k.GetRegistroK001()->RegistroK100[0]->DT_INI = dia(2020, 2, 29); },
         "A data inicial está fora do periodo do EFD!", false},
        {"K100 ending after the file",
         [](TBloco_K &k) { k.GetRegistroK001()->RegistroK100[0]->DT_FIN = dia(2020, 4, 1); },
         "A data final está fora do periodo do EFD!", false},
        {"K200 at another time of the last day",
         [](TBloco_K &k) {
             // The right day but at 18:00, while DT_FIN is at midnight: the comparison takes the
             // whole date-time, so this is refused.
             k.GetRegistroK001()->RegistroK100[0]->RegistroK200[0]->DT_EST =
                 QDateTime(QDate(2020, 3, 31), QTime(18, 0));
         },
         "A data do estoque deve ser igual à data final do período de apuração – campo DT_FIN do Registro "
         "K100",
         false},
        {"K200 held by a third party without COD_PART",
         [](TBloco_K &k) {
             // producao leaves COD_PART empty, so changing the holder is enough to make it
             // missing.
             k.GetRegistroK001()->RegistroK100[0]->RegistroK200[0]->IND_EST = estTerceirosEmPoderInformante;
         },
         "O campo COD_PART será obrigatório conforme informação do campo IND_EST", false},
        {"K220 outside K100",
         [](TBloco_K &k) { k.GetRegistroK001()->RegistroK100[0]->RegistroK220[0]->DT_MOV = dia(2020, 4, 1); },
         "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100",
         false},
        {"K235 before its production",
         [](TBloco_K &k) {
             k.GetRegistroK001()->RegistroK100[0]->RegistroK230[0]->RegistroK235[0]->DT_SAIDA =
                 dia(2020, 2, 28);
         },
         "A data de saída deve ser igual ou posterior ao início da produção, informado em DT_INI_OP do "
         "Registro K230",
         false},
        {"K230 order without its start",
         [](TBloco_K &k) { k.GetRegistroK001()->RegistroK100[0]->RegistroK230[0]->DT_INI_OP = QDateTime(); },
         "O campo DT_INI_OS será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP", false},
        {"K292 of zero",
         [](TBloco_K &k) { k.GetRegistroK001()->RegistroK100[0]->RegistroK290[0]->RegistroK292[0]->QTD = 0; },
         "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro "
         "K292",
         false},
        {"K280 not before K100",
         [](TBloco_K &k) {
             TRegistroK280 *r = k.GetRegistroK001()->RegistroK100[0]->RegistroK280.New();
             // The same day as DT_INI of K100. The date must be strictly earlier, so equality is
             // already an error.
             r->DT_EST = dia(2020, 3, 1);
         },
         "A data do estoque que está sendo corrigido deve ser anterior à data informada no campo DT_INI do "
         "Registro K100",
         false},
        {"K210 with a document but no start",
         [](TBloco_K &k) { k.GetRegistroK001()->RegistroK100[0]->RegistroK210.New()->COD_DOC_OS = "OS1"; },
         "O campo DT_INI_OS será obrigatório quando informado o campo COD_DOC_OS ou DT_FIN_OS", true},
        {"K210 order without its end",
         [](TBloco_K &k) {
             // With a document and a start but no end, the empty DT_FIN_OS is reported through the
             // period check, not as a missing field.
             TRegistroK210 *r = k.GetRegistroK001()->RegistroK100[0]->RegistroK210.New();
             r->COD_DOC_OS = "OS1";
             r->DT_INI_OS = dia(2020, 3, 10);
         },
         "O campo DT_FIN_OS deve estar compreendido no período de apuração do Registro K100", true},
        {"K210 ending before it starts",
         [](TBloco_K &k) {
             TRegistroK210 *r = k.GetRegistroK001()->RegistroK100[0]->RegistroK210.New();
             r->COD_DOC_OS = "OS1";
             // Both dates lie inside March, so the order between them is the one thing wrong.
             r->DT_INI_OS = dia(2020, 3, 10);
             r->DT_FIN_OS = dia(2020, 3, 5);
         },
         "O campo DT_INI_OS não pode ser maior do que o campo DT_FIN_OS", true},
    };
    for (const auto &c : casos) {
        TBloco_0 b0;
        TBloco_K k(&b0);
        comoComponente(k);
        periodoHK(b0, k, 2020, 3);
        producao(k, 2020, 3);
        // Must follow producao, since most of the functions index registers that it created.
        c.estragar(k);
        try {
            k.WriteRegistroK001();
            // ADD_FAILURE records the problem and lets the remaining cases run, where FAIL would
            // leave the test.
            ADD_FAILURE() << c.caso << ": no exception";
        } catch (const ERADuSPEDFiscalException &e) {
            EXPECT_TRUE(c.fiscal) << c.caso;
            EXPECT_EQ(e.message(), c.mensagem) << c.caso;
        } catch (const rtl::Exception &e) {
            EXPECT_FALSE(c.fiscal) << c.caso;
            EXPECT_EQ(e.message(), c.mensagem) << c.caso;
        }
    }
    // A K100 for half the month is accepted.
    TBloco_0 b0;
    TBloco_K k(&b0);
    comoComponente(k);
    periodoHK(b0, k, 2020, 3);
    k.GetRegistroK001()->IND_MOV = imComDados;
    TRegistroK100 *p = k.RegistroK100New();
    p->DT_INI = dia(2020, 3, 1);
    // The period of K100 has to lie inside that of the file, not equal it: 1 to 15 March passes,
    // and a K100 without children is written as a line of its own.
    p->DT_FIN = dia(2020, 3, 15);
    EXPECT_EQ(escreverK(k), QStringList({"|K001|0|", "|K100|01032020|15032020|", "|K990|3|"}));
}

// The creating methods find the parent themselves, so on an empty block each must throw and name
// the level directly above: K235 asks for K230, not for K100.
TEST(TBloco_K, ChildrenWithoutTheirParentAreRefused)
{
    TBloco_0 b0;
    TBloco_K k(&b0);
    const struct
    {
        std::function<void()> criar;
        const char *mensagem;
    } casos[] = {
        {[&] { k.RegistroK200New(); },
         "O registro K200 deve ser filho do registro K100, e não existe nenhum K100 pai!"},
        {[&] { k.RegistroK230New(); },
         "O registro K230 deve ser filho do registro K100, e não existe nenhum K100 pai!"},
        {[&] { k.RegistroK235New(); },
         "O registro K235 deve ser filho do registro K230, e não existe nenhum K230 pai!"},
    };
    for (const auto &c : casos) {
        try {
            c.criar();
            ADD_FAILURE() << c.mensagem;
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
    }
    // With a K100 but no K230, K235 is still refused and nothing is added.
    k.RegistroK100New();
    EXPECT_THROW(k.RegistroK235New(), rtl::Exception);
    // The refused K235 must not have created a K230 on the way.
    EXPECT_EQ(k.GetRegistroK001()->RegistroK100[0]->RegistroK230.Count(), 0);
}

// Reuses one block object for two months and checks that neither the registers nor the counters of
// March reach the April file.
TEST(TBloco_K, SecondFileCountsOnlyItsOwnLines)
{
    TBloco_0 b0;
    TBloco_K k(&b0);
    comoComponente(k);
    periodoHK(b0, k, 2020, 3);
    producao(k, 2020, 3);
    escreverK(k);
    EXPECT_EQ(k.Contadores().Valor("K230"), 1);
    EXPECT_EQ(k.Contadores().Valor("K291"), 1);

    // The clearing comes before the new period and registers are filled in; after it the block is
    // built again from IND_MOV down.
    k.LimparRegistros();
    periodoHK(b0, k, 2020, 4);
    k.GetRegistroK001()->IND_MOV = imComDados;
    TRegistroK100 *p = k.RegistroK100New();
    p->DT_INI = dia(2020, 4, 1);
    p->DT_FIN = dia(2020, 4, 30);
    *k.RegistroK200New() = {dia(2020, 4, 30), "1001", 1, estProprioEmPoderInformante, ""};
    *k.RegistroK200New() = {dia(2020, 4, 30), "1002", 1, estProprioEmPoderInformante, ""};
    const QStringList linhas = escreverK(k);
    EXPECT_EQ(k.Contadores().Valor("K200"), 2);
    // March counted one K230 and one K291. April writes neither, so both must read 0 and not keep
    // the old 1.
    EXPECT_EQ(k.Contadores().Valor("K230"), 0);
    EXPECT_EQ(k.Contadores().Valor("K291"), 0);
    // April has five lines: K001, K100, two K200 and K990. A total carried over from the eleven
    // lines of March would show here.
    EXPECT_EQ(k.GetRegistroK990()->QTD_LIN_K, linhas.size());
}
