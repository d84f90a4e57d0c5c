// Blocks B (ISS of the Federal District) and G (CIAP): block B only for
// informants of the Federal District, its field forms and code tables; block
// G's line forms by layout version, its instalment ratio and the item check
// of G140 against 0200. Every block written is held against the layout table
// and its counters.
#include "efdcbg_teste.h"

#include <gtest/gtest.h>

using namespace efdteste;

namespace {

const QDate kMaio2024(2024, 5, 1);

} // namespace

TEST(EfdBlocoB, InformantOutsideTheFederalDistrictGetsTheBlockWithoutData)
{
    // The tree is filled as it is for the Federal District, so only the informant's "GO" can keep
    // its registers out of the file.
    Cenario e(kMaio2024, "GO");
    preencherB(e.b001(), kMaio2024);
    const QStringList linhas = e.escreverB();
    EXPECT_EQ(linhas, QStringList({"|B001|1|", "|B990|2|"}));
    // The opening register in the tree must agree with the 1 written in the B001 line.
    EXPECT_EQ(e.efd.Bloco_B()->GetRegistroB001()->IND_MOV, imSemDados);
    // Registers that stay in the tree unwritten must not be counted, or the counters would
    // disagree with the two lines above.
    for (const auto &[codigo, n] : e.efd.Bloco_B()->Contadores().Itens())
        EXPECT_EQ(n, 0) << codigo.toStdString();
}

TEST(EfdBlocoB, FederalDistrictBlockInLayoutOrder)
{
    Cenario e(kMaio2024, "DF");
    TRegistroB001 &b = e.b001();
    TRegistroB020 *nota = b.RegistroB020.New();
    nota->RegistroB025.New();
    nota->RegistroB025.New();
    b.RegistroB030.New()->RegistroB035.New();
    TRegistroB500 *soc = b.RegistroB500.New();
    soc->RegistroB510.New();
    soc->RegistroB510.New();
    const QStringList linhas = e.escreverB();
    // A parent is followed by its own children before the next register starts: B020 with its two
    // B025, B030 with its B035, B500 with its two B510.
    EXPECT_EQ(codigos(linhas),
              QStringList({"B001", "B020", "B025", "B025", "B030", "B035", "B500", "B510", "B510", "B990"}));
    // B990 counts itself too: nine lines from B001 to the last B510, plus its own, make 10.
    EXPECT_EQ(linhas.last(), "|B990|10|");
    const TBloco_B &bb = *e.efd.Bloco_B();
    EXPECT_EQ(bb.RegistroB020Count(), 1);
    EXPECT_EQ(bb.RegistroB025Count(), 2);
    EXPECT_EQ(bb.RegistroB030Count(), 1);
    EXPECT_EQ(bb.RegistroB035Count(), 1);
    EXPECT_EQ(bb.RegistroB500Count(), 1);
    EXPECT_EQ(bb.RegistroB510Count(), 2);
    // The documents and series leave the tree once written; the rest stays.
    EXPECT_EQ(bb.GetRegistroB001()->RegistroB020.Count(), 0);
    EXPECT_EQ(bb.GetRegistroB001()->RegistroB030.Count(), 0);
    EXPECT_EQ(bb.GetRegistroB001()->RegistroB500.Count(), 1);
}

TEST(EfdBlocoB, FieldFormsAndCodeTables)
{
    Cenario e(kMaio2024, "DF");
    preencherB(e.b001(), kMaio2024);
    const QStringList linhas = e.escreverB();
    const QStringList b350 = camposDe(linhas, "B350");
    // Splitting a line at its bars leaves an empty piece at each end, so size() - 2 is the number
    // of fields with the code counted, and the code is at index 1.
    EXPECT_EQ(b350.size() - 2, 11) << "B350 with its code";
    EXPECT_EQ(b350.value(1), "B350");
    EXPECT_EQ(b350.value(4), "00001234") << "CTA_COSIF";
    EXPECT_EQ(b350.value(6), "0007") << "COD_SERV";
    const QStringList b030 = camposDe(linhas, "B030");
    // Zero has two forms within one line: the cancelled quantity is written as 0,00, while a zero
    // amount leaves its field empty.
    EXPECT_EQ(b030.value(7), "0,00") << "QTD_CANC 0";
    EXPECT_EQ(b030.value(9), "") << "VL_ISNT_ISS 0";
    EXPECT_EQ(b030.value(8), "400,00") << "VL_CONT";
    const QStringList b460 = camposDe(linhas, "B460");
    // The enumerator's position is not the code of the layout: ordinal 3 must come out as 9, so a
    // plain cast to a number would write the wrong value.
    EXPECT_EQ(b460.value(2), "9") << "IND_DED ordinal 3";
    EXPECT_EQ(b460.value(5), "1") << "IND_PROC";
    EXPECT_EQ(b460.value(8), "2") << "IND_OBR";
    EXPECT_EQ(camposDe(linhas, "B440").value(2), "1") << "IND_OPER of an exit";
    EXPECT_EQ(camposDe(linhas, "B020").value(6), "00") << "COD_SIT";

    Cenario zeros(kMaio2024, "DF");
    // Only the first document number is set, so the four amounts keep the values of a new
    // register.
    TRegistroB030 *serie = zeros.b001().RegistroB030.New();
    serie->NUM_DOC_INI = "1";
    const QStringList b030Zeros = camposDe(zeros.escreverB(), "B030");
    // Fields 8 to 11 must be present and empty. A line cut short would make mid() return fewer
    // than four items and fail, which value() would hide.
    EXPECT_EQ(b030Zeros.mid(8, 4), QStringList(4, QString())) << "VL_CONT, VL_ISNT_ISS, VL_BC_ISS, VL_ISS";
}

TEST(EfdBlocoG, EmptyTreeIsOpeningAndClosing)
{
    Cenario e(kMaio2024);
    EXPECT_EQ(e.escreverG(), QStringList({"|G001|1|", "|G990|2|"}));
    Cenario vazio(kMaio2024);
    // Asking for the G001 register is enough to open the block with data: the indicator turns from
    // 1 to 0 although no child was added, and the total stays 2.
    vazio.g001();
    EXPECT_EQ(vazio.escreverG(), QStringList({"|G001|0|", "|G990|2|"}));
}

TEST(EfdBlocoG, LineFormsByLayoutVersion)
{
    // The g columns are field counts with the code included; linhasG126 is a number of lines, 0
    // where the version has no G126.
    const struct
    {
        TRADuVersaoLeiaute versao;
        int g110, g125, linhasG126, g130, g140;
    } casos[] = {
        {vlVersao003, 12, 11, 0, 8, 3},
        {vlVersao004, 10, 10, 1, 8, 3},
        {vlVersao013, 10, 10, 1, 8, 3},
        {vlVersao014, 10, 10, 1, 9, 9},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.versao);
        // The period is the same for all cases, so a difference in the lines can come only from
        // the layout version.
        Cenario e(QDate(2011, 1, 1), caso.versao);
        // The item is listed in 0200 so that the check of G140 adds no message and the error list
        // can be expected empty below.
        e.item0200("BEM01");
        preencherG(e.g001(), e.inicio);
        const QStringList linhas = e.escreverG();
        EXPECT_EQ(camposDe(linhas, "G110").size() - 2, caso.g110);
        EXPECT_EQ(camposDe(linhas, "G125").size() - 2, caso.g125);
        EXPECT_EQ(linhasDe(linhas, "G126").size(), caso.linhasG126);
        EXPECT_EQ(e.efd.Bloco_G()->RegistroG126Count(), caso.linhasG126);
        EXPECT_EQ(camposDe(linhas, "G130").size() - 2, caso.g130);
        EXPECT_EQ(camposDe(linhas, "G140").size() - 2, caso.g140);
        EXPECT_EQ(camposDe(linhas, "G125").value(4), "IM") << "TIPO_MOV";
        EXPECT_TRUE(e.erros.isEmpty()) << e.erros.join('\n').toStdString();
        EXPECT_EQ(e.efd.Bloco_G()->GetRegistroG001()->RegistroG110.Count(), 1) << "G110 stays in the tree";
    }
}

TEST(EfdBlocoG, VersionsWithoutCIAPFormsWriteAndCountNoSummaryNorMovement)
{
    for (const TRADuVersaoLeiaute versao : {vlVersao001, vlVersao002}) {
        SCOPED_TRACE(versao);
        Cenario e(QDate(2011, 1, 1), versao);
        e.item0200("BEM01");
        preencherG(e.g001(), e.inicio);
        const QStringList linhas = e.escreverG();
        // G125 hangs under G110, and neither has a line in these versions, yet G130 and G140 must
        // still be written.
        EXPECT_EQ(codigos(linhas), QStringList({"G001", "G130", "G140", "G990"}));
        EXPECT_EQ(e.efd.Bloco_G()->RegistroG110Count(), 0);
        EXPECT_EQ(e.efd.Bloco_G()->RegistroG125Count(), 0);
    }
}

TEST(EfdBlocoG, RatioWithEightDecimalsAndItemCheckAgainstTheItemList)
{
    Cenario e(kMaio2024);
    // The list holds another item only, so the BEM01 of the filled tree is not found.
    e.item0200("OUTRO");
    preencherG(e.g001(), kMaio2024);
    TRegistroG110 &r = *e.efd.Bloco_G()->GetRegistroG001()->RegistroG110.Items(0);
    r.IND_PER_SAI = 0.5;
    // Nine decimals go in and eight come out, rounded: 0.123456789 becomes 0,12345679, not
    // 0,12345678. The 0.5 above is filled up with zeros.
    r.RegistroG125.Items(0)->RegistroG126.Items(0)->IND_PER_SAI = 0.123456789;
    const QStringList linhas = e.escreverG();
    EXPECT_EQ(camposDe(linhas, "G110").value(8), "0,50000000");
    EXPECT_EQ(camposDe(linhas, "G126").value(8), "0,12345679");
    // The whole list is compared, so the missing item must be the only message; the G140 line is
    // written all the same.
    EXPECT_EQ(e.erros,
              QStringList({"(G-G140) ITENS: O código do item \"BEM01\" não existe no registro 0200!"}));
    EXPECT_EQ(linhasDe(linhas, "G140").size(), 1);
}
