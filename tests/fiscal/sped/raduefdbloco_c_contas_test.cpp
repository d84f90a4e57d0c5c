// Block C's supply bills and CF-e (C500 to C897): the bill's model and
// consumption-class checks, its forms by layout version and the conversions
// that end the file, a cancelled coupon, the coupon item with its single
// restitution line, and the observations that exist from version 017. Every
// block written is held against the layout table and its counters.
#include "efdarquivo_teste.h"
#include "efdcbg_teste.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace efdteste;

namespace {

// First day of the period used by the cases that don't name a year or layout version themselves.
// It also serves as a coupon date, which is why the text 01032024 turns up in the C800 line.
const QDate kMarco2024(2024, 3, 1);

// Adds one more C500 to the opening register at every call, filling in nothing but model,
// consumption class and number. The other fields keep their defaults, and some tests rely on that:
// a tension group left at 0, for instance, is expected as an empty field.
TRegistroC500 *conta(Cenario &e, const QString &modelo, const QString &classe)
{
    TRegistroC500 *r = e.c001().RegistroC500.New();
    r->COD_MOD = modelo;
    r->COD_CONS = classe;
    // Kept shorter than the field on purpose: BillFieldsByLayoutVersion expects it filled with
    // zeros to nine digits, 000000077.
    r->NUM_DOC = "77";
    return r;
}

} // namespace

// Classes are judged by model. 08 is accepted for 06 and 28 but reported for 29, which takes its
// values from another table, where 80 passes. 09 is reported for 06. Model 21 gets the model
// message alone, and 66 with class 01 gets none.
TEST(EfdBlocoCContas, BillModelAndConsumptionClassChecks)
{
    const QString modelo =
        QStringLiteral("Registro C500 : O código do modelo \"%1\" não está na lista de valores "
                       "válidos \"[06, 28, 29, 66]\" !");
    const QString classe = QStringLiteral(
        "Registro C500 : Se o modelo for 06 (energia elétrica) ou 28 (gás canalizado), os valores válidos "
        "são "
        "\"[01, 02, 03, 04, 05, 06, 07, 08]\". Se o modelo for 29 (água canalizada), o valor deve constar da "
        "Tabela 4.4.2 do Ato COTEPE/ICMS nº 09, de 18 de abril de 2008. !");
    const struct
    {
        QString modelo, classe;
        QStringList mensagens;
    } casos[] = {
        {"21", "01", {modelo.arg("21")}}, {"29", "08", {classe}}, {"29", "80", {}},
        {"06", "09", {classe}},           {"66", "01", {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE((caso.modelo + " " + caso.classe).toStdString());
        Cenario e(kMarco2024);
        conta(e, caso.modelo, caso.classe);
        conta(e, caso.modelo, caso.classe);
        const QStringList linhas = e.escreverC();
        // The case's messages are expected twice because the same bill was added twice. For a case
        // with an empty list this stays empty, so the comparison also proves that nothing was
        // reported.
        QStringList duasVezes = caso.mensagens;
        duasVezes << caso.mensagens;
        EXPECT_EQ(e.erros, duasVezes) << "each bill is checked";
        // A check reports but does not hold the bill back: both lines are there even for model 21.
        EXPECT_EQ(linhasDe(linhas, "C500").size(), 2);
    }
}

// The date is the same for all cases and the version is passed separately, so a difference in
// field count can come from the version alone. Splitting a line at its bars leaves an empty piece
// at both ends, hence size() - 2 for the count and value(n) for field n.
TEST(EfdBlocoCContas, BillFieldsByLayoutVersion)
{
    const struct
    {
        TRADuVersaoLeiaute versao;
        int campos;
    } casos[] = {{vlVersao013, 27}, {vlVersao014, 33}, {vlVersao016, 40}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.versao);
        Cenario e(QDate(2019, 1, 1), caso.versao);
        TRegistroC500 *r = conta(e, "66", "01");
        r->IND_OPER = ioSaida;
        r->IND_DEST = idaNaoContribuinte;
        r->FIN_DOCe = fedSubstituicao;
        r->ENER_INJET = 1.5;
        r->COD_GRUPO_TENSAO = 3;
        // Second bill, read with index 1. It has the same purpose as the first but model 06 and no
        // tension group, so the two lines together show which blanks come from the model and which
        // from a value of 0.
        TRegistroC500 *vazio = conta(e, "06", "01");
        vazio->FIN_DOCe = fedSubstituicao;
        const QStringList linhas = e.escreverC();
        const QStringList campos = camposDe(linhas, "C500");
        EXPECT_EQ(campos.size() - 2, caso.campos);
        EXPECT_EQ(campos.value(10), "000000077") << "NUM_DOC";
        EXPECT_EQ(campos.value(27), "03") << "COD_GRUPO_TENSAO";
        EXPECT_EQ(camposDe(linhas, "C500", 1).value(27), "") << "group 0";
        EXPECT_EQ(campos.value(26), "") << "TP_LIGACAO 0";
        // The 27 fields of version 013 stop short of positions 29 and 31. Without this condition
        // value(29) would return an empty string there and the comparison with "2" would fail.
        if (caso.versao >= vlVersao014) {
            EXPECT_EQ(campos.value(29), "") << "FIN_DOCe of model 66";
            EXPECT_EQ(camposDe(linhas, "C500", 1).value(29), "2") << "FIN_DOCe";
            EXPECT_EQ(campos.value(31), "9") << "IND_DEST of an exit";
        }
        if (caso.versao >= vlVersao016) {
            EXPECT_EQ(campos.value(39), "1,50") << "ENER_INJET";
        }
    }
}

// The number 5, cast to the enumeration, has no code in the conversion table. On an entry the
// field is left empty and the value goes unnoticed; on an exit the value has to be converted, and
// that raises.
TEST(EfdBlocoCContas, RecipientOutsideItsTableRaisesForExitsOnly)
{
    {
        Cenario e(kMarco2024);
        TRegistroC500 *r = conta(e, "06", "01");
        r->IND_OPER = ioEntrada;
        r->IND_DEST = static_cast<TRADuIndicadorDestinatarioAcessante>(5);
        EXPECT_EQ(camposDe(e.escreverC(), "C500").value(31), "");
    }
    {
        Cenario e(kMarco2024);
        TRegistroC500 *r = conta(e, "06", "01");
        r->IND_OPER = ioSaida;
        r->IND_DEST = static_cast<TRADuIndicadorDestinatarioAcessante>(5);
        try {
            // Calls the block's writer directly, because the exception is the result here and no
            // lines are read back. ADD_FAILURE below is reached just when nothing was raised,
            // since a throw leaves the try at this call.
            e.efd.Bloco_C()->WriteRegistroC001();
            ADD_FAILURE() << "no exception";
        } catch (const ERADuSPEDFiscalException &ex) {
            EXPECT_EQ(ex.message(), "TRADuIndicadorDestinatarioAcessante com valor inválido.");
        }
    }
}

TEST(EfdBlocoCContas, ConversionOutsideItsTableEndsTheFileAndLeavesNoFile)
{
    // The purpose is worked out also under a version whose line has no field
    // for it (2019 files claim 013).
    for (const int ano : {2019, 2024}) {
        SCOPED_TRACE(ano);
        efdteste::ArquivoEFD arquivo(ano, 5, "SP");
        TRegistroC001 &a = *arquivo.efd.Bloco_C()->GetRegistroC001();
        a.IND_MOV = imComDados;
        TRegistroC500 *r = a.RegistroC500.New();
        r->COD_MOD = "06";
        r->COD_CONS = "01";
        // 4 lies outside the purpose table. The model is 06, one whose purpose is written where
        // the layout has the field, and model and class are both valid, so the conversion is what
        // stops the generation.
        r->FIN_DOCe = static_cast<TRADuFinalidadeEmissaoDocumentoEletronico>(4);
        try {
            arquivo.efd.GerarArquivoTXT();
            ADD_FAILURE() << "no exception";
        } catch (const ERADuSPEDFiscalException &ex) {
            EXPECT_EQ(ex.message(), "TRADuFinalidadeEmissaoDocumentoEletronico com valor inválido.");
        }
        // Hidden files are listed as well, so a partial or temporary file left in the folder under
        // a hidden name would also fail the test.
        EXPECT_TRUE(QDir(arquivo.pasta->path())
                        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
        EXPECT_EQ(arquivo.efd.Bloco_C()->RegistroC500Count(), 0) << "the block is reset";
    }
}

// Three coupons, read back by index: 0 cancelled with amounts, 1 regular, 2 cancelled without a
// date. In the cancelled one PIS and COFINS are dropped although they hold 1.5 and 6.9, amounts of
// zero become empty, and VL_MERC of 20 is still written.
TEST(EfdBlocoCContas, CancelledCouponKeepsNoAmounts)
{
    Cenario e(kMarco2024);
    TRegistroC001 &a = e.c001();
    TRegistroC800 *cancelado = a.RegistroC800.New();
    cancelado->COD_MOD = "59";
    cancelado->COD_SIT = sdCancelado;
    cancelado->NUM_CFE = "12";
    cancelado->DT_DOC = kMarco2024;
    cancelado->VL_PIS = 1.5;
    cancelado->VL_COFINS = 6.9;
    cancelado->VL_MERC = moeda(20);
    TRegistroC800 *regular = a.RegistroC800.New();
    regular->COD_MOD = "59";
    regular->NUM_CFE = "13";
    // Set to zero explicitly, while VL_COFINS is left alone. The pair shows that a value never
    // given differs from a given zero: the line has 0,00 for the first and an empty field for the
    // second.
    regular->VL_PIS = 0.0;
    TRegistroC800 *semData = a.RegistroC800.New();
    semData->COD_MOD = "59";
    semData->COD_SIT = sdCancelado;
    const QStringList linhas = e.escreverC();
    const QStringList c = camposDe(linhas, "C800", 0);
    EXPECT_EQ(c.value(3), "02");
    EXPECT_EQ(c.value(4), "000012");
    EXPECT_EQ(c.value(5), "01032024") << "a cancelled coupon keeps its date";
    EXPECT_EQ(c.value(6), "") << "VL_CFE 0";
    EXPECT_EQ(c.value(7), "") << "VL_PIS unset";
    EXPECT_EQ(c.value(8), "") << "VL_COFINS unset";
    EXPECT_EQ(c.value(13), "20,00") << "a non-zero amount stays";
    const QStringList r = camposDe(linhas, "C800", 1);
    EXPECT_EQ(r.value(6), "0,00") << "VL_CFE 0 of a regular coupon";
    EXPECT_EQ(r.value(7), "0,00") << "VL_PIS set to 0";
    EXPECT_EQ(r.value(8), "") << "VL_COFINS never set";
    EXPECT_EQ(r.value(5), "30121899") << "a regular coupon without a date has the zero date";
    EXPECT_EQ(camposDe(linhas, "C800", 2).value(5), "") << "a cancelled one without a date, none";
}

TEST(EfdBlocoCContas, CouponItemIsAlwaysFollowedByItsRestitutionLine)
{
    Cenario e(kMarco2024);
    TRegistroC800 *cfe = e.c001().RegistroC800.New();
    cfe->COD_MOD = "59";
    for (int n = 1; n <= 2; ++n) {
        TRegistroC810 *i = cfe->RegistroC810.New();
        i->NUM_ITEM = QString::number(n);
        i->QTD = 1;
    }
    // C815 is a plain member of the item, not a list with New(), so there is one per C810 whether
    // or not it was filled. The first item leaves it untouched and its line is still expected.
    cfe->RegistroC810.Items(1)->RegistroC815.VL_UNIT_ICMS_OP_CONV = 1.25;
    const QStringList linhas = e.escreverC();
    EXPECT_EQ(codigos(linhas), QStringList({"C001", "C800", "C810", "C815", "C810", "C815", "C990"}));
    // The quantity goes through the default mask, as the amounts do.
    EXPECT_EQ(camposDe(linhas, "C810").value(4), "1,00");
    EXPECT_EQ(camposDe(linhas, "C815").mid(6, 9), QStringList(9, QString())) << "optional values unset";
    // Unit values have six decimals of their own: 1.25 becomes 1,250000, while the quantity 1
    // above is written as 1,00.
    EXPECT_EQ(camposDe(linhas, "C815", 1).value(7), "1,250000");
    EXPECT_EQ(e.efd.Bloco_C()->RegistroC810Count(), 2);
    // C001, C800, two C810, two C815 and the closing C990, which counts itself: 7.
    EXPECT_EQ(e.efd.Bloco_C()->GetRegistroC990()->QTD_LIN_C, 7);
}

// The two branches cover both places where observations hang: C855 with C857 under a C800, and
// C895 with C897 under a C860. The registers are filled in under 016 too, so their absence there
// is the writer's decision, and the counters must stay at 0 with them.
TEST(EfdBlocoCContas, CouponObservationsExistFromVersion017)
{
    const struct
    {
        TRADuVersaoLeiaute versao;
        int linhas;
    } casos[] = {{vlVersao016, 0}, {vlVersao017, 1}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.versao);
        Cenario e(QDate(2023, 1, 1), caso.versao);
        TRegistroC001 &a = e.c001();
        TRegistroC855 *o = a.RegistroC800.New()->RegistroC855.New();
        o->COD_OBS = "O1";
        o->RegistroC857.New()->COD_AJ = "SP1";
        TRegistroC895 *s = a.RegistroC860.New()->RegistroC895.New();
        s->COD_OBS = "O2";
        s->RegistroC897.New()->COD_AJ = "SP2";
        const QStringList linhas = e.escreverC();
        for (const char *reg : {"C855", "C857", "C895", "C897"})
            EXPECT_EQ(linhasDe(linhas, reg).size(), caso.linhas) << reg;
        EXPECT_EQ(e.efd.Bloco_C()->RegistroC855Count(), caso.linhas);
        EXPECT_EQ(e.efd.Bloco_C()->RegistroC897Count(), caso.linhas);
    }
}

TEST(EfdBlocoCContas, SupplyProfileChecksAndTheBillItemHooks)
{
    // Inside this test the name conta stands for this text and hides the helper function, which
    // can't be called here. The first placeholder takes the register and the second the profile;
    // passing both to one arg() call fills them together.
    const QString conta = QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada nem "
                                         "saída, no %2 , conforme ATO COTEPE 09/08");
    const struct
    {
        TRADuPerfil perfil;
        QStringList mensagens;
    } casos[] = {
        {pfPerfilA,
         {conta.arg("C600", "PerfilA"), conta.arg("C601", "PerfilA"), conta.arg("C610", "PerfilA"),
          conta.arg("C690", "PerfilA")}},
        {pfPerfilB, {conta.arg("C510", "PerfilB")}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.perfil);
        Cenario e(kMarco2024, "SP", caso.perfil);
        preencherContas(e.c001(), kMarco2024);
        QStringList ordem;
        TEventsBloco_C &ev = *e.efd.EventsBloco_C();
        // Notes how many messages exist at the moment the hook runs. Under profile B that is 1,
        // the message on C510; under profile A it is 0, because the four messages on C600 to C690
        // come later.
        ev.setOnBeforeWriteRegistroC510(
            [&](QString &) { ordem << "antes:" + QString::number(e.erros.size()); });
        ev.setOnWriteRegistroC510([&](QString &) { ordem << "linha"; });
        ev.setOnAfterWriteRegistroC510([&](QString &) { ordem << "depois"; });
        e.escreverC();
        EXPECT_EQ(e.erros, caso.mensagens);
        // The profile check of C510 is reported before the Before hook runs.
        EXPECT_EQ(ordem, QStringList({"antes:" + QString::number(caso.perfil == pfPerfilB ? 1 : 0), "linha",
                                      "depois"}));
    }
}
