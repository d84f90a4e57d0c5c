// Block C's consumer sales and fiscal printers (C300 to C495): the profile
// checks once per list, the printer numbers by period, the item check of
// C425 against 0200, the order of a coupon's children and the Bahia note.
// Every block written is held against the layout table and its counters.
#include "efdcbg_teste.h"

#include <gtest/gtest.h>

using namespace efdteste;

namespace {

// Later than October 2013 and January 2014, the dates on which the rules tested below change.
const QDate kMarco2024(2024, 3, 1);

} // namespace

TEST(EfdBlocoCConsumidor, ProfileChecksReportOncePerListAndWriteEveryLine)
{
    // Builds the expected message for one register and profile. The code follows "Registro"
    // without a space, as in "O RegistroC300, não deve ser gerado".
    auto saida = [](const char *registro, const char *perfil) {
        return QStringLiteral(
                   "O Registro%1, não deve ser gerado em movimentações de saída, no %2, conforme ATO "
                   "COTEPE 09/08")
            .arg(QLatin1String(registro), QLatin1String(perfil));
    };
    // The messages stand in the order of writing, and repeated ones are listed as often as they
    // are expected.
    const struct
    {
        TRADuPerfil perfil;
        QStringList mensagens;
    } casos[] = {
        // One summary with two analytics: C320 once for the summary's list,
        // C321 once for each analytic's list.
        {pfPerfilA,
         {saida("C300", "PerfilA"), saida("C310", "PerfilA"), saida("C320", "PerfilA"),
          saida("C321", "PerfilA"), saida("C321", "PerfilA"),
          "O RegistroC425, não é obrigatório no PerfilA."}},
        // Two coupons: the first's C465 and C470 lists, the second's C470
        // list (its C465 list is empty and reports nothing).
        {pfPerfilB,
         {saida("C350", "PerfilB"), saida("C370", "PerfilB"), saida("C390", "PerfilB"),
          saida("C460", "PerfilB"), saida("C465", "PerfilB"), saida("C470", "PerfilB"),
          saida("C470", "PerfilB")}},
        {pfPerfilC, {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.perfil);
        Cenario e(kMarco2024, "SP", caso.perfil);
        // P100 is in the item list, so the check of C425 adds nothing to the profile messages.
        e.item0200("P100");
        preencherConsumidor(e.c001(), kMarco2024.addDays(4));
        const QStringList linhas = e.escreverC();
        // Comparing the whole list checks order and repetition at once. Profile C must report
        // nothing for the same tree.
        EXPECT_EQ(e.erros, caso.mensagens);
        // Two lines against a single C320 message under profile A: the check belongs to the list,
        // not to the line, and does not stop the writing.
        EXPECT_EQ(linhasDe(linhas, "C320").size(), 2);
        EXPECT_EQ(linhasDe(linhas, "C321").size(), 2);
        EXPECT_EQ(linhasDe(linhas, "C470").size(), 2);
        EXPECT_EQ(e.efd.Bloco_C()->GetRegistroC001()->RegistroC300.Count(), 0) << "root lists are emptied";
        EXPECT_EQ(e.efd.Bloco_C()->GetRegistroC001()->RegistroC495.Count(), 0);
    }
}

TEST(EfdBlocoCConsumidor, PrinterNumbersGrowToNineDigitsInOctober2013)
{
    // The start of the period alone decides the width: 12345 is written as 012345 in September
    // 2013 and as 000012345 from October on.
    const struct
    {
        QDate inicio;
        QString coo, numero;
    } casos[] = {
        {QDate(2013, 9, 1), "012345", "000045"},
        {QDate(2013, 10, 1), "000012345", "000000045"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.inicio.toString(Qt::ISODate).toStdString());
        Cenario e(caso.inicio);
        e.item0200("P100");
        preencherConsumidor(e.c001(), caso.inicio);
        const QStringList linhas = e.escreverC();
        EXPECT_EQ(camposDe(linhas, "C405").value(5), caso.coo);
        EXPECT_EQ(camposDe(linhas, "C460").value(4), caso.numero);
        // These two counters keep their widths of three and six digits in both periods; only the
        // COO and the coupon number grow.
        EXPECT_EQ(camposDe(linhas, "C405").value(3), "002") << "CRO";
        EXPECT_EQ(camposDe(linhas, "C405").value(4), "000310") << "CRZ";
    }
}

TEST(EfdBlocoCConsumidor, PartialTotalNumberZeroIsEmpty)
{
    // Zero means no number and leaves the field empty instead of giving 00; other values are
    // filled to two digits, so 3 gives 03.
    const struct
    {
        int nrTot;
        QString campo;
    } casos[] = {{0, ""}, {3, "03"}};
    for (const auto &caso : casos) {
        Cenario e(kMarco2024);
        TRegistroC405 *z = e.c001().RegistroC400.New()->RegistroC405.New();
        TRegistroC420 *t = z->RegistroC420.New();
        t->COD_TOT_PAR = "F1";
        t->NR_TOT = caso.nrTot;
        EXPECT_EQ(camposDe(e.escreverC(), "C420").value(4), caso.campo) << caso.nrTot;
    }
}

TEST(EfdBlocoCConsumidor, PrinterItemMissingFromTheItemListIsReportedAndWritten)
{
    // The lookup tells upper from lower case: with ABC listed, abc is reported just like the
    // unknown XYZ.
    const struct
    {
        QString codigo;
        bool reportado;
    } casos[] = {{"ABC", false}, {"abc", true}, {"XYZ", true}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.codigo.toStdString());
        // Profile B has no message for the registers from C400 to C425. Under profile A the note
        // on C425 would join the list and break the exact comparison below.
        Cenario e(kMarco2024, "SP", pfPerfilB);
        e.item0200("ABC");
        TRegistroC420 *t = e.c001().RegistroC400.New()->RegistroC405.New()->RegistroC420.New();
        t->RegistroC425.New()->COD_ITEM = caso.codigo;
        const QStringList linhas = e.escreverC();
        EXPECT_EQ(e.erros, caso.reportado ? QStringList{"(C-C425) ITENS: O código do item \"" + caso.codigo +
                                                        "\" não existe no registro 0200!"}
                                          : QStringList());
        // The code is written as it was given, with no change of case, even when it was reported.
        EXPECT_EQ(camposDe(linhas, "C425").value(2), caso.codigo);
    }
}

TEST(EfdBlocoCConsumidor, CouponChildrenFollowTheirCouponInOrder)
{
    Cenario e(kMarco2024, "SP", pfPerfilC);
    e.item0200("P100");
    preencherConsumidor(e.c001(), kMarco2024);
    QStringList ordem = codigos(e.escreverC());
    // Keeps the part from the first C400 up to, but not including, the first C495, so that the
    // other consumer registers do not matter here.
    ordem = ordem.mid(ordem.indexOf("C400"), ordem.indexOf("C495") - ordem.indexOf("C400"));
    // The first coupon has C465, C470 and C480 below it, the second only C470 and C480. C490 comes
    // after the last coupon.
    EXPECT_EQ(ordem, QStringList({"C400", "C405", "C410", "C420", "C425", "C430", "C460", "C465", "C470",
                                  "C480", "C460", "C470", "C480", "C490"}));
}

TEST(EfdBlocoCConsumidor, CouponLineHookMayChangeTheLineWhichStillCounts)
{
    Cenario e(kMarco2024, "SP", pfPerfilC);
    e.item0200("P100");
    preencherConsumidor(e.c001(), kMarco2024);
    int chamadas = 0;
    // The hook gets the line by reference, so clearing it drops that line from the file. The
    // counter is captured by reference and outlives the writing below.
    e.efd.EventsBloco_C()->setOnWriteRegistroC460([&](QString &linha) {
        if (++chamadas == 2)
            linha.clear();
    });
    // Text put in by the Before hook becomes a line of its own.
    e.efd.EventsBloco_C()->setOnBeforeWriteRegistroC465([](QString &linha) { linha = "|ANTES|"; });
    TBloco_C &c = *e.efd.Bloco_C();
    // The block is written and read back step by step because the hooks leave a line that has no
    // layout and a C460 count that differs from the lines.
    c.WriteRegistroC001();
    const QStringList linhas = gravarELer(c);
    EXPECT_EQ(chamadas, 2);
    EXPECT_EQ(linhasDe(linhas, "C460").size(), 1);
    // The register counts as written although its line was cleared: two coupons counted, one line
    // in the file.
    EXPECT_EQ(c.RegistroC460Count(), 2);
    // The Before hook runs for every coupon's C465 list, also the empty one.
    EXPECT_EQ(linhasDe(linhas, "ANTES").size(), 2);
}

TEST(EfdBlocoCConsumidor, BahiaNoteOnConsolidatedItemsFrom2014)
{
    // Both conditions are needed: Bahia before 2014 gets no note, and neither does another state
    // in 2014.
    const struct
    {
        QDate inicio;
        QString uf;
        bool nota;
    } casos[] = {
        {QDate(2013, 12, 1), "BA", false},
        {QDate(2014, 1, 1), "BA", true},
        {QDate(2014, 1, 1), "SE", false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.inicio.toString(Qt::ISODate).toStdString() + " " + caso.uf.toStdString());
        Cenario e(caso.inicio, caso.uf, pfPerfilC);
        // Two items with a single message expected show that the note is given once per list and
        // not per item.
        for (int n = 0; n < 2; ++n)
            e.c001().RegistroC495.New()->COD_ITEM = "P100";
        const QStringList linhas = e.escreverC();
        EXPECT_EQ(e.erros.size(), caso.nota ? 1 : 0);
        if (caso.nota) {
            EXPECT_EQ(e.erros.value(0),
                      "A partir de 01/01/2014, os contribuintes situados na Bahia obrigados a "
                      "este registro devem apresentar o registro C425.");
        }
        EXPECT_EQ(linhasDe(linhas, "C495").size(), 2);
        // 15 fields with the code, plus the empty pieces before the first bar and after the last.
        EXPECT_EQ(camposDe(linhas, "C495").size(), 17);
    }
}

// The converted quantity and the unit amounts of C330 (and of C380, C430 and
// C480, which repeat its fields) keep the six decimals of the layout,
// whatever the mask the writer has for amounts.
TEST(EfdBlocoCConsumidor, RestitutionFieldsHaveTheLayoutsSixDecimals)
{
    for (const char *mascara : {"#0.00", "#0.0000", "#"}) {
        SCOPED_TRACE(mascara);
        Cenario e(kMarco2024, "SP", pfPerfilC);
        e.item0200("P100");
        // The mask must be set before writing. With "#0.00" or "#" a value such as 0.000001 would
        // be lost if these fields followed it.
        e.efd.setCurMascara(mascara);
        preencherConsumidor(e.c001(), kMarco2024.addDays(4));
        TRegistroC001 &a = *e.efd.Bloco_C()->GetRegistroC001();
        // Taken after the tree is filled, so the values set below replace those of the first C330
        // only; the second keeps its own.
        TRegistroC330 &c330 =
            *a.RegistroC300.Items(0)->RegistroC320.Items(0)->RegistroC321.Items(0)->RegistroC330.Items(0);
        c330.QUANT_CONV = 1.234567;
        c330.VL_UNIT_CONV = 12.345678;
        c330.VL_UNIT_ICMS_NA_OPERACAO_CONV = 0.000001;
        c330.VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV = 3.1;
        const QStringList linhas = e.escreverC();
        const QStringList campos = camposDe(linhas, "C330", 0);
        EXPECT_EQ(campos.value(3), "1,234567");
        // Fields 5 to 10 in layout order: the first, second and last were set above, the others
        // come from the filled tree. Zero is written out as 0,000000 here, not left empty.
        EXPECT_EQ(campos.mid(5, 6),
                  QStringList({"12,345678", "0,000001", "1,890000", "0,000000", "0,000000", "3,100000"}));
        EXPECT_EQ(campos.value(11), "0,750000");
        // The second C330 was not touched, so its quantity of 2 shows that whole numbers also get
        // six decimals.
        EXPECT_EQ(camposDe(linhas, "C330", 1).value(3), "2,000000");
        for (const char *reg : {"C380", "C430", "C480"}) {
            // Stops the test when the register has no line, before its fields are compared.
            ASSERT_FALSE(linhasDe(linhas, reg).isEmpty()) << reg;
            EXPECT_EQ(camposDe(linhas, reg).mid(3, 4),
                      QStringList({"2,000000", "UN", "10,500000", "0,000000"}))
                << reg;
            EXPECT_EQ(camposDe(linhas, reg).value(7), "1,890000") << reg;
        }
    }
}
