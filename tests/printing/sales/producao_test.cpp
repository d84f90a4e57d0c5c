// The production order and labels, the sale's cost analysis and the employee
// voucher on the store database: golden text receipts, sheets and labels
// read back from their PDF, bar codes read by an outside reader.
#include "bibglobal.h"
#include "imprimirproducao.h"
#include "imprimirvale.h"
#include "imprimirvendacusto.h"
#include "platform/report/output.h"
#include "producao_fixture.h"
#include "roteamento.h"
#include "testutil.h"

#include <QImage>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using documentosteste::sim;

class ProducaoTest : public producaoteste::ProducaoTeste
{
  protected:
    // The bar codes of the last sheet's first page, as zbarimg reads them.
    QString barrasFolha()
    {
        // Needs a sheet already printed, so callers check the size of folhas first. The page is
        // enlarged three times to keep narrow bars readable, and goes through a file because
        // zbarimg is a separate program. With --raw it writes the bare contents of each code,
        // without the type in front.
        const QString png = loja->caminho(QStringLiteral("etiquetas.png"));
        vxreport::pageImage(folhas.back().pages.front(), 3.0).save(png);
        return testutil::runOutput(QStringLiteral("zbarimg"),
                                   {QStringLiteral("-q"), QStringLiteral("--raw"), png});
    }
};

TEST_F(ProducaoTest, GoldenTextReceipts)
{
    // The receipts run one after another on the same store, so one that left data changed or a
    // dataset open could upset those after it.
    for (const vendasteste::ReciboVenda &r : producaoteste::recibosProducao()) {
        const QByteArray esperado =
            testutil::readFile(testutil::fixture(QStringLiteral("printing/producao/") + r.arquivo));
        const QByteArray obtido = r.imprime(*loja);
        // An empty golden text means the fixture could not be read; the test stops there rather
        // than compare against nothing.
        ASSERT_FALSE(esperado.isEmpty()) << r.arquivo.toStdString();
        EXPECT_EQ(obtido, esperado) << r.arquivo.toStdString() << "\n" << obtido.toStdString();
        // Two sectors, two headings.
        if (r.arquivo.startsWith(QLatin1String("ordem"))) {
            // Counts headings in the output itself, so a golden file saved with the wrong grouping
            // would still fail.
            EXPECT_EQ(obtido.count("Setor: "), 2) << r.arquivo.toStdString();
        }
    }
    // The receipts print straight away; a dialog opened on the way would be counted here.
    EXPECT_EQ(perguntas(), 0);
}

TEST_F(ProducaoTest, ProductionSheetGroupsBySectorAndHalfSheet)
{
    // Answers the print dialog with yes and picks the named format. The later answer with the same
    // title takes over for the second print.
    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("FOLHA A4")));
    ImprimirVendaProd(950, true);
    ASSERT_EQ(folhas.size(), 1u);
    const QString t = textoFolha();
    for (const char *s : {"ORDEM DE PRODUÇÃO", "SETOR: MONTAGEM", "SETOR: PINTURA", "CABO MONTADO",
                          "PAINEL DE VIDRO", "MARIA CLIENTE - Venda nº: 000950", "obs.:", "COR AZUL"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // The order lists what has to be made, so the mouse must not come through.
    EXPECT_FALSE(t.contains(QStringLiteral("MOUSE"))) << t.toStdString();
    // Copied now, because the next print adds another sheet and back() will then mean that one.
    const QSizeF a4 = folhas.back().pages.front().size;
    // The routine opened these itself and must leave them closed.
    EXPECT_FALSE(DMQuery->QPRDORD.Active());
    EXPECT_FALSE(loja->dm->VEN.Active());

    respostas->add(QStringLiteral("Impressão"), sim(QStringLiteral("MEIA FOLHA")));
    ImprimirVendaProd(950, true);
    ASSERT_EQ(folhas.size(), 2u);
    const QSizeF meia = folhas.back().pages.front().size;
    // Half a sheet is 210 wide and 140 high, a ratio of about 0,667. Comparing ratios keeps the
    // check free of the unit that page sizes are stored in.
    EXPECT_NEAR(meia.height() / meia.width(), 140.0 / 210.0, 0.01);
    EXPECT_GT(a4.height(), meia.height());
}

// Three ways to print nothing. Setting 2 silences the call that does not force the question, while
// sale 0 and sale 901 stop although the second argument forces it.
TEST_F(ProducaoTest, ProductionOrderRoutingAndNothingToMake)
{
    loja->ini(QStringLiteral("[RELATORIOS]\nORDEM_PRODUCAO=2\n"));
    ImprimirVendaProd(950, false);
    ImprimirVendaProd(0, true);
    // Sale 901 has nothing to make: no question even when forced.
    ImprimirVendaProd(901, true);
    EXPECT_EQ(perguntas(), 0);
    EXPECT_TRUE(folhas.empty());
    EXPECT_FALSE(DMQuery->QPRDORD.Active());
}

TEST_F(ProducaoTest, ProductionLabelsReadBack)
{
    modeloEtiqueta();
    respostas->add(QStringLiteral("Impressão"), 1);
    // Not routed by default, and nothing of a sale without own-made items.
    ImprimirVendaProdEtiq(950, false);
    ImprimirVendaProdEtiq(901, true);
    EXPECT_TRUE(folhas.empty());
    EXPECT_EQ(perguntas(), 0);
    // The calls that print nothing must also leave the items closed.
    EXPECT_FALSE(loja->dm->VEI.Active());

    ImprimirVendaProdEtiq(950, true);
    ASSERT_EQ(folhas.size(), 1u);
    const QString t = textoFolha();
    // Both own-made products of the sale have to be on the sheet, each with its code and total,
    // next to the sale's date, time, number and customer.
    for (const char *s : {"DATA:", "05/03/2026", "HORA:", "11:20:00", "VENDA:", "0000950", "CLIENTE:",
                          "MARIA CLIENTE", "CÓDIGO:", "7892012", "7892015", "PRODUTO:", "CABO MONTADO",
                          "PAINEL DE VIDRO", "QTDE:", "TOTAL:", "R$ 30,00", "R$ 50,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("MOUSE"))) << t.toStdString();
    EXPECT_FALSE(loja->dm->VEI.Active());
    EXPECT_FALSE(loja->dm->VEN.Active());
}

TEST_F(ProducaoTest, GlassShopLabelsWithMeasuresAndBarCode)
{
    // Without the reader the bar code checks would fail for a reason that has nothing to do with
    // the labels.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    // Set before printing, since this global selects the labels with measures and finishing
    // expected below.
    SistemaIdentificacao = QStringLiteral("VELTRISA");
    modeloEtiqueta();
    respostas->add(QStringLiteral("Impressão"), 1);
    struct Caso
    {
        // The value for CFG_VENDA_BARCODEETIQ, paired with the text the bar code must then hold:
        // with 2 it is the code of the sale, 960.
        int configuracao;
        const char *barras;
    };
    for (const Caso c : {Caso{0, "15"}, Caso{2, "960"}}) {
        loja->exec(QStringLiteral("UPDATE CONFIGURA SET CFG_VENDA_BARCODEETIQ = %1").arg(c.configuracao));
        // The setting was changed by SQL behind the open dataset, which would go on showing the
        // old value until reopened.
        loja->dm->CFG.Close();
        loja->dm->CFG.Open();
        // Each round must find just its own sheet, both for the count and for barrasFolha, which
        // reads the last one.
        folhas.clear();
        ImprimirVendaProdEtiq(960, true);
        ASSERT_EQ(folhas.size(), 1u);
        const QString t = textoFolha();
        for (const char *s :
             {"LOJA TESTE", "CLIENTE", "MARIA CLIENTE", "PAINEL DE VIDRO", "TEMPERADO",
              "1,200 x 0,800 M2 (1 DE 2)", "0,500 x 0,400 M2 (2 DE 2)", "ACABAM.", "LAPIDACAO"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
        // Compares whole lines of the reader's output, so "15" cannot pass as part of a longer
        // code.
        EXPECT_TRUE(barrasFolha().split(QLatin1Char('\n')).contains(QLatin1String(c.barras))) << c.barras;
    }
    // Setting 1 prints no bar code.
    loja->exec(QStringLiteral("UPDATE CONFIGURA SET CFG_VENDA_BARCODEETIQ = 1"));
    loja->dm->CFG.Close();
    loja->dm->CFG.Open();
    folhas.clear();
    ImprimirVendaProdEtiq(960, true);
    ASSERT_EQ(folhas.size(), 1u);
    // A page without bar codes gives no output from the reader.
    EXPECT_TRUE(barrasFolha().trimmed().isEmpty());
}

// Profit is credits less debits, and the percentage is taken on the debits. Sale 951: 100 - 65 =
// 35, and 35 / 65 = 53,85%. Sale 953: 100 - 10 = 90, and 90 / 10 = 900%.
TEST_F(ProducaoTest, SaleCostCreditsDebitsAndProfit)
{
    struct Caso
    {
        int venda;
        QStringList textos;
    };
    // Sale 952 expects a plain 100% without decimals, unlike the two percentages that are worked
    // out by division.
    const Caso casos[] = {
        {951,
         {QStringLiteral("CUSTO/BENEFÍCIO DA VENDA Nº 0000951"), QStringLiteral("VENDA DE PRODUTO: MOUSE"),
          QStringLiteral("CUSTO S/ VENDA DE PRODUTO: MOUSE"),
          QStringLiteral("COMISSÃO S/ VENDA DE PRODUTO: MOUSE"),
          // The lines' amounts in their money fields' own display.
          QStringLiteral("VENDA DE PRODUTO: MOUSE\nR$ 100,00\nR$ 0,00"), QStringLiteral("R$ 100,00"),
          QStringLiteral("R$ 65,00"), QStringLiteral("( 53,85% ) R$ 35,00")}},
        {952, {QStringLiteral("( 100% ) R$ 100,00")}},
        // The employee's credit is the store's debit.
        {953,
         {QStringLiteral("BONUS DA VENDA"), QStringLiteral("R$ 10,00"),
          QStringLiteral("( 900,00% ) R$ 90,00")}},
    };
    for (const Caso &c : casos) {
        folhas.clear();
        // Cleared each round because the whole list is compared below, and an address left from
        // the previous sale would break it.
        emails.clear();
        ImprimirVendaCusto(c.venda);
        ASSERT_EQ(folhas.size(), 1u);
        // This reading puts each text of the sheet on its own line, which lets a case check a
        // description followed by its credit and its debit.
        const QString t = textosFolha();
        for (const QString &s : c.textos)
            EXPECT_TRUE(t.contains(s)) << c.venda << " " << s.toStdString() << "\n" << t.toStdString();
        EXPECT_EQ(emails, QStringList{QStringLiteral("maria@exemplo.com.br")});
        for (vxdb::DataSet *ds :
             {&loja->dm->VEN, &loja->dm->VEI, &loja->dm->CON, &loja->dm->CAF, &loja->dm->VCU})
            EXPECT_FALSE(ds->Active()) << c.venda;
    }
    // This sheet comes out without the print question, in all three sales.
    EXPECT_EQ(perguntas(), 0);
}

TEST_F(ProducaoTest, VoucherRoutingAndMonthTotal)
{
    // With setting 2 the voucher is dropped before the question.
    loja->ini(QStringLiteral("[RELATORIOS]\nVALE_FUNCIONARIO=2\n"));
    ImprimirVale(1, QStringLiteral("REFRIGERANTE"), true, rtl::Currency(), rtl::Currency(12));
    EXPECT_EQ(perguntas(), 0);
    EXPECT_TRUE(folhas.empty());

    loja->ini(QStringLiteral("[RELATORIOS]\nVALE_FUNCIONARIO=1\n[GERAL]\nFORMATO=1\n"));
    // The voucher call takes no COM code, so the record is opened and located beforehand.
    loja->dm->COM.Open();
    loja->dm->COM.Locate(QStringLiteral("COM_CODIGO"), 51);
    // The last two amounts are what was consumed earlier in the month and this voucher's value: 30
    // + 12 = 42 is the month's total.
    ImprimirVale(1, QString(), false, rtl::Currency(30), rtl::Currency(12));
    ASSERT_EQ(folhas.size(), 1u);
    const QString t = textosFolha();
    for (const char *s :
         {"VALE DE FUNCIONÁRIO", "COMANDA:", "12", "VALOR: R$ 12,00", "CRÉDITO ATUAL: R$ 58,00",
          "CONSUMO NO MÊS", "ANTERIOR: R$ 30,00", "TOTAL: R$ 42,00", "CAIXA"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // The product name passed was empty, so its row is left out altogether.
    EXPECT_FALSE(t.contains(QStringLiteral("PRODUTO:")));
    EXPECT_FALSE(loja->dm->FUN.Active());

    // Printed without asking on a page format outside the three: nothing.
    loja->ini(QStringLiteral("[RELATORIOS]\nVALE_FUNCIONARIO=1\n[GERAL]\nFORMATO=4\n"));
    // The sheet printed above would otherwise make the check for no sheets fail.
    folhas.clear();
    ImprimirVale(1, QStringLiteral("REFRIGERANTE"), true, rtl::Currency(), rtl::Currency(12));
    EXPECT_EQ(perguntas(), 0);
    EXPECT_TRUE(folhas.empty());
    // Holds on the path that prints nothing as well: the employee must not stay open.
    EXPECT_FALSE(loja->dm->FUN.Active());
}

} // namespace
