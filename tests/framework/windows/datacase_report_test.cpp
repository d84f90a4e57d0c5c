// The data case's report command and the list window's fixed report entries
// over a real table: the printed rows, columns and totals read back from the
// saved PDF, the report events, the grouped report metric, and the HTML page.
#include "report_fixture.h"
#include "vx_dadosbase.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_gridreport.h"
#include "vx_rel_lista.h"
#include "vx_usercontrol.h"
#include "testutil.h"

#include "platform/os/shellopen.h"
#include "platform/rtl/cp1252.h"
#include "tests/platform/db/dbfixture.h"

#include "platform/ui/form.h"
#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace reporttest;

namespace {

// Fixture with a table of four sales, the open dataset qr over it and a data case dc whose form
// metric "VEN" describes six of its fields. A test runs a report command of dc or of the list
// window, mostly inside printed(), which saves the previewed report as a PDF and returns its text.
// rowsOf() turns that text into lines to compare, and events collects what the before and after
// handlers report. Printer list, program path, retry delay, header line and module list are shared
// by the whole program, so TearDown puts them back.
class DataCaseReportTest : public DbFixture
{
  protected:
    // The base class comes first because the statements run here and qr both need its open
    // database. A failed assertion only leaves this method, with the fixture half built.
    void SetUp() override
    {
        DbFixture::SetUp();
        ASSERT_TRUE(program->isValid());
        vxinifile::setProgramPath(program->filePath(QStringLiteral("tervalo")));
        vxinifile::setRetryDelay(0);
        vxpreview::setPrinterList([] { return QStringList{QStringLiteral("Teste")}; });
        dados_cabecalho1 = QStringLiteral("Loja Exemplo de Informática Ltda");
        run({"CREATE TABLE VENDAS (VEN_CODIGO INTEGER NOT NULL PRIMARY KEY, VEN_CLIENTE VARCHAR(40), "
             "VEN_VENDEDOR VARCHAR(20), VEN_VALOR NUMERIC(15,2), VEN_PAGO CHAR(1), VEN_OBS VARCHAR(60))"});
        // The values are picked for what they put at risk: markup characters and a script for the
        // HTML page, accents and a doubled quote for the text, and NULL notes. The amounts add up
        // to 1234.50 + 99.90 + 10.00 + 500.25 = 1844.65, the total the tests look for.
        run({"INSERT INTO VENDAS VALUES (1, 'Ana & Cia <Ltda>', 'Bruno', 1234.50, 'S', NULL)",
             "INSERT INTO VENDAS VALUES (2, 'José Açaí', 'Carla', 99.90, 'N', 'entregar amanhã')",
             "INSERT INTO VENDAS VALUES (3, 'O''Brien Filhos', 'Bruno', 10.00, 'S', "
             "'<script>alert(1)</script>')",
             "INSERT INTO VENDAS VALUES (4, 'Mercado Sol', 'Carla', 500.25, 'N', NULL)"});
        qr.setDatabase(&db);
        // Sorting by seller first gives the codes 1, 3 (Bruno), 2, 4 (Carla). The expected rows
        // rely on this order, and the grouped report needs each seller's sales to be adjacent.
        qr.setSelectSQL("SELECT * FROM VENDAS ORDER BY VEN_VENDEDOR, VEN_CODIGO");
        qr.Open();

        fm = dc.FormMetrics.Add();
        fm->setID("VEN");
        fm->FormName = "Vendas";
        fm->DataSource = &qr;
        fm->DataSourceName = "QrVendas";
        fm->VisualSql = "Vendas de março";
        addField("VEN_CODIGO", "Código", 60, taLeftJustify);
        addField("VEN_CLIENTE", "Cliente", 200, taLeftJustify);
        addField("VEN_VENDEDOR", "Vendedor", 100, taLeftJustify);
        TFieldMetric *valor = addField("VEN_VALOR", "Valor", 100, taRightJustify);
        // Rows and total have separate masks, so a test can clear them or see one applied without
        // the other. With ",0.00" the amount 1234.50 prints as 1.234,50.
        valor->DataReportMask = ",0.00";
        valor->DataReportExpression = "SUM(qrvendas.VEN_VALOR)";
        valor->DataReportExpressionMask = ",0.00";
        valor->DataAgreg = daSoma;
        valor->setDataControl(fcCurrency);
        TFieldMetric *pago = addField("VEN_PAGO", "Pago", 40, taCenter);
        pago->setDataControl(fcBoolean);
        pago->DataBoolCheckedValue = "S";
        pago->DataBoolUncheckedValue = "N";
        addField("VEN_OBS", "Observação", 150, taLeftJustify);

        // Each entry reads moment, form id, report index and report name. An empty name leaves a
        // blank at the end, as in "antes VEN -1 ".
        dc.OnBeforeReport = [this](const QString &id, int index, const QString &name) {
            events << QStringLiteral("antes %1 %2 %3").arg(id).arg(index).arg(name);
        };
        dc.OnAfterReport = [this](const QString &id, int index, const QString &name) {
            events << QStringLiteral("depois %1 %2 %3").arg(id).arg(index).arg(name);
        };
    }

    // The dataset closes before the base class takes its database down. The rest undoes the
    // program-wide settings of SetUp, and ClearModules drops the module that one test registers,
    // which would otherwise restrict later tests.
    void TearDown() override
    {
        qr.Close();
        dados_cabecalho1.clear();
        vxpreview::setPrinterList(nullptr);
        vxinifile::setProgramPath(QString());
        vxinifile::setRetryDelay(1000);
        ClearModules();
        DbFixture::TearDown();
    }

    // Appends to the metric in fm, so fm must be set already. The order of the calls is the order
    // of the fields, and the returned pointer lets the caller add masks or a control type.
    TFieldMetric *addField(const QString &field, const QString &display, int width, TAlignment align)
    {
        TFieldMetric *f = fm->FieldMetrics.Add();
        f->DataField = field;
        f->DataDisplay = display;
        f->DataWidth = width;
        f->DataAlignment = align;
        return f;
    }

    // Runs the printing call and saves what the preview shows; the PDF's text.
    QString printed(const std::function<void()> &print, QString *caption = nullptr)
    {
        // The counter gives each call within a test its own file, relatorio_1.pdf, then
        // relatorio_2.pdf, so a second report can't be mistaken for the first.
        const QString pdf = program->filePath(QStringLiteral("relatorio_%1.pdf").arg(++saved));
        // Answers are matched by the window's title or class, not by the order they are added in:
        // the preview opens first, and its save action then opens "Salvar" from within the
        // preview's own answer.
        ui::ModalAnswers answers;
        answers.add("Salvar", typeFileName(pdf));
        answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &f) {
                        // Read here because the preview window exists only while its answer runs.
                        if (caption)
                            *caption = f.windowTitle();
                        f.act_salvar->trigger();
                    }));
        print();
        // Kept in the build folder for a look at the page.
        const QString kept =
            testutil::buildPath(QStringLiteral("datacase_report_%1.pdf"))
                .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // QFile::copy refuses to overwrite, so without the removal the copy of an earlier run
        // would stay.
        QFile::remove(kept);
        QFile::copy(pdf, kept);
        return pdfText(pdf);
    }

    // Lines of the text that hold something, blanks squeezed.
    static QStringList rowsOf(const QString &text)
    {
        // Dropping the empty lines makes neighbouring report rows neighbours in the list, so tests
        // can take a block of rows with mid() or reach the total by an offset from the first row.
        QStringList out;
        for (const QString &l : text.split('\n')) {
            const QString s = l.simplified();
            if (!s.isEmpty())
                out << s;
        }
        return out;
    }

    std::unique_ptr<QTemporaryDir> program = testutil::tempDir();
    vxdb::SqlDataSet qr;
    TVXDataCase dc;
    // Points into dc.FormMetrics and is valid as long as dc keeps the metric.
    TFormMetric *fm = nullptr;
    QStringList events;
    int saved = 0;
};

} // namespace

// Index -1 asks for a list without a report metric, so title, fields and observation come from the
// arguments.
TEST_F(DataCaseReportTest, AutomaticListOfTheGivenFields)
{
    QString caption;
    const QString text = printed(
        [&] {
            dc.ExecuteReport("VEN", -1, "Vendas do mês", "VEN_CODIGO;VEN_CLIENTE;SEM_METRICA;VEN_VALOR",
                             "Conferido pelo caixa", true);
        },
        &caption);
    EXPECT_EQ(caption, "Visualizando Vendas do mês");
    EXPECT_EQ(events, QStringList({"antes VEN -1 Vendas do mês", "depois VEN -1 Vendas do mês"}));
    const QStringList rows = rowsOf(text);
    // Matches a whole squeezed line, not a part of one, and gives -1 when the line is absent.
    const auto at = [&](const QString &s) { return rows.indexOf(s); };
    EXPECT_GE(at("Vendas do mês"), 0);
    EXPECT_GE(at("Vendas de março"), 0); // the case's condition
    // Columns in the list's order, the one without a field metric skipped.
    EXPECT_GE(at("Código Cliente Valor"), 0);
    const qsizetype first = at("1 Ana & Cia <Ltda> 1.234,50");
    ASSERT_GE(first, 0) << qPrintable(text);
    // The rows follow the dataset's order, 1, 3, 2, 4, and the total is expected directly below,
    // at first + 4.
    EXPECT_EQ(rows.mid(first, 4), QStringList({"1 Ana & Cia <Ltda> 1.234,50", "3 O'Brien Filhos 10,00",
                                               "2 José Açaí 99,90", "4 Mercado Sol 500,25"}));
    // The total, without the dataset's name in its formula, and the observation.
    EXPECT_EQ(rows.value(first + 4), "1.844,65");
    EXPECT_EQ(rows.value(first + 5), "Conferido pelo caixa");
    // The seller's field isn't in the list passed in, so its caption must not reach the page even
    // though it has a field metric.
    EXPECT_FALSE(text.contains("Vendedor"));
}

// A money field without masks of its own prints as its field shows it, in the
// rows and in the total: no mask is put in their place.
TEST_F(DataCaseReportTest, MoneyWithoutMasksPrintsUnmasked)
{
    TFieldMetric *valor = fm->FieldMetrics[fm->IndexOfField("VEN_VALOR")];
    valor->DataReportMask.clear();
    valor->DataReportExpressionMask.clear();
    const QStringList rows = rowsOf(
        printed([&] { dc.ExecuteReport("VEN", -1, "Vendas", "VEN_CODIGO;VEN_VALOR", QString(), false); }));
    const qsizetype first = rows.indexOf("1 1234,5");
    ASSERT_GE(first, 0) << qPrintable(rows.join('\n'));
    // Without a mask the trailing zeros and the thousands point go: 1234.50 prints as 1234,5,
    // 10.00 as 10, and the sum as 1844,65.
    EXPECT_EQ(rows.mid(first, 5), QStringList({"1 1234,5", "3 10", "2 99,9", "4 500,25", "1844,65"}));
}

// Index 0 picks the first report metric. Title and field list are passed empty, so both come from
// the metric, as the name in the events shows.
TEST_F(DataCaseReportTest, GroupedReportMetric)
{
    TReportMetric *rm = fm->ReportMetrics.Add();
    rm->ReportName = "Vendas por vendedor";
    rm->ReportFields = "VEN_CODIGO;VEN_CLIENTE;VEN_VALOR";
    rm->ReportAuto = true;
    rm->ReportGroupField = "VEN_VENDEDOR";
    rm->ReportGroupTitle = "Vendedor";
    const QStringList rows =
        rowsOf(printed([&] { dc.ExecuteReport("VEN", 0, QString(), QString(), QString(), false); }));
    EXPECT_EQ(events, QStringList({"antes VEN 0 Vendas por vendedor", "depois VEN 0 Vendas por vendedor"}));
    // A group's heading is the metric's group title, a colon and the value of the group field.
    const qsizetype bruno = rows.indexOf("Vendedor: Bruno");
    const qsizetype carla = rows.indexOf("Vendedor: Carla");
    ASSERT_GE(bruno, 0) << qPrintable(rows.join('\n'));
    ASSERT_GT(carla, bruno);
    // Each group ends in its own sum: for Bruno 1234.50 + 10.00 = 1244.50.
    EXPECT_EQ(rows.mid(bruno + 1, 3),
              QStringList({"1 Ana & Cia <Ltda> 1.234,50", "3 O'Brien Filhos 10,00", "1.244,50"}));
    // Carla's sum is 99.90 + 500.25 = 600.15. The line after it is the total of both groups,
    // 1244.50 + 600.15 = 1844.65, printed once after the last group.
    EXPECT_EQ(rows.mid(carla + 1, 4),
              QStringList({"2 José Açaí 99,90", "4 Mercado Sol 500,25", "600,15", "1.844,65"}));
}

// With ReportAuto off the command opens no window and builds no page, but both events still come,
// with the metric's name, so a handler can do the printing itself.
TEST_F(DataCaseReportTest, ReportThatIsNotAutomaticOnlyRaisesItsEvents)
{
    TReportMetric *rm = fm->ReportMetrics.Add();
    rm->ReportName = "Nota de venda";
    rm->ReportAuto = false;
    ui::ModalAnswers answers;
    dc.ExecuteReport("VEN", 0, QString(), QString(), QString(), false);
    EXPECT_TRUE(answers.opened().isEmpty());
    EXPECT_EQ(events, QStringList({"antes VEN 0 Nota de venda", "depois VEN 0 Nota de venda"}));
}

TEST_F(DataCaseReportTest, UserWithoutTheModuleGetsNothing)
{
    AddModule("VENDAS", "Vendas", true);
    // The blanks around the id are deliberate: the module must still be recognised and the report
    // refused, before even the first event.
    fm->UserModId = " VENDAS ";
    ui::ModalAnswers answers;
    dc.ExecuteReport("VEN", -1, "Vendas", "VEN_CODIGO", QString(), false);
    EXPECT_TRUE(answers.opened().isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

// The abort goes through ExecuteReport up to the caller. No preview may open, and no report may be
// left behind as the current one.
TEST_F(DataCaseReportTest, BeforeEventCancelsTheReport)
{
    dc.OnBeforeReport = [](const QString &, int, const QString &) { rtl::Abort(); };
    ui::ModalAnswers answers;
    EXPECT_THROW(dc.ExecuteReport("VEN", -1, "Vendas", "VEN_CODIGO", QString(), false), rtl::EAbort);
    EXPECT_TRUE(answers.opened().isEmpty());
    EXPECT_EQ(vxrellista::currentSimple(), nullptr);
}

// The list window's grid: hidden columns stay off paper, the case's totals
// come under their columns, and the grid's title comes back.
TEST_F(DataCaseReportTest, GridListReportWithTotals)
{
    TVXDbGrid grid;
    grid.setDataSet(&qr);
    const struct
    {
        const char *field;
        int width;
        // The hidden seller column stands between visible ones, so the test shows that it is left
        // out and that the remaining columns close up.
        bool visible;
    } cols[] = {{"VEN_CODIGO", 60, true},
                {"VEN_VENDEDOR", 100, false},
                {"VEN_CLIENTE", 240, true},
                {"VEN_VALOR", 100, true}};
    for (const auto &c : cols) {
        TVXColumn &col = grid.AddColumn(c.field);
        col.setTitleCaption(fm->FieldMetrics[fm->IndexOfField(c.field)]->DataDisplay);
        col.setWidth(c.width);
        col.setVisible(c.visible);
        if (QString(c.field) == "VEN_VALOR")
            col.setAlignment(taRightJustify);
    }
    // The report is captioned after the form metric's name, not after this title, which must be
    // unchanged once the report is done.
    grid.setGridTitle("Tela de vendas");
    QString caption;
    const QStringList rows =
        rowsOf(printed([&] { GridReportClick(dc, *fm, grid, grListaComLinhas); }, &caption));
    EXPECT_EQ(caption, "Visualizando Relatório de Vendas");
    EXPECT_EQ(grid.GridTitle(), "Tela de vendas");
    EXPECT_EQ(events, QStringList({"antes VEN -1 ", "depois VEN -1 "}));
    EXPECT_GE(rows.indexOf("Código Cliente Valor"), 0) << qPrintable(rows.join('\n'));
    // The data cells get no mask: the totalled amount prints its rows as its
    // field gives them (this one has no format of its own), the total with
    // the total's mask.
    const qsizetype first = rows.indexOf("1 Ana & Cia <Ltda> 1234,5");
    ASSERT_GE(first, 0) << qPrintable(rows.join('\n'));
    EXPECT_EQ(rows.value(first + 4), "1.844,65");
    EXPECT_FALSE(rows.join('\n').contains("Bruno"));

    // "Cancelar" and separators do nothing.
    events.clear();
    ui::ModalAnswers answers;
    // Tag 0 belongs to separators and to "Cancelar" alike, as the menu test lists them.
    GridReportClick(dc, *fm, grid, 0);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(answers.opened().isEmpty());
}

TEST_F(DataCaseReportTest, GridHtmlReportShowsScriptsAsText)
{
    TVXDbGrid grid;
    grid.setDataSet(&qr);
    for (const char *f : {"VEN_CODIGO", "VEN_CLIENTE", "VEN_VALOR", "VEN_PAGO", "VEN_OBS"})
        grid.AddColumn(f).setTitleCaption(fm->FieldMetrics[fm->IndexOfField(f)]->DataDisplay);
    dc.ReportRegLine1 = "Loja <b>Exemplo</b>";
    fm->ReportDefObs = "Valores em reais & centavos";
    QStringList opened;
    // Takes the place of the system's opener, so no browser starts and the file name is caught. It
    // refers to the local list opened and must be removed before the test ends.
    os::setShellOpener([&](const QString &f) {
        opened << f;
        return true;
    });
    const QString file = program->filePath("vendas.htm");
    {
        // The inner scope ends these answers before the second set is created further down.
        ui::ModalAnswers answers;
        answers.add("QFileDialog", typeFileName(file));
        GridReportClick(dc, *fm, grid, grHtmlComLinhas);
    }
    os::setShellOpener(nullptr);
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_EQ(events, QStringList({"antes VEN -1 ", "depois VEN -1 "}));
    // The page is written in Windows-1252. Without the conversion the accented NÃO would not
    // compare equal.
    const QString page = rtl::fromCp1252(testutil::readFile(file));
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_FALSE(page.contains("<b>Exemplo</b>"));
    EXPECT_TRUE(page.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    // The angle brackets on both sides tie the text to the complete content of a cell.
    EXPECT_TRUE(page.contains(">Ana &amp; Cia &lt;Ltda&gt;<"));
    // The checked value S prints as SIM and the unchecked N as NÃO.
    EXPECT_TRUE(page.contains(">SIM<"));
    EXPECT_TRUE(page.contains(">NÃO<"));
    // The observation spans all five columns added to the grid.
    EXPECT_TRUE(page.contains("<td colspan=\"5\">Valores em reais &amp; centavos</td>"));
    EXPECT_TRUE(page.contains("<b>R$ 1.844,65</b>"));
    EXPECT_TRUE(page.contains("border:1px solid #000000;"));

    // A closed dataset: nothing at all.
    events.clear();
    qr.Close();
    ui::ModalAnswers answers;
    GridReportClick(dc, *fm, grid, grHtmlSemLinhas);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(answers.opened().isEmpty());
}

TEST_F(DataCaseReportTest, ReportMenuEntries)
{
    QMenu menu;
    UpdateReportMenuItems(menu, *fm);
    // Writes each entry as its text and its tag. The tag is what GridReportClick gets, so the
    // expected strings fix the meaning of the numbers as well as the order.
    auto entries = [&] {
        QStringList out;
        for (const QAction *a : menu.actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text()) +
                       QStringLiteral(" %1").arg(ui::Tag(a));
        return out;
    };
    // Without report metrics no separator comes first.
    EXPECT_EQ(entries(), QStringList({"Relatório de Vendas em HTML (com linhas) -4",
                                      "Relatório de Vendas em HTML (sem linhas) -3",
                                      "Relatório de Vendas (com linhas) -2",
                                      "Relatório de Vendas (sem linhas) -1", "- 0", "Cancelar 0"}));
    for (const char *name : {"Primeiro", "Segundo", "Terceiro"}) {
        TReportMetric *rm = fm->ReportMetrics.Add();
        rm->ReportName = name;
    }
    // Updating the same menu again must replace its entries: three reports, a separator and the
    // six fixed entries make 10, where appending would give 16.
    UpdateReportMenuItems(menu, *fm);
    EXPECT_EQ(entries().mid(0, 5), QStringList({"Primeiro 1", "Segundo 2", "Terceiro 3", "- 0",
                                                "Relatório de Vendas em HTML (com linhas) -4"}));
    EXPECT_EQ(entries().size(), 10);

    // The entry of a report metric goes to the data case's report command.
    TVXDbGrid grid;
    grid.setDataSet(&qr);
    // Positive tags count report metrics from 1, while the command counts from 0: tag 2 runs index
    // 1, "Segundo".
    GridReportClick(dc, *fm, grid, 2);
    EXPECT_EQ(events, QStringList({"antes VEN 1 Segundo", "depois VEN 1 Segundo"}));

    // Popped up at the button: the chosen entry runs.
    events.clear();
    QWidget button;
    button.setGeometry(40, 30, 100, 33);
    button.show();
    // GridReportMenu doesn't return until the menu closes, so the choice is queued beforehand and
    // runs once the popup's event loop is turning.
    QTimer::singleShot(0, [] {
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        for (QAction *a : popup->actions())
            if (a->text() == "Terceiro")
                popup->setActiveAction(a);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    GridReportMenu(dc, *fm, grid, &button);
    EXPECT_EQ(events, QStringList({"antes VEN 2 Terceiro", "depois VEN 2 Terceiro"}));
}
