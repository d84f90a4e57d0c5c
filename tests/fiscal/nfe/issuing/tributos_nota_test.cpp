// The approximate taxes of notes and SAT sales on the store's database with
// the fake IBPT API, reached through the save rules of the note and of the
// sale; the loaders of a note's rows, the IBGE code, the joined additional
// information and the value markers of a note's texts.
#include "ibpt_suporte.h"

#include "bibfiscal_marcadores.h"
#include "bibfiscal_tributos.h"
#include "entrypoints.h"
#include "raduibptax.h"
#include "testutil.h"

#include <QVariantMap>

using fiscaltest::IBPTTest;

namespace {

// The text for a base of 27: 6% gives 1.62 and 10% gives 2.70. It holds only for a note whose
// taxed items add up to 27, so a test with another base has to spell out its own text.
const QString kTextoNota =
    u("\r\nVocê pagou aproximadamente: R$ 1,62 (6%) de tributos federais, R$ 2,70 (10%) "
      "de tributos estaduais, Fonte: IBPT 22.1.B");

// Fixture for notes and SAT sales. Its helpers write rows straight into the database, save through
// the data module and read the stored columns back, so the expectations look at what was stored
// and not at what a dataset still holds in memory.
class TributosNotaTest : public IBPTTest
{
  protected:
    void SetUp() override
    {
        // The base set-up runs first because the statements below change rows that must already be
        // there.
        IBPTTest::SetUp();
        // The origin is set on every tax table first and then spoiled on table 3 alone. In the
        // other order this update would wipe out the invalid origin.
        exec(u("UPDATE NOTASALIQUOTAS SET NFA_NFE_ICMS_ORIGEM = '0'"));
        exec(u("UPDATE NOTASALIQUOTAS SET NFA_NFE_ICMS_ORIGEM = 'X' WHERE NFA_CODIGO = 3"));
        // Three products for three outcomes: 10 is taxed at 6% and 10%, 11 has a code for which
        // the API is not asked and no tax results, and 14 has a code the fake API answers with an
        // error.
        exec(u("UPDATE PRODUTOS SET PRO_NCM = '84713012' WHERE PRO_CODIGO = 10"));
        exec(u("UPDATE PRODUTOS SET PRO_NCM = '00' WHERE PRO_CODIGO = 11"));
        exec(u("UPDATE PRODUTOS SET PRO_NCM = '50000000' WHERE PRO_CODIGO = 14"));
        // The note starts with the text 'antigo', so a test can tell a text that was rewritten or
        // cleared from one that was never touched.
        exec(u("INSERT INTO NOTASFISCAIS (NTF_CODIGO, CON_CODIGO, NTF_MODELO, NTF_SERIE, "
               "NTF_CACULATRIBUTOSAPROX, "
               "NTF_INFADIC_IMPOSTO) VALUES (1, 2, '55', '1', 0, 'antigo')"));
    }
    // Each item starts with a tax of 7, a value that no calculation here yields. A 7 read back
    // therefore means the row was left alone, while a 0 means it was cleared.
    void item(int codigo, int produto, int aliquota, double qtde, double valor, double desconto, int nota = 1)
    {
        exec(u("INSERT INTO NOTASITENS (NTI_CODIGO, NTF_CODIGO, PRO_CODIGO, NFA_CODIGO, NTI_QTDE, NTI_VALOR, "
               "NTI_DESCONTO, NTI_IMPOSTOLEI12741) VALUES (%1, %2, %3, %4, %5, %6, %7, 7)")
                 .arg(codigo)
                 .arg(nota)
                 .arg(produto)
                 .arg(aliquota)
                 .arg(qtde)
                 .arg(valor)
                 .arg(desconto));
    }
    // Saves the note as its record window does; the after-post rule fills the taxes.
    void salvarNota(int calcula = 0)
    {
        // The dataset is opened again on each call, so the edit starts from the stored row. A
        // calcula of 0 asks for the calculation and 1 switches it off.
        dm->DataCase.OpenDataSetSQL(u("NTF"), u("WHERE NTF_CODIGO = 1"), 0);
        dm->NTF.Edit();
        dm->NTF.FieldByName(u("NTF_CACULATRIBUTOSAPROX")).setAsInteger(calcula);
        VXDBManager()->PostDataSet(&dm->NTF);
    }
    // Joins the stored taxes in item order. Formatting them as numbers drops trailing zeros, so
    // 3.20 reads as 3.2 and a cleared item as 0.
    QString itens()
    {
        QStringList r;
        fbtest::Database db(path);
        for (const QStringList &l : db.rows(
                 u("SELECT NTI_IMPOSTOLEI12741 FROM NOTASITENS WHERE NTF_CODIGO = 1 ORDER BY NTI_CODIGO")))
            r << QString::number(l[0].toDouble());
        return r.join(u(" "));
    }
    // COALESCE makes a null column read as an empty string, so null and empty cannot be told apart
    // here, and a null total converts to 0.
    QString nota(const char *campo)
    {
        return value(u("SELECT COALESCE(%1, '') FROM NOTASFISCAIS WHERE NTF_CODIGO = 1").arg(u(campo)));
    }
};

TEST_F(TributosNotaTest, ItensETotalDaNota)
{
    // 3 x (10 - 1) = 27: 6% federal and 10% state; two items of one NCM cost one query.
    item(1, 10, 1, 3, 10, 1);
    // A discount of 0 makes the base 1 x 20 = 20, so this item owes 16% of 20 = 3.2, beside 16% of
    // 27 = 4.32 for the first one.
    item(2, 10, 1, 1, 20, 0);
    salvarNota();
    EXPECT_EQ(itens(), u("4.32 3.2"));
    // The total is 4.32 + 3.2 = 7.52, and the text splits the same amount over the joint base of
    // 47: 2.82 federal and 4.70 state.
    EXPECT_EQ(nota("NTF_IMPOSTOLEI12741").toDouble(), 7.52);
    EXPECT_DOUBLE_EQ(IBPTEstado().Base, 47);
    EXPECT_EQ(
        nota("NTF_INFADIC_IMPOSTO"),
        u("\r\nVocê pagou aproximadamente: R$ 2,82 (6%) de tributos federais, R$ 4,70 (10%) de tributos "
          "estaduais, Fonte: IBPT 22.1.B"));
    EXPECT_EQ(ibpt->consultas(), 1);
    // The calculation has to lower its running mark and enable the item controls again when it
    // ends; a mark left up would outlive the save.
    EXPECT_FALSE(TributosIBPTEmCalculo());
    EXPECT_FALSE(dm->NTI.ControlsDisabled());
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("|")).toStdString();

    // Switched off: items, total and text cleared.
    salvarNota(1);
    EXPECT_EQ(itens(), u("0 0"));
    EXPECT_EQ(nota("NTF_IMPOSTOLEI12741").toDouble(), 0);
    EXPECT_EQ(nota("NTF_INFADIC_IMPOSTO"), QString());
    // The count is still 1 from the first save: clearing the taxes asks the API for nothing.
    EXPECT_EQ(ibpt->consultas(), 1);
}

TEST_F(TributosNotaTest, NotaSoDeServicosEOrigemInvalida)
{
    item(1, 11, 1, 2, 80, 0);
    salvarNota();
    EXPECT_EQ(itens(), u("0"));
    EXPECT_EQ(nota("NTF_IMPOSTOLEI12741").toDouble(), 0);
    // With nothing taxed, the sentence keeps its opening and its comma but has neither amounts nor
    // source. It is not left empty as it is when the calculation is switched off.
    EXPECT_EQ(nota("NTF_INFADIC_IMPOSTO"), u("\r\nVocê pagou aproximadamente:, "));
    EXPECT_EQ(ibpt->consultas(), 0);
    // A tax table whose origin is no number counts as origin 0 (national).
    exec(u("DELETE FROM NOTASITENS"));
    item(2, 10, 3, 3, 10, 1);
    salvarNota();
    EXPECT_DOUBLE_EQ(IBPTEstado().Base, 27); // 3 x (10 - 1)
    EXPECT_EQ(itens(), u("4.32"));
    EXPECT_EQ(nota("NTF_INFADIC_IMPOSTO"), kTextoNota);
}

TEST_F(TributosNotaTest, FalhaNoMeioDoPercursoDeixaTudoComoEstava)
{
    // A total of 14 matches no result of these items, so finding it again proves the note was not
    // written.
    exec(u("UPDATE NOTASFISCAIS SET NTF_IMPOSTOLEI12741 = 14 WHERE NTF_CODIGO = 1"));
    item(1, 10, 1, 3, 10, 1);
    item(2, 14, 1, 1, 25, 0); // its NCM makes the API answer 500
    // The failing item stands between two good ones, so the error comes after the first item has
    // had its turn. Its stored 7 shows that no partial result survives.
    item(3, 10, 1, 1, 10, 0);
    dm->DataCase.OpenDataSetSQL(u("NTF"), u("WHERE NTF_CODIGO = 1"), 0);
    QVariantMap v{{u("NTF_CODIGO"), 1}};
    EXPECT_THROW(entrypoints::RunCall(u("CarregaLeiImpostoNaNota"), v), ERADuHTTPError);
    EXPECT_EQ(itens(), u("7 7 7"));
    EXPECT_EQ(nota("NTF_IMPOSTOLEI12741").toDouble(), 14);
    EXPECT_EQ(nota("NTF_INFADIC_IMPOSTO"), u("antigo"));
    // The rates obtained for the first item's code are not kept either: the IBPT table ends as
    // empty as if no item had been looked up.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM IBPT")), u("0"));
    EXPECT_FALSE(TributosIBPTEmCalculo());
    EXPECT_FALSE(dm->NTI.ControlsDisabled());
    // The list shows what is stored.
    dm->NTI.First();
    EXPECT_DOUBLE_EQ(dm->NTI.FieldByName(u("NTI_IMPOSTOLEI12741")).AsFloat(), 7);

    // The same through the save of the note: the save fails whole.
    EXPECT_THROW(salvarNota(), ERADuHTTPError);
    EXPECT_EQ(itens(), u("7 7 7"));
    EXPECT_EQ(nota("NTF_INFADIC_IMPOSTO"), u("antigo"));
    EXPECT_FALSE(TributosIBPTEmCalculo());
}

TEST_F(TributosNotaTest, VendaSAT)
{
    exec(u("INSERT INTO SAT (SAT_CODIGO, CON_CODIGO, SAT_INTER_IMPOSTONOTA) VALUES (1, 2, 'antigo')"));
    // (2 x 10 - 1) + 1 = 20
    exec(u("INSERT INTO SATPRODUTOS (SAP_CODIGO, SAT_CODIGO, PRO_CODIGO, NFA_CODIGO, SAP_NITEM, SAP_QCOM, "
           "SAP_VUNCOM, SAP_VDESC, SAP_VOUTRO, SAP_VITEM12741) VALUES (1, 1, 10, 1, 1, 2, 10, 1, 1, 9)"));
    // The service line is worth 50 but gets no tax and stays out of the total. Both lines start at
    // 9, so a 0 shows a real write.
    exec(u("INSERT INTO SATPRODUTOS (SAP_CODIGO, SAT_CODIGO, PRO_CODIGO, NFA_CODIGO, SAP_NITEM, SAP_QCOM, "
           "SAP_VUNCOM, SAP_VDESC, SAP_VOUTRO, SAP_VITEM12741) VALUES (2, 1, 11, 1, 2, 1, 50, 0, 0, 9)"));
    // The mode comes from the configuration and not from the sale. The base of 20 gives 1.20 +
    // 2.00 = 3.20, and the calculating case runs first so that the next one has values to clear.
    const struct
    {
        const char *modo;
        const char *itens;
        double total;
        const char *texto;
    } casos[] = {
        {"itemSim", "3.2 0", 3.2,
         "\r\nVocê pagou aproximadamente: R$ 1,20 (6%) de tributos federais, R$ 2,00 (10%) de tributos "
         "estaduais, Fonte: IBPT 22.1.B"},
        {"itemNao", "0 0", 0, ""},
        {"", "0 0", 0, ""},
    };
    for (const auto &c : casos) {
        exec(u("UPDATE CONFIGURA SET CFG_CFE_IMPOSTOSAT = '%1'").arg(u(c.modo)));
        // The mode was changed by a statement that bypasses the dataset, so CFG is closed to keep
        // the save rule from using the previous case's row.
        dm->CFG.Close();
        dm->DataCase.OpenDataSetSQL(u("SAT"), u("WHERE SAT_CODIGO = 1"), 0);
        dm->SAT.Edit();
        VXDBManager()->PostDataSet(&dm->SAT);
        QStringList valores;
        fbtest::Database db(path);
        for (const QStringList &l : db.rows(u("SELECT SAP_VITEM12741 FROM SATPRODUTOS ORDER BY SAP_CODIGO")))
            valores << QString::number(l[0].toDouble());
        EXPECT_EQ(valores.join(u(" ")), u(c.itens)) << c.modo;
        EXPECT_EQ(value(u("SELECT SAT_VCFELEI12741 FROM SAT")).toDouble(), c.total) << c.modo;
        EXPECT_EQ(value(u("SELECT COALESCE(SAT_INTER_IMPOSTONOTA, '') FROM SAT")), u(c.texto)) << c.modo;
    }
    EXPECT_FALSE(TributosIBPTEmCalculo());
}

TEST_F(TributosNotaTest, CarregadoresDaNota)
{
    // The item uses tax table 2, which lets the check on NFA show that the loader followed the
    // item's key.
    item(4, 10, 2, 1, 10, 0);
    exec(u("UPDATE NOTASITENS SET PRC_UUID = 'X''1' WHERE NTI_CODIGO = 4"));
    exec(u("INSERT INTO PRODUTOSCOD (PRC_UUID, PRO_CODIGO) VALUES ('X''1', 10)"));
    exec(u("INSERT INTO NOTASREF (NRE_CODIGO, NTF_CODIGO) VALUES (6, 1)"));
    dm->DataCase.OpenDataSetSQL(u("NTF"), u("WHERE NTF_CODIGO = 1"), 0);
    // The items are loaded before the product and the tax table, because those two are looked up
    // by the keys of the current item.
    LoadItensNF();
    LoadCliente();
    LoadProduto(); // a quote inside the key reaches the query as a value
    LoadImposto();
    LoadRef();
    EXPECT_EQ(dm->NTI.FieldByName(u("NTI_CODIGO")).AsInteger(), 4);
    EXPECT_EQ(dm->CON.FieldByName(u("CON_CODIGO")).AsInteger(), 2);
    EXPECT_EQ(dm->PRC.FieldByName(u("PRC_UUID")).AsString(), u("X'1"));
    EXPECT_EQ(dm->NFA.FieldByName(u("NFA_CODIGO")).AsInteger(), 2);
    EXPECT_EQ(dm->NRE.FieldByName(u("NRE_CODIGO")).AsInteger(), 6);
    // Loading by code ignores the current item: NFA moves to table 3 although the item still
    // points to 2.
    CarregaImpostoCodigo(3);
    EXPECT_EQ(dm->NFA.FieldByName(u("NFA_CODIGO")).AsInteger(), 3);
}

TEST_F(TributosNotaTest, CodigoIBGE)
{
    EXPECT_EQ(GetCodIBGE(u("Curitiba"), u("PR"), u("Cidade do destinatário inválida")), 4106902);
    // The exception is caught by hand because its message matters: the caller's text comes first,
    // then the city and the state as they were given, each after a carriage return.
    try {
        GetCodIBGE(u("CURITYBA"), u("PR"), u("Cidade do destinatário inválida"));
        FAIL() << "a misspelled city must raise";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), u("Cidade do destinatário inválida\rCIDADE: CURITYBA\rUF: PR"));
    }
}

TEST_F(TributosNotaTest, InformacoesAdicionaisJuntas)
{
    // Each part is trimmed, line breaks included, empty parts are skipped and the rest are joined
    // with a full stop and a blank. So " Auto ", "" and "\r\nTrib aprox" become "Auto. Trib
    // aprox".
    const struct
    {
        const char *automatica, *manual, *imposto, *esperado;
    } casos[] = {
        {"", " So o manual ", "", "So o manual"},
        {" Auto ", "Manual", "Trib aprox", "Auto. Manual. Trib aprox"},
        {"Auto", "", "\r\nTrib aprox", "Auto. Trib aprox"},
        {"", "", "", ""},
    };
    for (const auto &c : casos) {
        exec(u("UPDATE NOTASFISCAIS SET NTF_INFADIC_AUTO = '%1', NTF_INFADIC_MANUAL = '%2', "
               "NTF_INFADIC_IMPOSTO = "
               "'%3'")
                 .arg(u(c.automatica), u(c.manual), u(c.imposto)));
        dm->DataCase.OpenDataSetSQL(u("NTF"), u("WHERE NTF_CODIGO = 1"), 0);
        // The variable starts with a text so that the all-empty case shows it being replaced and
        // not merely left alone.
        QString texto = u("anterior");
        GetInfAdicionais(texto);
        EXPECT_EQ(texto, u(c.esperado)) << c.manual;
    }
}

TEST_F(TributosNotaTest, MarcadoresDeValores)
{
    item(1, 10, 1, 1, 10, 0);
    item(2, 10, 1, 1, 10, 0);
    // The credit marker adds up the items, 1.5 + 2.25 = 3.75. The percentage marker gives the 2.5
    // of the second item, neither the sum of the rates (3.75) nor their average (1.875).
    exec(u("UPDATE NOTASITENS SET NTI_CREDSIMPLES_VALOR = 1.5, NTI_CREDSIMPLES_ALIQUOTA = 1.25 WHERE "
           "NTI_CODIGO = 1"));
    exec(u("UPDATE NOTASITENS SET NTI_CREDSIMPLES_VALOR = 2.25, NTI_CREDSIMPLES_ALIQUOTA = 2.5 WHERE "
           "NTI_CODIGO = 2"));
    exec(u("UPDATE NOTASFISCAIS SET NTF_BASEICMS = 100, NTF_BASEICMSSUB = 1234.56, NTF_VALORICMS = 18, "
           "NTF_VALORICMSSUB = 2.5, NTF_PRODUTOS = 300, NTF_SEGURO = 1, NTF_FRETE = 15.9, NTF_DESPESAS = 2, "
           "NTF_IPI = 3, NTF_TOTAL = 321.9, NTF_VICMSUFDEST = 4, NTF_VICMSUFREMET = 5, NTF_VFCPUFDEST = 6 "
           "WHERE NTF_CODIGO = 1"));
    dm->DataCase.OpenDataSetSQL(u("NTF"), u("WHERE NTF_CODIGO = 1"), 0);
    // Markers match only in capitals and with the closing bracket; other text passes through
    // unchanged. A marker that appears twice is replaced both times.
    const struct
    {
        const char *texto, *esperado;
    } casos[] = {
        {"[CREDICMSSIMPLES]", "R$ 3,75"},
        {"[CREDICMSSIMPLESPER]", "2,5%"},
        {"Crédito de [CREDICMSSIMPLES] ([CREDICMSSIMPLESPER])", "Crédito de R$ 3,75 (2,5%)"},
        {"[BASEICMS]|[BASEICMSSUB]|[VALORICMS]|[VALORICMSSUB]", "R$ 100,00|R$ 1.234,56|R$ 18,00|R$ 2,50"},
        {"[TOTALPRODUTOS]|[SEGURO]|[FRETE]|[DESPESAS]|[IPI]", "R$ 300,00|R$ 1,00|R$ 15,90|R$ 2,00|R$ 3,00"},
        {"[TOTAL]|[ICMSUFDEST]|[ICMSUFREMET]|[ICMSFCPUFDEST]", "R$ 321,90|R$ 4,00|R$ 5,00|R$ 6,00"},
        {"[TOTAL] e de novo [TOTAL]", "R$ 321,90 e de novo R$ 321,90"},
        {"[total] [Frete] [TOTAL", "[total] [Frete] [TOTAL"},
        {"sem marcadores", "sem marcadores"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ReplaceNFFlags(u(c.texto)), u(c.esperado)) << c.texto;

    // No Simples credit on the items: currency zero and 0%.
    exec(u("UPDATE NOTASITENS SET NTI_CREDSIMPLES_VALOR = NULL, NTI_CREDSIMPLES_ALIQUOTA = NULL"));
    EXPECT_EQ(ReplaceNFFlags(u("[CREDICMSSIMPLES] [CREDICMSSIMPLESPER]")), u("R$ 0,00 0%"));

    // Saving the note replaces them in both texts, once for good.
    exec(u("UPDATE CONFIGURA SET CFG_NFE_IMPOSTONOTA = 'itemNao'"));
    dm->NTF.Edit();
    // The calculation is switched off for this save, so the marker replacement can be checked
    // without any tax lookup.
    dm->NTF.FieldByName(u("NTF_CACULATRIBUTOSAPROX")).setAsInteger(1);
    dm->NTF.FieldByName(u("NTF_INFADIC_AUTO")).setAsString(u("Base [BASEICMS]"));
    dm->NTF.FieldByName(u("NTF_INFADIC_MANUAL")).setAsString(u("Total [TOTAL]"));
    VXDBManager()->PostDataSet(&dm->NTF);
    EXPECT_EQ(nota("NTF_INFADIC_AUTO"), u("Base R$ 100,00"));
    EXPECT_EQ(nota("NTF_INFADIC_MANUAL"), u("Total R$ 321,90"));
}

} // namespace
