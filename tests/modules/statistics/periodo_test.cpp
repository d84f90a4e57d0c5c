// The year's result against a goal on a store with one known year of sales,
// service orders, loans, vouchers, purchases, sale costs and cash-book
// entries: the month table against the sums worked out here, the year's
// totals and averages (past and current year), the rows of each edition, the
// printout with the previous year's growth, and the sales per product.
#include "bibglobal.h"
#include "estat_fixture.h"
#include "formestatperiodo.h"
#include "platform/report/output.h"
#include "platform/rtl/dateutils.h"
#include "tests/framework/report_fixture.h"
#include "vx_controls.h"
#include "vx_inifile.h"

#include <QComboBox>
#include <QProgressBar>
#include <QStandardPaths>

#include <cmath>

namespace {

// Seeds a store with known movements, runs the yearly result form over them and compares what it
// leaves in temp->RES, in its own totals and in the printout with sums worked out by hand.
// anoConhecido inserts the movements, resultado picks the year and goal, presses F2 and answers
// the preview, and celula reads a single cell back by its row label. The rows also depend on the
// edition held in the global SistemaIdentificacao, which SetUp sets and TearDown puts back. A test
// that fixes the clock does so before creating the form, because an empty cash book makes the year
// list fall back on the current date.
class PeriodoTest : public estattest::EstatTest
{
  protected:
    void SetUp() override
    {
        EstatTest::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so it has to be
        // checked here before any SQL runs on a store that was not prepared.
        if (HasFatalFailure())
            return;
        edicaoAnterior = SistemaIdentificacao;
        SistemaIdentificacao = QStringLiteral("TERVALO"); // service orders on, rentals off
        // Rows already present in these tables would shift the exact sums expected below, and
        // CAIXA also decides which years the form offers. No test here adds to LOCACAO, so a
        // rentals row contributes zero to the revenue.
        exec(QStringLiteral(
            "EXECUTE BLOCK AS BEGIN DELETE FROM ORDEMSERV; DELETE FROM COMPRAS; DELETE FROM CAIXA; "
            "DELETE FROM EMPRESTIMOS; DELETE FROM VALES; DELETE FROM VENDASCUSTOS; "
            "DELETE FROM LOCACAO; END"));
    }
    void TearDown() override
    {
        // The edition is shared by the whole process, so a test run later would inherit TERVALO or
        // HALDERO if it were not put back.
        SistemaIdentificacao = edicaoAnterior;
        EstatTest::TearDown();
    }

    // 2025: January with everything, February without movement, March with
    // a sale and cash but no purchase; December 2024 for the previous year.
    void anoConhecido()
    {
        // The flags decide what counts: 0 in VEN_PAGO, OSE_PAGO and COP_PAGO marks a movement that
        // enters the sums and 1 one that stays out, while in CAI_TRANSF it is 1 that enters. Sales
        // 3 and 4 fall on the last day of a month, so a period that stopped one day short would
        // lose them. Order 1 has both its dates in January, so its month is the same by either.
        exec(QStringLiteral(
            "EXECUTE BLOCK AS BEGIN "
            "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, VEN_TOTAL, "
            "VEN_CUSTO, "
            "VEN_FIADO, PDV_CODIGO) VALUES (1, '2025-01-15', 2, 1, 0, 1000, 400, 0, 1);"
            "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, VEN_TOTAL, "
            "VEN_CUSTO, "
            "VEN_FIADO, PDV_CODIGO) VALUES (2, '2025-01-16', 2, 1, 1, 500, 200, 0, 1);"
            "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, VEN_TOTAL, "
            "VEN_CUSTO, "
            "VEN_FIADO, PDV_CODIGO) VALUES (3, '2025-03-31', 2, 1, 0, 500, 0, 0, 1);"
            "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, VEN_TOTAL, "
            "VEN_CUSTO, "
            "VEN_FIADO, PDV_CODIGO) VALUES (4, '2024-12-31', 2, 1, 0, 800, 0, 0, 1);"
            "INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, OSE_PAGAMENTO, CON_CODIGO, FUN_CODIGO, OSE_PAGO, "
            "OSE_VALPRODUTOS, OSE_VALSERVICOS, OSE_CUSTO) VALUES (1, '2025-01-02', '2025-01-20', 2, 1, 0, "
            "200, 300, "
            "100);"
            "INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, OSE_PAGAMENTO, CON_CODIGO, FUN_CODIGO, OSE_PAGO, "
            "OSE_VALPRODUTOS, OSE_VALSERVICOS, OSE_CUSTO) VALUES (2, '2025-01-02', '2025-01-21', 2, 1, 1, "
            "70, 70, "
            "7);"
            "INSERT INTO EMPRESTIMOS (EMP_CODIGO, EMP_DATA, CON_CODIGO, EMP_VALOR) VALUES (1, '2025-01-05', "
            "2, 50);"
            "INSERT INTO VALES (VAL_CODIGO, VAL_DATA, FUN_CODIGO, VAL_QTDE, VAL_VALOR) VALUES (1, "
            "'2025-01-06', 1, "
            "2, 25);"
            "INSERT INTO VALES (VAL_CODIGO, VAL_DATA, FUN_CODIGO, VAL_QTDE, VAL_VALOR) VALUES (2, "
            "'2024-12-06', 1, "
            "1, 20);"
            "INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, CON_CODIGO, FUN_CODIGO, COP_PAGO, COP_TOTAL, "
            "COP_FRETE) "
            "VALUES (1, '2025-01-10', 3, 1, 0, 600, 40);"
            "INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, CON_CODIGO, FUN_CODIGO, COP_PAGO, COP_TOTAL, "
            "COP_FRETE) "
            "VALUES (2, '2025-01-11', 3, 1, 1, 999, 0);"
            "INSERT INTO VENDASCUSTOS (VCU_CODIGO, VEN_CODIGO, VCU_DATA, VCU_VALOR) VALUES (1, 1, "
            "'2025-01-15', 30);"
            "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_TRANSF, "
            "CAI_CREDITO, "
            "CAI_DEBITO) VALUES (1, '2025-01-10', '2025-01-10', '2025-01-10', 1, 3100, 0);"
            "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_TRANSF, "
            "CAI_CREDITO, "
            "CAI_DEBITO) VALUES (2, '2025-01-11', '2025-01-11', '2025-01-11', 1, 0, 1000);"
            "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_TRANSF, "
            "CAI_CREDITO, "
            "CAI_DEBITO) VALUES (3, '2025-01-12', '2025-01-12', '2025-01-12', 0, 999, 0);"
            "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_TRANSF, "
            "CAI_CREDITO, "
            "CAI_DEBITO) VALUES (4, '2025-03-10', '2025-03-10', '2025-03-10', 1, 620, 110);"
            "END"));
    }

    // The value of a row in a column of RES ("" when the row is missing).
    QString celula(const QString &rotulo, const char *coluna)
    {
        vxdb::MemDataSet &res = temp->RES;
        // Three outcomes stay distinct: a label that is not found gives "<sem linha>", a null cell
        // gives an empty text and a zero gives "0.00". The V1 row of the month table relies on
        // this, since its empty texts assert that the row exists with null months.
        if (!res.Locate(QStringLiteral("RES_DETALHES"), rotulo))
            return QStringLiteral("<sem linha>");
        const vxdb::Field &f = res.FieldByName(QLatin1String(coluna));
        return f.IsNull() ? QString() : QString::number(f.AsFloat(), 'f', 2);
    }

    // Lists the labels in row order and keeps repeated ones, so the size of the list is the number
    // of rows in RES. The walk leaves the cursor at the end, which does not disturb celula because
    // it locates its own row.
    QStringList rotulos()
    {
        QStringList r;
        vxdb::MemDataSet &res = temp->RES;
        for (res.First(); !res.Eof(); res.Next())
            r << res.FieldByName(QStringLiteral("RES_DETALHES")).AsString();
        return r;
    }

    // Runs the year with the preview answered; the printout's text when poppler is there.
    QString resultado(TFrmEstatPeriodo &f, const QString &ano, double meta)
    {
        f.CbAno->setCurrentText(ano);
        f.EdtMeta->setValue(meta);
        QString texto;
        const QString pdf = dir->filePath(QStringLiteral("resultado.pdf"));
        // The answer has to be registered before the key is sent: the preview is modal and opens
        // while F2 is still being handled, so nothing after that call runs until it closes. The
        // PDF is saved from inside the preview, where the prepared report is at hand.
        ui::ModalAnswers r;
        r.add(QStringLiteral("TFrmPreviewFR"),
              reporttest::inPreview([&](TFrmPreviewFR &p) { vxreport::savePdf(p.Prepared(), pdf); }));
        estattest::tecla(f, Qt::Key_F2);
        // Without pdftotext the text stays empty and the caller skips its checks on the printout,
        // while the checks on RES still run. simplified() turns line breaks and runs of spaces
        // into single spaces, so a phrase can be found even where the page splits it.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            texto = reporttest::pdfText(pdf).simplified();
        return texto;
    }

    QString edicaoAnterior;
};

TEST_F(PeriodoTest, MonthsOfAPastYearMatchTheSumsOfTheirMovements)
{
    anoConhecido();
    // March 2026 makes 2025 a finished year, so its averages divide by twelve instead of being
    // scaled to the days elapsed.
    const rtl::TestClock relogio(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    TFrmEstatPeriodo f;
    f.show();
    EXPECT_EQ(f.CbAno->count(), 1); // the cash book holds 2025 only
    // A goal of 24000 gives the 2000 a month expected in the META $ row.
    const QString texto = resultado(f, QStringLiteral("2025"), 24000);

    // January: products 1000 + 200 (the open sale and order left out),
    // services 300, loan 50, vouchers 2 x 25; purchases 600 + 40 (the open one
    // left out); cost 400 + 30 + 100; credits 3100 and debits 1000 (the
    // transfer left out).
    const struct
    {
        // January by hand: 1200 + 300 + 50 + 50 = 1600 of revenue, less 640 of purchases, leaves
        // 960. Sales and services make 1500 against a cost of 530, so 970 of profit. The count of
        // 2 is sale 1 plus order 1, which gives a ticket of 1500 / 2 = 750.
        const char *rotulo, *jan, *fev, *mar;
    } casos[] = {
        {"(+) PRODUTOS VENDIDOS", "1200.00", "0.00", "500.00"},
        {"(+) ORDENS DE SERVIÇO", "300.00", "0.00", "0.00"},
        {"(+) EMPRÉSTIMOS", "50.00", "0.00", "0.00"},
        {"(+) VALES", "50.00", "0.00", "0.00"},
        {"(+) FATURAMENTO BRUTO", "1600.00", "0.00", "500.00"},
        {"V1", "", "", ""},
        {"(-) COMPRAS", "640.00", "0.00", "0.00"},
        {"(=) RESULTADO/LUCRO", "960.00", "0.00", "500.00"},
        {"(=) LUCRO %", "150.00", "0.00", "100.00"}, // markup on cost; no purchases: 100
        {"META $", "2000.00", "2000.00", "2000.00"},
        {"ATINGIDO %", "80.00", "0.00", "25.00"},
        {"VENDAS E SERVIÇOS", "1500.00", "0.00", "500.00"},
        {"CUSTO S/ VENDAS", "530.00", "0.00", "0.00"},
        {"LUCRO S/ VENDAS", "970.00", "0.00", "500.00"},
        {"LUCRO % S/ VENDAS", "183.02", "100.00", "100.00"},
        {"Nº VENDAS", "2.00", "0.00", "1.00"},
        {"TICKET MÉDIO", "750.00", "0.00", "500.00"},
        {"CRÉDITOS", "3100.00", "0.00", "620.00"},
        {"DÉBITOS", "1000.00", "0.00", "110.00"},
        {"LUCRO", "2100.00", "0.00", "510.00"},
        {"LUCRO %", "210.00", "100.00", "463.64"},
        // 3100 / 31 = 100 a day covers 1000 in 10 days exactly; 620 / 31 = 20
        // a day covers 110 in 5.5, so 6.
        {"PONTO DE EQUILÍBRIO", "10.00", "0.00", "6.00"},
    };
    // The percentages divide by different bases: 960 / 640 = 150% on purchases, 970 / 530 =
    // 183.02% on cost, 2100 / 1000 = 210% on debits. The monthly attained figure uses the revenue,
    // 1600 / 2000 = 80%. In the empty February the first of these is 0 while the cost and cash
    // ones are 100.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.rotulo);
        // The labels hold accented letters and need UTF-8 decoding; the expected numbers are plain
        // ASCII, so Latin-1 is enough for them.
        const QString rotulo = QString::fromUtf8(c.rotulo);
        EXPECT_EQ(celula(rotulo, "RES_JAN"), QLatin1String(c.jan));
        EXPECT_EQ(celula(rotulo, "RES_FEV"), QLatin1String(c.fev));
        EXPECT_EQ(celula(rotulo, "RES_MAR"), QLatin1String(c.mar));
    }

    // A past year: totals and averages over twelve months.
    EXPECT_EQ(celula(QStringLiteral("(+) FATURAMENTO BRUTO"), "RES_TOT"), QStringLiteral("2100.00"));
    // 2100 / 12 = 175: the months without movement count in the divisor.
    EXPECT_EQ(celula(QStringLiteral("(+) FATURAMENTO BRUTO"), "RES_MED"), QStringLiteral("175.00"));
    EXPECT_EQ(celula(QStringLiteral("META $"), "RES_TOT"), QStringLiteral("24000.00"));
    EXPECT_EQ(celula(QStringLiteral("META $"), "RES_MED"), QStringLiteral("2000.00"));
    // Attained: the year's result (1460) against the goal, not the revenue.
    EXPECT_EQ(celula(QStringLiteral("ATINGIDO %"), "RES_TOT"), QStringLiteral("6.08"));
    EXPECT_EQ(celula(QStringLiteral("ATINGIDO %"), "RES_MED"), QStringLiteral("6.08"));
    // The ticket of the year: 2000 of sales and services over 3 sales.
    EXPECT_EQ(celula(QStringLiteral("TICKET MÉDIO"), "RES_TOT"), QStringLiteral("666.67"));
    // The average column repeats the yearly ticket, as a ratio divided by twelve would mean
    // nothing.
    EXPECT_EQ(celula(QStringLiteral("TICKET MÉDIO"), "RES_MED"), QStringLiteral("666.67"));
    EXPECT_EQ(celula(QStringLiteral("Nº VENDAS"), "RES_TOT"), QStringLiteral("3.00"));
    // Percentage rows keep the sum of their months.
    EXPECT_EQ(celula(QStringLiteral("(=) LUCRO %"), "RES_TOT"), QStringLiteral("250.00"));

    // The months' results added up: 960 + 0 + 500.
    EXPECT_EQ(f.ResultadoAcumulado, rtl::Currency(1460));
    // December 2024: the sale of 800 and the voucher of 20.
    EXPECT_EQ(f.TotalAnoAnterior, rtl::Currency(820));
    // Running the year also stores the goal in the configuration, under the same key from which
    // the form fills its goal field when it opens.
    EXPECT_EQ(LoadConfig(QStringLiteral("GERAL"), QStringLiteral("META"), 0).toDouble(), 24000.0);
    EXPECT_EQ(f.PB->value(), 0);
    if (!texto.isEmpty()) {
        EXPECT_TRUE(texto.contains(QStringLiteral("Resultado do Ano de 2025"))) << texto.toStdString();
        // 1460 against 820.
        EXPECT_TRUE(texto.contains(QStringLiteral("CRESCIMENTO COM RELAÇÃO AO ANO ANTERIOR: 78,05%")))
            << texto.toStdString();
    }
}

TEST_F(PeriodoTest, AMonthWithoutMovementAttainsAllOnlyWithoutAGoal)
{
    anoConhecido();
    const rtl::TestClock relogio(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    TFrmEstatPeriodo f;
    f.show();
    // The goal of zero is the point here: the attained percentage would divide by it, so the form
    // uses a fixed 100 for each month, and twelve of those make the 1200 expected in the total.
    resultado(f, QStringLiteral("2025"), 0);
    EXPECT_EQ(celula(QStringLiteral("META $"), "RES_FEV"), QStringLiteral("0.00"));
    EXPECT_EQ(celula(QStringLiteral("ATINGIDO %"), "RES_FEV"), QStringLiteral("100.00"));
    EXPECT_EQ(celula(QStringLiteral("ATINGIDO %"), "RES_JAN"), QStringLiteral("100.00"));
    // February has neither revenue nor purchases, so its margin is 0; March, which sells without
    // buying, gets 100 in the same row. The ticket below is also 0, as there are no sales to
    // divide by.
    EXPECT_EQ(celula(QStringLiteral("(=) LUCRO %"), "RES_FEV"), QStringLiteral("0.00"));
    EXPECT_EQ(celula(QStringLiteral("TICKET MÉDIO"), "RES_FEV"), QStringLiteral("0.00"));
    // Without a goal the attained totals stay the sum of the months.
    EXPECT_EQ(celula(QStringLiteral("ATINGIDO %"), "RES_TOT"), QStringLiteral("1200.00"));
}

TEST_F(PeriodoTest, TheCurrentYearsAveragesCoverTheElapsedDays)
{
    exec(QStringLiteral(
        "EXECUTE BLOCK AS BEGIN "
        "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, VEN_TOTAL, VEN_CUSTO, "
        "VEN_FIADO, PDV_CODIGO) VALUES (1, '2026-01-15', 2, 1, 0, 730, 0, 0, 1);"
        "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_TRANSF, CAI_CREDITO, "
        "CAI_DEBITO) VALUES (1, '2026-01-15', '2026-01-15', '2026-01-15', 1, 730, 0); END"));
    // 10 March 2026: day 69 of 365.
    const rtl::TestClock relogio(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    TFrmEstatPeriodo f;
    f.show();
    resultado(f, QStringLiteral("2026"), 12000);
    EXPECT_EQ(celula(QStringLiteral("(+) FATURAMENTO BRUTO"), "RES_TOT"), QStringLiteral("730.00"));
    // 31 + 28 + 10 = 69 days elapsed. Dividing 730 by twelve gives 60.83, and scaling by 365 / 69
    // gives about 321.80, the same as 10.58 a day over an average month. The tolerance covers the
    // rounding of the cell to two decimals.
    EXPECT_NEAR(celula(QStringLiteral("(+) FATURAMENTO BRUTO"), "RES_MED").toDouble(), 730.0 / 12 * 365 / 69,
                0.011);
    // The goal's average is not scaled.
    EXPECT_EQ(celula(QStringLiteral("META $"), "RES_MED"), QStringLiteral("1000.00"));
    // The attained total is not scaled to the elapsed days: 730 / 12000 = 6.08%.
    EXPECT_EQ(celula(QStringLiteral("ATINGIDO %"), "RES_TOT"), QStringLiteral("6.08"));
}

TEST_F(PeriodoTest, RowsFollowTheEdition)
{
    anoConhecido();
    const struct
    {
        // Moving from TERVALO to HALDERO drops the service orders and loans rows and adds the
        // rentals one, hence 26 - 2 + 1 = 25 rows. January's revenue loses 300 and 50, and 1600
        // becomes 1250.
        const char *edicao;
        bool servicos, locacoes;
        int linhas;
        const char *faturamento;
    } casos[] = {{"TERVALO", true, false, 26, "1600.00"}, {"HALDERO", false, true, 25, "1250.00"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.edicao);
        // Set before the form is created, and a new form is built on each pass, so no rows or
        // state carry over from the other edition.
        SistemaIdentificacao = QLatin1String(c.edicao);
        TFrmEstatPeriodo f;
        f.show();
        resultado(f, QStringLiteral("2025"), 0);
        const QStringList r = rotulos();
        EXPECT_EQ(r.contains(QStringLiteral("(+) ORDENS DE SERVIÇO")), c.servicos);
        EXPECT_EQ(r.contains(QStringLiteral("(+) EMPRÉSTIMOS")), c.servicos);
        EXPECT_EQ(r.contains(QStringLiteral("(+) LOCAÇÕES")), c.locacoes);
        EXPECT_EQ(r.size(), c.linhas);
        EXPECT_EQ(celula(QStringLiteral("(+) FATURAMENTO BRUTO"), "RES_JAN"), QLatin1String(c.faturamento));
    }
}

TEST_F(PeriodoTest, TheYearListComesFromTheCashBook)
{
    const rtl::TestClock relogio(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    {
        // An empty cash book: the current year.
        TFrmEstatPeriodo f;
        f.show();
        ASSERT_EQ(f.CbAno->count(), 1);
        EXPECT_EQ(f.CbAno->currentText(), QStringLiteral("2026"));
    }
    // Two entries give three items: 2023 has no movement but is listed because it lies between
    // them. The list ends at the last year in the cash book, not at the clock's 2026, and opens on
    // that last year.
    exec(QStringLiteral(
        "EXECUTE BLOCK AS BEGIN "
        "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_TRANSF, CAI_CREDITO) VALUES (1, '2022-05-01', 1, 1);"
        "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_TRANSF, CAI_CREDITO) VALUES (2, '2024-05-01', 1, 1); "
        "END"));
    // Saved before the form exists, because the goal field is filled from this value when the form
    // opens.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("META"), 5000.0);
    TFrmEstatPeriodo f;
    f.show();
    EXPECT_EQ(f.CbAno->count(), 3);
    EXPECT_EQ(f.CbAno->itemText(0), QStringLiteral("2022"));
    EXPECT_EQ(f.CbAno->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(f.EdtMeta->GetValueFloat(), 5000.0);
    apptest::saveScreen(&f, QStringLiteral("estat_periodo"));
}

TEST_F(PeriodoTest, SalesPerProductInQuantitiesAndValues)
{
    produtos({{501, QStringLiteral("PROD A")}});
    // February adds up to 3 + 1 = 4 units and 4 x 12.5 = 50 in value, which are the two figures
    // expected below.
    vendas({{1, QDate(2025, 2, 3), true, {{501, 3, 12.5}}}, {2, QDate(2025, 2, 4), true, {{501, 1, 12.5}}}});
    TFrmEstatPeriodo f;
    f.show();
    // The cash book is empty here, so 2025 would not be offered by it. The list is rebuilt by
    // hand, and the first item added to an empty combo becomes the current one.
    f.CbAno->clear();
    f.CbAno->addItem(QStringLiteral("2025"));
    const struct
    {
        int tecla;
        const char *fev;
    } casos[] = {{Qt::Key_F3, "|4"}, {Qt::Key_F4, ",0.00|50"}};
    for (const auto &c : casos) {
        QString titulo, fevereiro;
        ui::ModalAnswers r;
        r.add(QStringLiteral("TFrmPreviewFR"), reporttest::inPreview([&](TFrmPreviewFR &p) {
                  titulo = p.Prepared().title;
                  const vxdb::Field &fev = DMQuery->QVENP.FieldByName(QStringLiteral("VFEV"));
                  // Both keys print under the same title, so the column's format joined to its
                  // value tells them apart: quantities carry no format and give "|4", values use
                  // ",0.00" and give "|50".
                  fevereiro = fev.DisplayFormat() + QLatin1Char('|') + QString::number(fev.AsFloat());
              }));
        estattest::tecla(f, c.tecla);
        EXPECT_EQ(titulo, QStringLiteral("VENDAS MÊS A MÊS"));
        EXPECT_EQ(fevereiro, QLatin1String(c.fev));
        EXPECT_EQ(DMQuery->QVENP.FieldByName(QStringLiteral("VPRODUTO")).AsString(),
                  QStringLiteral("PROD A"));
    }
}

} // namespace
