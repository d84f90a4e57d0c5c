// From the list window's report button (F6) to a previewed report of the
// grid, saved as PDF and read back: the rows, columns and totals of the case.
#include "listwin_fixture.h"
#include "report_fixture.h"
#include "vx_form_grid.h"
#include "vx_form_grid_commands.h"
#include "vx_gridreport.h"

#include "platform/os/shellopen.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace listwintest;
using namespace reporttest;

namespace {

// Runs the list window with the report menu behind F6. The command table and the printer list it
// changes outlive a test, so TearDown puts both back before the base class cleans up.
class GridReportF6Test : public ListWindowTest
{
  protected:
    void SetUp() override
    {
        ListWindowTest::SetUp();
        // A fixed list keeps the preview from depending on the printers of the machine.
        vxpreview::setPrinterList([] { return QStringList{QStringLiteral("Teste")}; });
        TFrmGrid::Commands().ReportMenu = GridReportMenuCommand;
        // This mask gives the total its form in the PDF, 1.392,75.
        fm->FieldMetrics[fm->IndexOfField("PED_VALOR")]->DataReportExpressionMask = ",0.00";
        ds->Open(); // as after a search
    }
    void TearDown() override
    {
        TFrmGrid::Commands() = vxgridcommands::defaultCommands();
        vxpreview::setPrinterList(nullptr);
        ListWindowTest::TearDown();
    }

    // Opens the list window, presses F6 and picks the menu entry.
    QStringList pressF6AndChoose(const QString &entry, const std::function<void(ui::ModalAnswers &)> &more)
    {
        QStringList events;
        // Both callbacks hold a reference to the local events, so they are cleared before this
        // method returns.
        dc.OnBeforeReport = [&](const QString &id, int i, const QString &) {
            events << QStringLiteral("antes %1 %2").arg(id).arg(i);
        };
        dc.OnAfterReport = [&](const QString &id, int i, const QString &) {
            events << QStringLiteral("depois %1 %2").arg(id).arg(i);
        };
        ui::ModalAnswers answers;
        more(answers);
        answers.add("TFrmGrid", [&](QDialog &d) {
            auto &w = static_cast<TFrmGrid &>(d);
            // Queued before the key is sent: the menu runs its own event loop, so keyClick() would
            // not come back while it is open. The timer fires inside that loop and picks the
            // entry. The ASSERT leaves only this lambda, not the test.
            QTimer::singleShot(0, [entry] {
                auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                ASSERT_NE(popup, nullptr);
                for (QAction *a : popup->actions())
                    if (a->text() == entry)
                        popup->setActiveAction(a);
                QTest::keyClick(popup, Qt::Key_Return);
            });
            QTest::keyClick(w.GridView, Qt::Key_F6);
            // Reached once the menu and the report are done; it closes the list window, and
            // ExecuteGrid returns.
            return ui::mrCancel;
        });
        dc.ExecuteGrid("PED");
        dc.OnBeforeReport = nullptr;
        dc.OnAfterReport = nullptr;
        return events;
    }
};

} // namespace

TEST_F(GridReportF6Test, ListReportFromF6ToPdf)
{
    const QString pdf = folder->filePath("pedidos.pdf");
    QString caption;
    const QStringList events =
        pressF6AndChoose("Relatório de Pedidos (com linhas)", [&](ui::ModalAnswers &a) {
            // Registered under the title of the save dialog, which opens when the preview's
            // handler below triggers act_salvar.
            a.add("Salvar", typeFileName(pdf));
            a.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &f) {
                      caption = f.windowTitle();
                      f.act_salvar->trigger();
                  }));
        });
    EXPECT_EQ(caption, "Visualizando Relatório de Pedidos");
    EXPECT_EQ(events, QStringList({"antes PED -1", "depois PED -1"}));
    QStringList rows;
    // Text read from a PDF has uneven gaps between the columns. simplified() makes each gap one
    // space, which the patterns below count on.
    for (const QString &l : pdfText(pdf).split('\n'))
        if (!l.simplified().isEmpty())
            rows << l.simplified();
    // The grid's columns, its rows, and the totals of the case's summed,
    // latest and counted fields.
    EXPECT_GE(rows.indexOf(QRegularExpression("^Código Cliente Data Hora Valor Qtde Ativo Tipo$")), 0)
        << qPrintable(rows.join('\n'));
    EXPECT_GE(rows.indexOf(QRegularExpression("^1 ANA MARIA .*")), 0);
    EXPECT_GE(rows.indexOf(QRegularExpression("^5 ANAÍS .*")), 0);
    // The totals row: the sum with a point for thousands and a comma for decimals, then a 5 as its
    // last cell.
    EXPECT_GE(rows.indexOf(QRegularExpression(".*1\\.392,75 5$")), 0) << qPrintable(rows.join('\n'));
}

TEST_F(GridReportF6Test, HtmlReportFromF6)
{
    const QString file = folder->filePath("pedidos.htm");
    QStringList opened;
    // Stands in for the system's opener: it notes the path and reports success, so no browser
    // starts. It refers to a local list and is therefore reset after the run.
    os::setShellOpener([&](const QString &f) {
        opened << f;
        return true;
    });
    const QStringList events =
        pressF6AndChoose("Relatório de Pedidos em HTML (sem linhas)",
                         [&](ui::ModalAnswers &a) { a.add("QFileDialog", typeFileName(file)); });
    os::setShellOpener(nullptr);
    EXPECT_EQ(events, QStringList({"antes PED -1", "depois PED -1"}));
    EXPECT_EQ(opened, QStringList{file});
    const QByteArray page = testutil::readFile(file);
    EXPECT_TRUE(page.contains("O&#39;BRIEN"));
    // The saved page is in code page 1252, where ã is the single byte E3.
    EXPECT_TRUE(page.contains("Balc\xE3o"));
    // The entry without lines must give a page whose cells have no border.
    EXPECT_TRUE(page.contains("border:0px;"));
}
