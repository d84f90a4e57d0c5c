// The period result on the store with the fixture month: golden text
// receipts with and without the days, the receipt of a month without card
// sales, the A4 sheet read back from its PDF with and without its tables, and
// the period line.
#include "dmquery.h"
#include "imprimirestatisticas.h"
#include "periodo_teste.h"
#include "platform/report/output.h"
#include "tests/framework/report_fixture.h"
#include "testutil.h"
#include "vx_previewfr.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A fresh store and query module are built for each test. The module is attached to the database
// and transaction the store owns, so it must be created after the store and destroyed before it.
class ResultadoPeriodoTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        loja = std::make_unique<vendasteste::Loja>(periodoteste::fixturasPeriodo());
        // A fixture error ends SetUp here, before the query module exists. GoogleTest then skips
        // the test body but still runs TearDown, where resetting the empty pointers is harmless.
        ASSERT_TRUE(loja->erro.isEmpty()) << loja->erro.toStdString();
        consultas = std::make_unique<TDMQuery>();
        consultas->Attach(&loja->dm->BaseDados, &loja->dm->DBTrans);
        vxpreview::setPrinterList([] { return QStringList{QStringLiteral("Teste")}; });
    }
    void TearDown() override
    {
        vxpreview::setPrinterList(nullptr);
        consultas.reset();
        loja.reset();
    }

    static void imprimir(const QDate &ini, const QDate &fim, bool cupom, bool dias)
    {
        const QStringList t = periodoteste::textosFevereiro();
        // The eleven texts are February's whatever ini and fim say, so a test on another month can
        // only check the period line and the tables, not the totals.
        ImprimirResultadoPeriodo(ini, fim, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10],
                                 cupom, dias);
    }

    // The A4 sheet of the period, its PDF's text with the blanks run together;
    // empty without poppler.
    QString folha(const QDate &ini, const QDate &fim, bool dias)
    {
        periodoteste::abrirConsultas(ini, fim);
        const QString pdf = loja->caminho(QStringLiteral("resultado.pdf"));
        bool previa = false;
        {
            ui::ModalAnswers r;
            // The handler runs while imprimir is inside the preview window, the moment when the
            // prepared report can be saved. It lives only in this block, and previa records that
            // the window really opened.
            r.add(QStringLiteral("TFrmPreviewFR"), reporttest::inPreview([&](TFrmPreviewFR &p) {
                      previa = true;
                      vxreport::savePdf(p.Prepared(), pdf);
                  }));
            imprimir(ini, fim, false, dias);
        }
        EXPECT_TRUE(previa);
        // Looked up after printing, so the preview check above still counts on a machine without
        // pdftotext.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            return QString();
        // Line breaks and column gaps become single blanks, which lets a whole table row be
        // matched as one string.
        return reporttest::pdfText(pdf).simplified();
    }

    std::unique_ptr<vendasteste::Loja> loja;
    std::unique_ptr<TDMQuery> consultas;
};

TEST_F(ResultadoPeriodoTest, GoldenTextReceipts)
{
    for (const vendasteste::ReciboVenda &r : periodoteste::recibosPeriodo()) {
        const QByteArray esperado =
            testutil::readFile(testutil::fixture(QStringLiteral("printing/estatisticas/") + r.arquivo));
        const QByteArray obtido = r.imprime(*loja);
        // An empty golden text stops the test before the comparison, with the file's name in the
        // message.
        ASSERT_FALSE(esperado.isEmpty()) << r.arquivo.toStdString();
        EXPECT_EQ(obtido, esperado) << r.arquivo.toStdString() << "\n" << obtido.toStdString();
    }
}

TEST_F(ResultadoPeriodoTest, ReceiptOfAMonthWithoutCardSalesHasNoCardSection)
{
    // January holds one sale, in cash; the day it has is printed. The text
    // printer writes the letters without their accents.
    const QString r =
        QString::fromLatin1(periodoteste::reciboPeriodo(*loja, QDate(), QDate(2026, 1, 31), true));
    EXPECT_TRUE(r.contains(QStringLiteral("ate 31/01/2026"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("a partir de"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("CARTAO"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("DINHEIRO = R$ 500,00 / TICKET = R$ 0,00"))) << r.toStdString();
    // Printing walks the daily data set, which must be left with its controls enabled.
    EXPECT_FALSE(DMQuery->QVENFOR.ControlsDisabled());
}

TEST_F(ResultadoPeriodoTest, A4SheetWithItsCardAndDailyTables)
{
    const QString texto = folha(QDate(2026, 2, 1), QDate(2026, 2, 28), false);
    if (texto.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The figures can be checked by hand: 850 / 5 = 170, credit is 130 / 850 = 15,29%, and the
    // green brand is 190 / (190 + 40) = 82,61%. The discount's 3,95% is 35 / 885, taken on the
    // total before discounts and not on 850.
    for (const char *parte :
         {"RESULTADO DO PERÍODO", "a partir de 01/02/2026 até 28/02/2026", "TOTAL 5 movimento(s) = R$ 850,00",
          "TICKET MÉDIO R$ 170,00", "CARTÃO DE CRÉDITO ( 15,29% ) R$ 130,00", "DESCONTOS ( 3,95% ) R$ 35,00",
          "DETALHES DAS VENDAS NO CARTÃO", "CARTÃO TOTAL PERCENTUAL", "BANDEIRA VERDE R$ 190,00 82,61%",
          "BANDEIRA AZUL R$ 40,00 17,39%", "DETALHES DAS VENDAS DIA A DIA",
          "DATA DINHEIRO TICKET CHEQUE C.CRÉD. C.DÉB. FIADO PARCEL. PIX",
          "03/02/2026 R$ 60,00 R$ 0,00 R$ 0,00 R$ 40,00 R$ 150,00 R$ 0,00 R$ 0,00 R$ 50,00",
          "10/02/2026 R$ 0,00 R$ 50,00 R$ 100,00 R$ 40,00 R$ 0,00 R$ 50,00 R$ 60,00 R$ 0,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
    EXPECT_FALSE(DMQuery->QVENCAR.ControlsDisabled());
    EXPECT_FALSE(DMQuery->QVENFOR.ControlsDisabled());
}

TEST_F(ResultadoPeriodoTest, A4SheetWithoutCardSalesShowsNoCardHeading)
{
    const QString texto = folha(QDate(2026, 1, 1), QDate(2026, 1, 31), false);
    if (texto.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The whole heading is searched for, because the sheet also has a CARTÃO DE CRÉDITO line among
    // its totals.
    EXPECT_FALSE(texto.contains(QStringLiteral("DETALHES DAS VENDAS NO CARTÃO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("DETALHES DAS VENDAS DIA A DIA"))) << texto.toStdString();
}

TEST(ResultadoPeriodoLinha, PeriodLine)
{
    // Either date may be missing on its own and then drops its part of the line; with both missing
    // the line is empty.
    const struct
    {
        QDate ini, fim;
        const char *linha;
    } casos[] = {
        {QDate(2026, 2, 1), QDate(2026, 2, 28), "a partir de 01/02/2026 até 28/02/2026"},
        {QDate(2026, 2, 1), QDate(), "a partir de 01/02/2026"},
        {QDate(), QDate(2026, 2, 28), "até 28/02/2026"},
        {QDate(), QDate(), ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(PeriodoResultado(c.ini, c.fim).toStdString(), c.linha);
}

} // namespace
