// The preview window on list reports built with the builder: pages, zoom,
// paper, saving, the e-mail hand-off, printing (to PDF files, never to a
// printer) and two copies on one sheet.
#include "report_fixture.h"
#include "vx_dadosbase.h"
#include "vx_rel_lista.h"
#include "vx_rel_listasimples_form.h"
#include "testutil.h"

#include "platform/report/rowsource.h"
#include "platform/rtl/usertemp.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <sys/stat.h>

using namespace reporttest;
using vxreport::MemoryRowSource;

namespace {

// Names are padded to three digits, so up to 999 rows no name is contained in another and a text
// search for "Produto 001" hits one row. Values are 1.5 times the row number: three rows sum to
// 1.5 + 3 + 4.5 = 9.
MemoryRowSource products(int count)
{
    MemoryRowSource src({"CODIGO", "NOME", "VALOR"});
    for (int i = 1; i <= count; ++i)
        src.addRow({i, QStringLiteral("Produto %1").arg(i, 3, 10, QLatin1Char('0')), i * 1.5});
    return src;
}

// A simple list of the rows: code, name and value with its total.
void buildList(MemoryRowSource &src, int width = 500, const QString &title = QStringLiteral("Produtos"))
{
    // The source goes in by address and is printed later, so callers keep it alive until
    // rellista_end. The start has to come before the field calls, which throw EReportError when
    // there is no current report. The three field widths below add up to the default 500.
    rellista_start(&src, width, true, title);
    rellista_setinfo(QStringLiteral("Todos os produtos"), QString(), QString(), false);
    rellista_createfield(100, "CODIGO", "Código", "000", "", "", 0, false, false);
    rellista_createfield(250, "NOME", "Nome", "", "", "", 0, false, false);
    // The one field with a total: its expression is summed over all rows and printed with its own
    // mask, which gives "10.890,00" for 120 rows.
    rellista_createfield(150, "VALOR", "Valor", ",0.00", "SUM(VALOR)", ",0.00", 1, true, false);
}

// Gives every report in these tests the same company lines. They are globals, so they are set for
// each test and emptied afterwards, or they would show up in whatever runs next in the process.
class PreviewTest : public ReportWindowTest
{
  protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        dados_cabecalho1 = QStringLiteral("Loja Exemplo de Informática Ltda");
        dados_cabecalho2 = QStringLiteral("Rua das Flores, 100 - Centro - Curitiba/PR");
    }
    void TearDown() override
    {
        dados_cabecalho1.clear();
        dados_cabecalho2.clear();
        ReportWindowTest::TearDown();
    }
};

} // namespace

// The answers are registered first because rellista_end opens the preview modally and returns
// after it closes. The checks on the window therefore run inside the callback, and what is needed
// later, such as the page count, is copied out to locals.
TEST_F(PreviewTest, PagesZoomAndSaveAsPdf)
{
    MemoryRowSource src = products(120);
    buildList(src);
    const QString pdf = path(QStringLiteral("produtos.pdf"));
    ui::ModalAnswers answers;
    int pages = 0;
    // This dialog opens from within the preview's callback, so its answer has to be waiting before
    // the preview starts.
    answers.add("Salvar", typeFileName(pdf));
    answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &f) {
                    EXPECT_EQ(f.windowTitle(), "Visualizando Produtos");
                    pages = f.PnPrev->PageCount();
                    // A failed ASSERT leaves just the callback, not the test. Nothing is saved
                    // then, and the count of opened windows below fails as well.
                    ASSERT_GE(pages, 3);
                    const QString of = QStringLiteral(" de %1").arg(pages);
                    EXPECT_EQ(f.PnNumPagina->Caption(), "Pág 1" + of);
                    EXPECT_TRUE(f.PnDemora->Caption().startsWith("Demorou "));
                    EXPECT_TRUE(f.PnDemora->Caption().endsWith(" seg.(s)"));
                    EXPECT_EQ(f.CbZoom->currentText(), "100%");
                    EXPECT_DOUBLE_EQ(f.PnPrev->Zoom(), 100);

                    // Navigation keeps within the pages.
                    const struct
                    {
                        QAction *action;
                        int page;
                    } steps[] = {{f.act_proxima, 2},          {f.act_ultima, pages}, {f.act_proxima, pages},
                                 {f.act_anterior, pages - 1}, {f.act_primeira, 1},   {f.act_anterior, 1}};
                    // Each step starts from the page the previous one left. With 3 pages the
                    // sequence is 2, 3, 3, 2, 1, 1: the third and the last step push against an
                    // end and must stay there.
                    for (const auto &s : steps) {
                        s.action->trigger();
                        EXPECT_EQ(f.PnPrev->PageNumber(), s.page) << qPrintable(s.action->text());
                        EXPECT_EQ(f.PnNumPagina->Caption(), QStringLiteral("Pág %1").arg(s.page) + of);
                    }
                    // The buttons run the same actions.
                    f.BT04->Click();
                    EXPECT_EQ(f.PnPrev->PageNumber(), pages);
                    // Back to the first page, undoing the jump to the last one.
                    f.BT01->Click();

                    // The zoom list, 10 to 200 %.
                    EXPECT_EQ(f.CbZoom->count(), 13);
                    for (const char *z : {"10%", "75%", "125%", "200%"}) {
                        const int i = f.CbZoom->findText(z);
                        if (i < 0) {
                            // "75%" is the one text expected to be missing; if another were not
                            // found, this comparison would fail with its name.
                            EXPECT_STREQ(z, "75%"); // not in the list
                            continue;
                        }
                        f.CbZoom->setCurrentIndex(i);
                        // The change handler is called directly after the selection, so the check
                        // does not depend on a signal having reached it.
                        f.CbZoomChange();
                        EXPECT_DOUBLE_EQ(f.PnPrev->Zoom(), QString(z).remove('%').toDouble());
                    }
                    // Page width: one page across; whole page: inside both ways.
                    const QSizeF page = f.Prepared().pages.front().size;
                    // Measured once, before the fitting actions, and used for both. The fit leaves
                    // 24 pixels of the view free: a view 824 wide has 800 for the page, so an A4
                    // page of 794 ends up at about 100.8 %.
                    const QSize view = f.PnPrev->viewport()->size();
                    f.act_maior->trigger();
                    EXPECT_NEAR(page.width() * f.PnPrev->Zoom() / 100, view.width() - 24, 1);
                    f.act_menor->trigger();
                    // Upper bounds are enough here, since the tighter of the two directions
                    // decides the zoom and the other has room left over. The half pixel allows for
                    // rounding.
                    EXPECT_LE(page.height() * f.PnPrev->Zoom() / 100, view.height() - 24 + 0.5);
                    EXPECT_LE(page.width() * f.PnPrev->Zoom() / 100, view.width() - 24 + 0.5);

                    // Leaves the fitted zoom before saving; the save action then opens the
                    // "Salvar" dialog answered above.
                    f.CbZoom->setCurrentText("100%");
                    f.CbZoomChange();
                    f.act_salvar->trigger();
                }));
    rellista_end(QString());
    ASSERT_EQ(answers.opened().size(), 2);
    EXPECT_EQ(answers.opened()[0].title, "Salvar"); // opened inside the preview, so recorded first
    // The end call has released the report's form, so no current report remains for a later call
    // to touch.
    EXPECT_EQ(vxrellista::currentSimple(), nullptr);

    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    // The PDF must hold as many pages as the preview counted, not just the one on view. The run of
    // spaces belongs to pdfinfo's column layout and is part of the match.
    EXPECT_EQ(
        testutil::runOutput("pdfinfo", {pdf}).contains(QStringLiteral("Pages:           %1").arg(pages)),
        true);
    EXPECT_TRUE(text.contains("Produto 001"));
    EXPECT_TRUE(text.contains("Produto 120"));
    // 1.5 + 3 + ... + 180 = 10.890,00
    EXPECT_TRUE(text.contains("10.890,00"));
}

TEST_F(PreviewTest, WindowPicture)
{
    dados_cabecalho3 = QStringLiteral("CNPJ 12.345.678/0001-95");
    MemoryRowSource src = products(12);
    buildList(src);
    ui::ModalAnswers answers;
    QImage shot;
    answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &f) {
                    // A fixed size and zoom keep the picture comparable between runs. Events are
                    // processed after the resize, so the layout has settled before the zoom
                    // changes, and again before the grab.
                    f.resize(1100, 760);
                    QCoreApplication::processEvents();
                    f.CbZoom->setCurrentText("90%");
                    f.CbZoomChange();
                    QCoreApplication::processEvents();
                    // Copied to an image here because the window exists just while the callback
                    // runs.
                    shot = f.grab().toImage();
                }));
    rellista_end(QString());
    // TearDown resets the first two header lines but not this one. It is cleared ahead of the
    // ASSERT, which would leave the test early on failure.
    dados_cabecalho3.clear();
    ASSERT_FALSE(shot.isNull());
    shot.save(testutil::buildPath(QStringLiteral("preview_window.png")));
    shot.save(QStringLiteral("/tmp/preview_window.png"));
    // The page is drawn on the grey desk: white paper in the middle of the view.
    const QPoint mid(shot.width() / 2, shot.height() / 2);
    // Lightness runs from 0 to 255, so a limit of 200 accepts white paper and rejects a middle
    // grey.
    EXPECT_EQ(shot.pixelColor(mid).lightness() > 200, true);
}

TEST_F(PreviewTest, EmailHandsOverAPdfInTheUsersTemporaryFolder)
{
    struct Call
    {
        QString file, recipient, kind;
        QString text;
    };
    QList<Call> calls;
    // Stands in for the e-mail window. The PDF's text is read during the call, so the checks do
    // not need the file to outlast the preview. The lambda refers to the local list, so the hook
    // must be taken out before this test returns.
    EnviarAnexoForm = [&](const QString &file, const QString &recipient, const QString &kind) {
        calls.append({file, recipient, kind, pdfText(file)});
    };
    MemoryRowSource src = products(3);
    buildList(src);
    // A global read by the preview: it reaches the hook as the third argument, so it has to be set
    // before rellista_end.
    preview_tipoemail = QStringLiteral("relatorio");
    ui::ModalAnswers answers;
    answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &f) {
                    EXPECT_TRUE(f.act_email->isEnabled());
                    EXPECT_TRUE(f.BT11->isEnabled());
                    f.act_email->trigger();
                }));
    rellista_end(QStringLiteral("cliente@exemplo.com.br"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].file, rtl::UserTempFile(QStringLiteral("relatorio.pdf")));
    // The attachment must not land beside the program, a folder that several users may share.
    EXPECT_NE(QFileInfo(calls[0].file).absolutePath(), QFileInfo(vxinifile::programPath()).absolutePath());
    EXPECT_EQ(calls[0].recipient, "cliente@exemplo.com.br");
    EXPECT_EQ(calls[0].kind, "relatorio");
    EXPECT_TRUE(calls[0].text.contains("Produto 003"));
    // The keyword is needed because a function of the same name hides the type; the empty braces
    // zero the structure.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(rtl::UserTempDir()).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: 040700 becomes 0700, access for
    // the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Emptied after the preview.
    EXPECT_TRUE(preview_emaildestino.isEmpty());
    EXPECT_TRUE(preview_tipoemail.isEmpty());

    // Without the e-mail window the action is not offered, and an empty
    // recipient stays empty.
    EnviarAnexoForm = nullptr;
    buildList(src);
    answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &f) {
                    EXPECT_FALSE(f.act_email->isEnabled());
                    EXPECT_FALSE(f.BT11->isEnabled());
                    EXPECT_TRUE(f.EmailDestino.isEmpty());
                }));
    rellista_end(QString());
}

TEST_F(PreviewTest, WithoutAPrinterPreviewAndPdfWorkAndPrintingAsksForOne)
{
    // Replaces the printer lookup with one that finds nothing, so the result does not depend on
    // the printers of the machine running the test.
    vxpreview::setPrinterList([] { return QStringList(); });
    MemoryRowSource src = products(3);
    buildList(src);
    const QString pdf = path(QStringLiteral("sem_impressora.pdf"));
    ui::ModalAnswers answers;
    QString message;
    int pages = 0;
    answers.add("Sem Impressora", readMessage(&message));
    answers.add("Salvar", typeFileName(pdf));
    answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &f) {
                    pages = f.PnPrev->PageCount();
                    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
                    f.grab().save(testutil::buildPath(QStringLiteral("screens/preview_sem_impressora.png")));
                    // The handlers are called directly instead of through the actions, because
                    // triggering a disabled QAction does nothing and the message would never be
                    // reached.
                    f.act_salvarExecute();
                    f.act_imprimirExecute();
                }));
    rellista_end(QString());
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(message, "Não existem impressoras instaladas para imprimir !");
    EXPECT_EQ(vxrellista::currentSimple(), nullptr);
}

TEST_F(PreviewTest, PaperSettingIsKeptPerWorkstation)
{
    // Stored before the report is built, so the window finds the setting when it opens.
    SaveConfig("PREVIEW", "PAPEL", "CARTA");
    MemoryRowSource src = products(3);
    buildList(src);
    ui::ModalAnswers answers;
    answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &f) {
                    EXPECT_EQ(f.CbPapel->currentText(), "CARTA");
                    EXPECT_EQ(f.Prepared().setup.paper, vxreport::PaperSize::Letter);
                    // Page sizes are in units of 1/96 inch: Letter is 8.5 x 11 inches, so 816 x
                    // 1056.
                    EXPECT_EQ(f.Prepared().pages.front().size.toSize(), QSize(816, 1056));
                    // Back to A4: the report is prepared again.
                    f.CbPapel->setCurrentText("A4");
                    // The report is laid out anew, so Prepared() is asked again below instead of
                    // keeping a reference from before. A4 gives 210 / 25.4 x 96 = 793.7 and 297 /
                    // 25.4 x 96 = 1122.5, rounded to 794 x 1123.
                    f.CbPapelChange();
                    EXPECT_EQ(f.Prepared().setup.paper, vxreport::PaperSize::A4);
                    EXPECT_EQ(f.Prepared().pages.front().size.toSize(), QSize(794, 1123));
                }));
    rellista_end(QString());
    // The choice made in the window has been written back over "CARTA".
    EXPECT_EQ(LoadConfig("PREVIEW", "PAPEL", "").toString(), "A4");

    // A stored text that is neither selects nothing.
    SaveConfig("PREVIEW", "PAPEL", "OFICIO");
    buildList(src);
    answers.add("TFrmPreviewFR",
                inPreview([&](TFrmPreviewFR &f) { EXPECT_EQ(f.CbPapel->currentIndex(), -1); }));
    rellista_end(QString());
}

TEST_F(PreviewTest, HalfSheetShowsItsPaperAndPrintsTwoToASheet)
{
    MemoryRowSource src = products(3);
    buildList(src);
    // Replaces the information given in buildList. The last argument, false there and true here,
    // turns the report into a half sheet.
    rellista_setinfo(QString(), QString(), QString(), true);
    const QString out = path(QStringLiteral("duas_vias.pdf"));
    ui::ModalAnswers answers;
    // The callback plays the user: it sets up the dialog's printer and returns the result the
    // preview receives. Output goes to a PDF file, so no printer is involved.
    answers.add("QPrintDialog", [&](QDialog &d) {
        auto &pd = static_cast<QPrintDialog &>(d);
        EXPECT_FALSE(pd.testOption(QAbstractPrintDialog::PrintToFile));
        pd.printer()->setOutputFormat(QPrinter::PdfFormat);
        pd.printer()->setOutputFileName(out);
        pd.printer()->setCopyCount(2);
        return int(QDialog::Accepted);
    });
    answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &f) {
                    EXPECT_FALSE(f.CbPapel->isVisible());
                    EXPECT_FALSE(f.CbPapel->isEnabled());
                    EXPECT_EQ(f.Panel4->Caption(), " Papel: 210,00x140,00");
                    f.act_imp2vias->trigger();
                }));
    rellista_end(QString());
    // The steps below read this file, so the test stops here without it.
    ASSERT_TRUE(QFile::exists(out));
    // Two copies asked: two pages of one job.
    EXPECT_TRUE(testutil::runOutput("pdfinfo", {out}).contains("Pages:           2"));
    // The sheet is a picture: the page's upper half printed above and below the middle.
    const QString png = path(QStringLiteral("duas_vias"));
    // Renders the first page at 40 dots per inch, enough to tell ink from paper. With -singlefile
    // no page number is added, so the picture is the given name plus ".png".
    testutil::runOutput("pdftoppm", {"-r", "40", "-f", "1", "-l", "1", "-png", "-singlefile", out, png});
    const QImage sheet(png + ".png");
    ASSERT_FALSE(sheet.isNull());
    sheet.save(testutil::buildPath(QStringLiteral("preview_two_copies.png")));
    // Counts the rows from "from" up to but not including "to" that hold a dark pixel. The break
    // makes a row count once, however much is printed on it.
    auto inkRows = [&](int from, int to) {
        int rows = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (qGray(sheet.pixel(x, y)) < 128) {
                    ++rows;
                    break;
                }
        return rows;
    };
    const int h = sheet.height() / 2;
    // Two rows on either side of the middle are left out, so a mark on the boundary counts for
    // neither half.
    const int upper = inkRows(0, h - 2), lower = inkRows(h + 2, sheet.height());
    // Without this minimum two blank halves would pass the comparison below. Its tolerance is a
    // quarter in whole numbers: 50 rows allow a difference of 12.
    EXPECT_GT(upper, 10);
    EXPECT_NEAR(upper, lower, upper / 4) << "both halves alike";
}

TEST_F(PreviewTest, TwoCopiesRefusals)
{
    // Each case breaks one condition: a width of 1500 turns the page to landscape with few rows,
    // 120 rows need several pages, and 30 rows fit one page but run past its middle.
    const struct
    {
        int rows;
        int width;
        const char *message;
    } cases[] = {
        {3, 1500,
         "Não é possível imprimir relatórios em 2 vias na mesma página caso a orientação da página esteja em "
         "paisagem!"},
        {120, 500,
         "Só é possível imprimir relatórios em 2 vias na mesma página caso o relatório só tenha 1 página!"},
        {30, 500,
         "O relatório ultrapassa a metade da página, não é possível imprimir duas vias numa mesma página!"},
    };
    for (const auto &c : cases) {
        MemoryRowSource src = products(c.rows);
        buildList(src, c.width);
        ui::ModalAnswers answers;
        QString message;
        answers.add("Erro", readMessage(&message));
        answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &f) {
                        f.act_imp2vias->trigger();
                        EXPECT_TRUE(f.isVisible()); // the preview stays open
                    }));
        rellista_end(QString());
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.rows;
        // The refusal has to come before the print dialog, so none may be among the opened
        // windows.
        for (const ui::OpenedWindow &w : answers.opened())
            EXPECT_NE(w.className, "QPrintDialog");
    }
}

TEST_F(PreviewTest, PrintGoesThroughThePrintDialog)
{
    MemoryRowSource src = products(120);
    buildList(src);
    const QString out = path(QStringLiteral("impresso.pdf"));
    ui::ModalAnswers answers;
    QString docName;
    answers.add("QPrintDialog", [&](QDialog &d) {
        auto &pd = static_cast<QPrintDialog &>(d);
        EXPECT_TRUE(pd.testOption(QAbstractPrintDialog::PrintPageRange));
        // Read here because the printer is reached through the dialog; the name is compared after
        // the preview has closed.
        docName = pd.printer()->docName();
        pd.printer()->setOutputFormat(QPrinter::PdfFormat);
        pd.printer()->setOutputFileName(out);
        pd.printer()->setPrintRange(QPrinter::PageRange);
        // From and to are both 2, so one page of the several is printed.
        pd.printer()->setFromTo(2, 2);
        return int(QDialog::Accepted);
    });
    answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &f) {
                    // Starts away from 100 % so that the check after printing proves the zoom was
                    // reset.
                    f.CbZoom->setCurrentText("50%");
                    f.CbZoomChange();
                    f.act_imprimir->trigger();
                    EXPECT_DOUBLE_EQ(f.PnPrev->Zoom(), 100);
                }));
    rellista_end(QString());
    // The job name is fixed and does not follow the report's title, "Produtos".
    EXPECT_EQ(docName, "Relatório");
    EXPECT_TRUE(testutil::runOutput("pdfinfo", {out}).contains("Pages:           1"));
    const QString text = pdfText(out);
    EXPECT_FALSE(text.contains("Produto 001"));
    // The printed page keeps its number within the whole report and is not renumbered from 1.
    EXPECT_TRUE(text.contains("Página:2"));

    // A cancelled dialog prints nothing.
    QFile::remove(out);
    buildList(src);
    answers.add("QPrintDialog", int(QDialog::Rejected));
    answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &f) { f.act_imprimir->trigger(); }));
    rellista_end(QString());
    EXPECT_FALSE(QFile::exists(out));
}
