// The seven statistics list printouts on rows left in the temporary and
// query modules as their windows leave them: each previewed, saved as PDF and
// read back (title, captions, totals, orientation), and the growth line of
// the year's result.
#include "appfixture.h"
#include "dmquery.h"
#include "dmtemp.h"
#include "imprimirestatisticas.h"
#include "platform/report/output.h"
#include "tests/framework/report_fixture.h"

#include <QLabel>
#include <QRegularExpression>
#include <QStandardPaths>

#include <functional>

namespace {

// Fixture for the printouts: a test leaves rows in the tables of temp or in the queries of
// DMQuery, then hands the printout routine to imprime, which answers the preview and reads back
// the saved PDF. The routines take their rows from those modules, so the rows must be there before
// the call.
class ImpressaoEstatTest : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // modules would be set up on a store that isn't ready.
        if (HasFatalFailure())
            return;
        attachQueryModule();
        temp = std::make_unique<TDMTemp>();
        temp->DataModuleCreate();
        // A fixed list keeps the preview from depending on the printers of the machine that runs
        // the tests.
        vxpreview::setPrinterList([] { return QStringList{QStringLiteral("Teste")}; });
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the printer list, then the temporary module, and
        // the store they were built on last.
        vxpreview::setPrinterList(nullptr);
        temp.reset();
        StoreTest::TearDown();
    }

    // Runs the printout; the preview's report saved as PDF, its text with the
    // blanks run together, and whether its page lies landscape.
    struct Lido
    {
        // Stays false when the routine opens no preview, and then the other two fields mean
        // nothing.
        bool previa = false;
        QString texto;
        bool paisagem = false;
    };
    // The name goes into both the PDF and the picture, so two printouts under one name would
    // overwrite each other.
    Lido imprime(const std::function<void()> &rotina, const QString &nome)
    {
        Lido l;
        const QString pdf = dir->filePath(nome + QStringLiteral(".pdf"));
        ui::ModalAnswers r;
        // The handler runs inside rotina(), while the preview is open, so the locals it captures
        // by reference are still alive. The PDF is saved here because the prepared pages belong to
        // the form.
        r.add(QStringLiteral("TFrmPreviewFR"), reporttest::inPreview([&](TFrmPreviewFR &p) {
                  l.previa = true;
                  vxreport::savePdf(p.Prepared(), pdf);
                  QLabel folha;
                  vxreport::pageImage(p.Prepared().pages.at(0))
                      .save(apptest::saveScreen(&folha, QStringLiteral("impressao_") + nome));
              }));
        rotina();
        // Without a preview no PDF was written, so there is nothing to read.
        if (!l.previa)
            return l;
        // simplified() turns line breaks and runs of blanks into single spaces, so a text can be
        // compared across columns and lines.
        l.texto = reporttest::pdfText(pdf).simplified();
        const QString info = testutil::runOutput(QStringLiteral("pdfinfo"), {pdf});
        const auto m = QRegularExpression(QStringLiteral("Page size:\\s*([0-9.]+) x ([0-9.]+)")).match(info);
        // Landscape means wider than high. If the size can't be read the result is false, the same
        // as for an upright page.
        l.paisagem = m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
        return l;
    }

    // The text and the page size are read back with these two programs, so the tests that need
    // them skip when either isn't on the path.
    static bool temPoppler()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
    }

    // Adds one row. A QVariantMap is sorted by key, so the fields are set in alphabetical order
    // and not as the caller lists them; fields left out aren't touched.
    void linha(vxdb::DataSet &t, const QVariantMap &valores)
    {
        t.Append();
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            t.FieldByName(it.key()).setValue(it.value());
        t.Post();
    }

    // Opens a query of the query module on literal rows.
    static void consulta(vxdb::Query &q, const QString &sql)
    {
        // The query is closed before its SQL is replaced, and left open afterwards for the
        // printout to read.
        q.Close();
        q.setSQL(sql);
        q.Open();
    }

    // Made anew for each test and released in TearDown, before the base class takes the store
    // down.
    std::unique_ptr<TDMTemp> temp;
};

// Builds the twelve month columns of a SELECT, prefix plus month. Months without a value get 0:
// meses("V", {"-900"}) gives "-900 AS VJAN, 0 AS VFEV" and so on to "0 AS VDEZ". There is no comma
// at either end, so the caller adds those around it.
QString meses(const char *prefixo, const QStringList &valores)
{
    static const char *sufixos[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                    "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    QStringList c;
    for (int m = 0; m < 12; ++m)
        c << valores.value(m, QStringLiteral("0")) + QStringLiteral(" AS ") + QLatin1String(prefixo) +
                 QLatin1String(sufixos[m]);
    return c.join(QStringLiteral(", "));
}

// All the rows are put in place first, then every printout runs on them and its text is searched
// for the title, captions and figures expected.
TEST_F(ImpressaoEstatTest, EachPrintoutShowsItsTitleCaptionsAndTotals)
{
    if (!temPoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    linha(temp->TblMinera, {{"MIN_DESCRICAO", "MOUSE + TECLADO"},
                            {"MIN_VENDASP", 10},
                            {"MIN_VENDAS", 8},
                            {"MIN_TOTALVENDAS", 20},
                            {"MIN_SUPORTE", 40.0},
                            {"MIN_CONFIANCA", 80.0}});
    // The figures agree with each other: 100 + 12.5 = 112.5 for the year, and 112.5 / 12 rounds to
    // 9.38 for the mean.
    linha(temp->RES, {{"RES_DETALHES", "VENDAS"},
                      {"RES_JAN", 100.0},
                      {"RES_MAI", 12.5},
                      {"RES_TOT", 112.5},
                      {"RES_MED", 9.38},
                      {"RES_TIPO", 0}});
    linha(temp->RIS, {{"RIS_DETALHES", "CLIENTE JOAO DEVE R$ 500,00"}, {"RIS_TIPO", 1}});
    // RDB$DATABASE has a single row, so each SELECT gives one product. Two products are needed for
    // the totals to differ from any single row: 1.5 + 2 = 3,5 in stock before, 100.25 + 1000 =
    // 1.100,25 bought, 80.5 + 150 = 230,50 sold, 7.5 + 7 = 14,5 in stock now.
    consulta(DMQuery->QESTCTB,
             QStringLiteral(
                 "SELECT CAST('MOUSE' AS VARCHAR(30)) AS PRODUTO, 1.5 AS ESTOQUE_ANTERIOR, 10 AS "
                 "COMPRAS_QTDE, 100.25 AS COMPRAS_VALOR, 4 AS VENDAS_QTDE, 80.5 AS VENDAS_VALOR, 40 AS "
                 "VENDAS_CUSTO, 40.5 AS VENDAS_LUCRO, 60 AS COMPRAS_LUCRO, 0 AS ESTOQUE_OUTROS, 7.5 AS "
                 "ESTOQUE_ATUAL FROM RDB$DATABASE UNION ALL SELECT 'TECLADO', 2, 5, 1000, 1, 150, 90, 60, "
                 "500, 1, 7 FROM RDB$DATABASE"));
    // Twelve values given in month order, with neighbours that differ, so a column printed out of
    // place would break the expected line.
    consulta(DMQuery->QVENP, QStringLiteral("SELECT CAST('MOUSE' AS VARCHAR(30)) AS VPRODUTO, ") +
                                 meses("V", {"3", "1", "4", "1", "5", "9", "2", "6", "5", "3", "5", "8"}) +
                                 QStringLiteral(" FROM RDB$DATABASE"));
    // The total line adds both rows: 3 + 2 = 5 sales and 1500.5 + 500.25 = 2.000,75.
    consulta(DMQuery->QCRUZAV,
             QStringLiteral(
                 "SELECT CAST('DINHEIRO' AS VARCHAR(30)) AS TEXTO, 75 AS PERCENTUAL, 3 AS QTDE, 1500.5 AS "
                 "TOTAL FROM RDB$DATABASE UNION ALL SELECT 'CARTAO', 25, 2, 500.25 FROM RDB$DATABASE"));
    // Only January has a value, and VTOT repeats it as the year's total.
    consulta(DMQuery->QCATMES, QStringLiteral("SELECT CAST('ALUGUEL' AS VARCHAR(30)) AS CATEGORIA, ") +
                                   meses("V", {"-900"}) + QStringLiteral(", -900 AS VTOT FROM RDB$DATABASE"));

    // Each case holds the routine to run, whether its page lies landscape, and the texts its PDF
    // must contain. The result of the year is called with 112.5 against 100, which gives the
    // 12,50% growth in its line.
    const struct
    {
        const char *nome;
        std::function<void()> rotina;
        bool paisagem;
        QStringList tem;
    } casos[] = {
        {"minera",
         [] { ImprimirMinera(); },
         false,
         {"VENDA CASADA", "Descrição Vendas 1º Venda Casada Total Vendas Suporte Confiança",
          "MOUSE + TECLADO 10 8 20 40,00 % 80,00 %"}},
        {"resultado_ano",
         [] { ImprimirResultadoAno(QStringLiteral("2025"), 112.5, 100); },
         true,
         {"Resultado do Ano de 2025",
          "Detalhes Janeiro Fevereiro Março Abril Maio Junho Julho Agosto Setembro Outubro Novembro Dezembro "
          "Total "
          "Média",
          "VENDAS 100,00", "112,50", "CRESCIMENTO COM RELAÇÃO AO ANO ANTERIOR: 12,50%"}},
        {"apura_contabil",
         [] { ImprimirApuraContabil(QStringLiteral("Período de 01/03/2026 até 31/03/2026")); },
         true,
         {"APURAÇÃO DE COMPRAS, VENDAS E ESTOQUE", "Período de 01/03/2026 até 31/03/2026",
          "Produto Es. Ant. Compras Compras $ Vendas Vendas $ Custo Ven. Lucro Ven. Luc. Compras Acertos "
          "Est. Atual",
          // Totals: quantities up to three decimals, amounts with two.
          "3,5 15 1.100,25 5 230,50 130,00 100,50 560,00 1 14,5"}},
        {"vendas_mes",
         [] { ImprimirVendasMesaMes(); },
         true,
         {"VENDAS MÊS A MÊS",
          "Produto Janeiro Fevereiro Março Abril Maio Junho Julho Agosto Setembro Outubro Novembro Dezembro",
          "MOUSE 3 1 4 1 5 9 2 6 5 3 5 8"}},
        {"risco",
         [] { ImprimirRisco(); },
         false,
         {"Análise de Risco", "DESCRIÇÃO", "CLIENTE JOAO DEVE R$ 500,00"}},
        {"totaliza_vendas",
         [] { ImprimirTotalizaVendas(QStringLiteral("Por forma de pagamento")); },
         false,
         {"TOTALIZAÇÃO DE VENDAS", "Por forma de pagamento", "TOTALIZADOR QTDE TOTAL PERCENTUAL",
          "DINHEIRO 3 1500,5 75", "5 2.000,75 100%"}},
        {"caixa_categ_0",
         [] { ImprimirCaixaCategMes(0, QStringLiteral("2026")); },
         true,
         {"Caixa por Categoria Mês a Mês - 2026",
          "Categoria Janeiro Fevereiro Março Abril maio Junho Julho Agosto Setembro Outubro Novembro "
          "Dezembro Total",
          "ALUGUEL -900"}},
        {"caixa_categ_1",
         [] { ImprimirCaixaCategMes(1, QStringLiteral("2026")); },
         true,
         {"A Receber/Pagar Mês a Mês - 2026"}},
    };
    for (const auto &c : casos) {
        // Adds the printout's name to any failure inside the loop, since all cases share the same
        // checks.
        SCOPED_TRACE(c.nome);
        const Lido l = imprime(c.rotina, QLatin1String(c.nome));
        // Stops here because without a preview the text is empty and each search after it would
        // fail as well.
        ASSERT_TRUE(l.previa);
        EXPECT_EQ(l.paisagem, c.paisagem);
        // Headers fill their columns, so the page text may run two of them
        // together: the words are compared in order, blanks aside.
        const QString semBrancos = QString(l.texto).remove(QLatin1Char(' '));
        // The expected text loses its blanks too, so both sides compare alike. Removing plain
        // spaces is enough on the page's side, where simplified() has left no other kind.
        for (const QString &s : c.tem)
            EXPECT_TRUE(semBrancos.contains(QString(s).remove(QLatin1Char(' '))))
                << s.toStdString() << "\n in: " << l.texto.toStdString();
    }
    // Only the two kinds of the window's choice print.
    EXPECT_FALSE(
        imprime([] { ImprimirCaixaCategMes(2, QStringLiteral("2026")); }, QStringLiteral("nada")).previa);
}

// Checks the growth line first as a plain string and then as it comes out on the printed page.
TEST_F(ImpressaoEstatTest, GrowthAgainstThePreviousYear)
{
    // Two blanks follow the colon here; the texts read from the PDF below have one, because
    // imprime runs blanks together.
    const QString t = QStringLiteral("CRESCIMENTO COM RELAÇÃO AO ANO ANTERIOR:  ");
    // Growth is the difference over the previous year: (112.5 - 100) / 100 = 12,50%, (0 - 100) /
    // 100 = -100,00%, (2500 - 1000) / 1000 = 150,00%. With a previous year of 0 there is nothing
    // to divide by, and the text is a fixed 100% without decimals, even when both years are 0.
    const struct
    {
        double ano, anterior;
        QString texto;
    } casos[] = {
        {112.5, 100, t + QStringLiteral("12,50%")},  {0, 100, t + QStringLiteral("-100,00%")},
        {2500, 1000, t + QStringLiteral("150,00%")}, {50, 0, t + QStringLiteral("100%")},
        {0, 0, t + QStringLiteral("100%")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CrescimentoAnoAnterior(c.ano, c.anterior), c.texto);
    // Placed after the string checks, so those run even where poppler is missing.
    if (!temPoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    // One row serves both printouts below, as it stays in the table between them.
    linha(temp->RES, {{"RES_DETALHES", "VENDAS"}, {"RES_TOT", 0.0}, {"RES_TIPO", 0}});
    const Lido l =
        imprime([] { ImprimirResultadoAno(QStringLiteral("2026"), 0, 100); }, QStringLiteral("queda"));
    EXPECT_TRUE(l.texto.contains(QStringLiteral("CRESCIMENTO COM RELAÇÃO AO ANO ANTERIOR: -100,00%")))
        << l.texto.toStdString();
    // The row's total is still 0 while the call passes 10 against 0, so the 100% printed comes
    // from the arguments and not from the table.
    const Lido s =
        imprime([] { ImprimirResultadoAno(QStringLiteral("2026"), 10, 0); }, QStringLiteral("primeiro"));
    EXPECT_TRUE(s.texto.contains(QStringLiteral("CRESCIMENTO COM RELAÇÃO AO ANO ANTERIOR: 100%")))
        << s.texto.toStdString();
}

} // namespace
