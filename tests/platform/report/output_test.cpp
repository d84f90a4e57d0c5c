// Outputs of a prepared report: PDF by extension, a printer writing to a file,
// page images; and the text layout the outputs draw.
#include "reporttest.h"
#include "testutil.h"

#include "platform/report/output.h"
#include "platform/report/report.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace vxreport;

namespace {

// Three pages of numbered rows with "page N of M" in the page footer.
struct PagedReport
{
    // The report keeps a pointer to src, so the rows must live as long as the report is being
    // prepared. Declared first, src is also destroyed after r.
    MemoryRowSource src{QStringList{"N"}};
    Report r;
    PagedReport(PaperSize paper, Orientation o)
    {
        // 120 rows of 20 units make 2400, more than two A4 sheets of 1123 units can hold, so the
        // page range tests have a page 3 to ask for.
        for (int i = 1; i <= 120; ++i)
            src.addRow({i});
        r.source = &src;
        r.page.paper = paper;
        r.page.orientation = o;
        auto *det = r.addBand(BandType::Detail, 20);
        auto *t = det->add<DBText>();
        t->dataField = "N";
        t->prefix = "Linha ";
        auto *pf = r.addBand(BandType::PageFooter, 20);
        auto *n = pf->add<SystemInfo>();
        n->info = SystemInfo::PageNumber;
        n->prefix = "Página ";
        auto *c = pf->add<SystemInfo>();
        // The total is unknown while the pages are being laid out and has to be filled in
        // afterwards. Right alignment makes that visible, since the text must then be placed again
        // by its final width.
        c->info = SystemInfo::PageCount;
        c->prefix = "de ";
        c->left = 600;
        c->width = 100;
        c->alignment = Alignment::Right;
    }
};

} // namespace

TEST(ReportOutput, PdfPaperSizesAndPageCount)
{
    struct Case
    {
        PaperSize paper;
        Orientation o;
        QString size;
    };
    // Sizes are in points. A4 is about 595.28 x 841.89, so the patterns accept 841 or 842 and
    // optional decimals, while Letter is exactly 8.5 x 11 inches of 72 points.
    const Case cases[] = {
        {PaperSize::A4, Orientation::Portrait, "595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"},
        {PaperSize::A4, Orientation::Landscape, "84[12](\\.\\d+)? x 595(\\.\\d+)? pts \\(A4\\)"},
        {PaperSize::Letter, Orientation::Portrait, "612 x 792 pts \\(letter\\)"},
    };
    auto dir = testutil::tempDir();
    for (const Case &c : cases) {
        PagedReport t(c.paper, c.o);
        const PreparedReport p = t.r.prepare();
        const QString pdf = dir->path() + "/out.pdf";
        saveToFile(p, pdf);
        const QString info = reporttest::run("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+" + c.size))) << info.toStdString();
        // The line end in the pattern keeps a count of 3 from matching 30.
        EXPECT_TRUE(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(p.pageCount()))));
        // Page 2 alone is extracted, so the number found cannot come from another page's footer.
        const QString text = reporttest::run("pdftotext", {"-f", "2", "-l", "2", pdf, "-"});
        EXPECT_TRUE(text.contains(QString("Página 2")));
        EXPECT_TRUE(text.contains(QString("de %1").arg(p.pageCount())));
    }
}

TEST(ReportOutput, PageCountIsRealignedOnceKnown)
{
    PagedReport t(PaperSize::A4, Orientation::Portrait);
    const PreparedReport p = t.r.prepare();
    ASSERT_GE(p.pageCount(), 2);
    for (const Page &pg : p.pages)
        for (const Primitive &it : pg.items)
            if (it.text.startsWith("de ")) {
                EXPECT_EQ(it.text, QString("de %1").arg(p.pageCount()));
                // The box starts at 600 and is 100 wide, so its right edge lies 700 units from the
                // left margin, whatever the width of the number.
                EXPECT_NEAR(it.rect.right(), p.setup.marginLeft() + 700, 0.01); // right-aligned in its box
            }
}

TEST(ReportOutput, PrinterWritesTheChosenPages)
{
    PagedReport t(PaperSize::A4, Orientation::Portrait);
    const PreparedReport p = t.r.prepare();
    auto dir = testutil::tempDir();
    QPrinter printer(QPrinter::HighResolution);
    // PDF output lets the printer path run without a real printer, and its result can be read back
    // with the same tools.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir->path() + "/printed.pdf");
    // The range counts from 1 and includes both ends, so 2 to 3 prints two pages.
    printReport(p, printer, 2, 3);
    const QString info = reporttest::run("pdfinfo", {dir->path() + "/printed.pdf"});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    // The -layout option keeps the placing of the texts on the page, which the last check needs to
    // find the page number and the total next to each other.
    const QString text = reporttest::run("pdftotext", {"-layout", dir->path() + "/printed.pdf", "-"});
    EXPECT_TRUE(text.contains("Página 2"));
    EXPECT_FALSE(text.contains("Página 1 "));
    // The printer draws at its own resolution: the text keeps its place on the page.
    EXPECT_TRUE(text.contains(QRegularExpression("Página 2\\s+de 3")));
}

TEST(ReportOutput, UnknownExtensionAndUnwritableFileAreReported)
{
    PagedReport t(PaperSize::A4, Orientation::Portrait);
    const PreparedReport p = t.r.prepare();
    // The extension picks the kind of output, so an unknown one is an error even in a folder that
    // exists; the second call has a known extension but no folder to write into.
    EXPECT_THROW(saveToFile(p, testutil::tempDir()->path() + "/x.doc"), EReportError);
    EXPECT_THROW(saveToFile(p, "/nonexistent-folder/x.pdf"), EReportError);
}

TEST(ReportOutput, PageImageDrawsAtZoom)
{
    Report r;
    auto *b = r.addBand(BandType::Title, 100);
    auto *box = b->add<Draw>();
    box->shape = Draw::Rectangle;
    box->left = 10;
    box->top = 10;
    box->width = 50;
    box->height = 30;
    box->fill = Qt::black;
    const PreparedReport p = r.prepare();
    const QImage img = pageImage(p.pages[0], 2.0);
    // At zoom 2 an A4 page of 794 x 1123 units becomes twice as many pixels each way.
    EXPECT_EQ(img.size(), QSize(1588, 2246));
    // Page position of the box's corner in pixels: margin plus offset in units, times the zoom.
    const int x0 = (p.setup.marginLeft() + 10) * 2, y0 = (p.setup.marginTop() + 10) * 2;
    // The box is 50 x 30 units, hence 100 x 60 pixels. A point 30 pixels down is inside it; one 70
    // pixels down is past its lower edge and must be white.
    EXPECT_EQ(img.pixelColor(x0 + 50, y0 + 30), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(x0 + 50, y0 + 70), QColor(Qt::white));
}

TEST(ReportOutput, TextAlignmentsWrapAndJustify)
{
    const QFont f = reportFont("Arial", 10);
    const QString text = "um dois três quatro cinco seis sete oito nove dez onze doze";
    const double w = 150;
    const QRectF box(100, 0, w, 200);
    for (Alignment a : {Alignment::Left, Alignment::Right, Alignment::Center, Alignment::Justify}) {
        TextStyle st;
        st.font = f;
        st.alignment = a;
        st.wordWrap = true;
        std::vector<Primitive> out;
        layoutText(out, box, text, st);
        // A line may come back as one piece or, when justified, as several. Splitting each piece
        // at blanks and joining them all again must give the text back, so wrapping neither loses,
        // repeats nor reorders a word.
        QStringList words;
        for (const Primitive &p : out) {
            EXPECT_GE(p.rect.left(), box.left() - 0.01);
            EXPECT_LE(p.rect.right(), box.right() + 0.01);
            words << p.text.split(' ');
        }
        EXPECT_EQ(words.join(' '), text);
        if (a == Alignment::Right) {
            EXPECT_NEAR(out.front().rect.right(), box.right(), 0.01);
        }
        if (a == Alignment::Justify) {
            // Every line but the last spans the whole width.
            QMap<double, std::pair<double, double>> lines; // top -> leftmost, rightmost
            for (const Primitive &p : out) {
                auto it = lines.find(p.rect.top());
                if (it == lines.end())
                    lines.insert(p.rect.top(), {p.rect.left(), p.rect.right()});
                else
                    *it = {std::min(it->first, p.rect.left()), std::max(it->second, p.rect.right())};
            }
            // At least three lines, so that after the last is taken away there are still full
            // lines to check.
            ASSERT_GT(lines.size(), 2);
            // The map is sorted by top, so the last key is the lowest line, the one that
            // justification leaves ragged.
            lines.remove(lines.lastKey());
            // Iterating a QMap yields its values, so l and r are the leftmost and rightmost edges
            // of a line.
            for (const auto &[l, r] : lines) {
                EXPECT_NEAR(l, box.left(), 0.01);
                EXPECT_NEAR(r, box.right(), 0.01);
            }
        }
    }
    // A word longer than the width breaks between characters.
    EXPECT_EQ(wrapLines(f, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", 60, true).join(""),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ");
    EXPECT_GT(wrapLines(f, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", 60, true).size(), 1);
}

TEST(ReportOutput, PicturesStretchScaleAndCentre)
{
    QImage pic(40, 20, QImage::Format_RGB32);
    pic.fill(Qt::red);
    struct Case
    {
        bool stretch, center, scaled;
        QRectF expected; // relative to the control's box (100 x 100 at 0,0)
    };
    // The picture is 40 x 20. Scaling keeps its shape, and the smaller factor, 100 / 40 = 2.5,
    // wins over 100 / 20 = 5, giving 100 x 50. Centring shares out the rest: (100 - 50) / 2 = 25
    // down when scaled, 30 across and 40 down at its own size. Stretching fills the box and
    // ignores the shape.
    const Case cases[] = {
        {true, false, false, {0, 0, 100, 100}}, {false, false, true, {0, 0, 100, 50}},
        {false, true, true, {0, 25, 100, 50}},  {false, true, false, {30, 40, 40, 20}},
        {false, false, false, {0, 0, 40, 20}},
    };
    for (const Case &c : cases) {
        Report r;
        // Without margins the control's coordinates are the page's, so the expected rectangles can
        // be compared directly.
        r.page.marginLeftMm = r.page.marginTopMm = 0;
        auto *img = r.addBand(BandType::Title, 100)->add<Image>();
        img->width = img->height = 100;
        img->picture = pic;
        img->stretch = c.stretch;
        img->center = c.center;
        img->scaled = c.scaled;
        const PreparedReport p = r.prepare();
        ASSERT_EQ(p.pages[0].items.size(), 1u);
        EXPECT_EQ(p.pages[0].items[0].rect, c.expected);
    }
}

namespace {

// A device that takes its first bytes and refuses every write after them.
class DeviceThatFills : public QIODevice
{
  public:
    // The device opens itself, because savePdf is handed one that is ready for writing.
    explicit DeviceThatFills(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

  protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Takes what still fits and reports a short count, as a disk does when it fills up: with 1024
    // bytes of room a block of 4096 returns 1024 and the next write returns -1. The caller must
    // therefore look at short counts as well as errors.
    qint64 writeData(const char *, qint64 len) override
    {
        if (m_room <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 n = std::min(len, m_room);
        m_room -= n;
        return n;
    }

  private:
    qint64 m_room;
};

} // namespace

TEST(ReportOutput, PdfThatCannotBeWrittenWholeRaisesAndLeavesNoFile)
{
    PagedReport t(PaperSize::A4, Orientation::Portrait);
    const PreparedReport p = t.r.prepare();
    // Room 0 refuses the very first byte; the other two take some bytes before refusing.
    for (qint64 room : {0, 1024, 8192}) {
        DeviceThatFills d(room);
        EXPECT_THROW(savePdf(p, &d), EReportError) << room;
    }

    auto dir = testutil::tempDir();
    const QDir folder(dir->path());
    // Written once without hindrance to learn the full size, from which the limit below is taken.
    // The file is removed again so that it does not show up in the folder listing at the end.
    savePdf(p, folder.filePath("inteiro.pdf"));
    const qint64 whole = QFileInfo(folder.filePath("inteiro.pdf")).size();
    ASSERT_GT(whole, 4096);
    QFile::remove(folder.filePath("inteiro.pdf"));
    {
        // The inner block closes the file, so its 14 bytes are on disk before the limit comes into
        // force.
        QFile f(folder.filePath("anterior.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("o PDF de antes");
    }

    // A file system that fills up halfway through the file: here a limit on
    // the size of this process's files, whose writes then fail as on a full disk.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Just the soft limit is lowered. The hard one stays, so an ordinary user may raise the soft
    // limit again afterwards.
    rlimit small = before;
    small.rlim_cur = rlim_t(whole / 2);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it leaves
    // the write to fail with an error code that savePdf can report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The messages are only collected while the limit holds. It applies to the whole process, and
    // a failing ASSERT would leave the test before the limit and the signal handler are put back,
    // so the checks come after that.
    QString novo, anterior;
    try {
        savePdf(p, folder.filePath("novo.pdf"));
    } catch (const EReportError &e) {
        novo = e.message();
    }
    try {
        savePdf(p, folder.filePath("anterior.pdf"));
    } catch (const EReportError &e) {
        anterior = e.message();
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
    // The system's reason, as the user reads it.
    EXPECT_EQ(novo,
              QString("Não foi possível gravar o arquivo \"%1\": o arquivo ficou maior do que o permitido")
                  .arg(folder.filePath("novo.pdf")));
    EXPECT_TRUE(anterior.endsWith(": o arquivo ficou maior do que o permitido")) << anterior.toStdString();
    // No cut file, no file left beside it; the earlier file as it was.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"anterior.pdf"});
    EXPECT_EQ(testutil::readFile(folder.filePath("anterior.pdf")), QByteArray("o PDF de antes"));

    EXPECT_THROW(savePdf(p, folder.filePath("sem-pasta/x.pdf")), EReportError);
    // AllEntries also shows folders, so this proves that the missing folder was not created on the
    // way.
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"anterior.pdf"});
}

TEST(ReportOutput, PdfRefusedWithTheSystemsReasonInPortuguese)
{
    PagedReport t(PaperSize::A4, Orientation::Portrait);
    const PreparedReport p = t.r.prepare();
    // Runs the save and hands back its error text. An empty result means nothing was thrown, so
    // comparing it with a message checks both the exception and its wording.
    const auto message = [&](const auto &save) {
        try {
            save();
        } catch (const EReportError &e) {
            return e.message();
        }
        return QString();
    };

    // A device whose every write fails as on a full disk.
    QFile full("/dev/full");
    // Unbuffered, so the error appears at the write itself and is not held back until a later
    // flush.
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // A bare device has no path to show, so the message names it as PDF.
    EXPECT_EQ(message([&] { savePdf(p, &full); }),
              "Não foi possível gravar o arquivo \"PDF\": não há espaço livre no disco");

    auto dir = testutil::tempDir();
    EXPECT_EQ(message([&] { savePdf(p, dir->filePath("sem-pasta/x.pdf")); }),
              QString("Não foi possível gravar o arquivo \"%1\": a pasta indicada não existe")
                  .arg(dir->filePath("sem-pasta/x.pdf")));

    // A folder the user may not write into (the superuser may write anywhere).
    QDir(dir->path()).mkdir("fechada");
    const QString fechada = dir->filePath("fechada");
    // Reading and entering stay allowed; without the write bit no file can be created inside.
    QFile::setPermissions(fechada, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0) {
        EXPECT_EQ(
            message([&] { savePdf(p, fechada + "/x.pdf"); }),
            QString("Não foi possível gravar o arquivo \"%1\": sem permissão de acesso ao arquivo ou à pasta")
                .arg(fechada + "/x.pdf"));
    }
    // Gives write access back so that anything inside can be deleted with the temporary folder.
    QFile::setPermissions(fechada, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ReportOutput, LongWordsBreakWhereTheLineIsFull)
{
    const QFont f = reportFont("Arial", 10);
    // A one-pixel image used just as a measuring device: 3780 dots per metre are 96 per inch, the
    // report's own unit. Metrics taken at another resolution could differ from those of wrapLines
    // at the edge of a line.
    QImage medida(1, 1, QImage::Format_ARGB32);
    medida.setDotsPerMeterX(3780);
    medida.setDotsPerMeterY(3780);
    const QFontMetricsF fm(f, &medida);
    struct Case
    {
        QString word;
        double width;
    };
    // Wide letters, narrow letters and a mix with accents put very different numbers of letters on
    // a line, so a break position guessed from an average width would fail one of the checks.
    const Case cases[] = {
        {QString(300, 'W'), 60},
        {QString(500, 'i'), 150},
        {QString("AbCdÉfGhIjKlMnÓpQrStUvWxYz0123456789").repeated(40), 97},
        {QString(3, 'W'), 5}, // narrower than one letter: one letter a line
    };
    for (const Case &c : cases) {
        const QStringList lines = wrapLines(f, c.word, c.width, true);
        EXPECT_EQ(lines.join(""), c.word);
        // Counts the letters used so far, so after adding a line's length it is the index of the
        // first letter of the next line.
        qsizetype at = 0;
        for (const QString &l : lines) {
            at += l.size();
            ASSERT_FALSE(l.isEmpty());
            // A single letter may be wider than the line: with width 5 each W still gets a line of
            // its own, as an empty line would never get through the word.
            if (l.size() > 1) {
                EXPECT_LE(fm.horizontalAdvance(l), c.width) << l.toStdString();
            }
            // Full: one letter more would not have fitted.
            if (at < c.word.size()) {
                EXPECT_GT(fm.horizontalAdvance(l + c.word[at]), c.width) << l.toStdString();
            }
        }
    }
}

TEST(ReportOutput, HtmlPageAndPdfStream)
{
    PagedReport t(PaperSize::A4, Orientation::Portrait);
    t.r.title = "Relatório <teste>";
    const PreparedReport p = t.r.prepare();
    auto dir = testutil::tempDir();
    const QString file = dir->path() + "/out.html";
    saveToFile(p, file);
    const QString html = QString::fromUtf8(testutil::readFile(file));
    EXPECT_TRUE(html.contains("<title>Relatório &lt;teste&gt;</title>"));
    // One element of class p for each page.
    EXPECT_EQ(html.count("class=\"p\""), p.pageCount());
    // The last row, so the export did not stop early.
    EXPECT_TRUE(html.contains(">Linha 120</div>"));
    EXPECT_TRUE(html.contains(QString(">de %1</div>").arg(p.pageCount())));

    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    savePdf(p, &buf);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The header and the end marker together show that the stream is a whole PDF; trimmed() drops
    // the line end after the marker.
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
}

namespace {

// Builds a text item in a box of 90 x 16 units. The height of 16 matches one line of the
// dot-matrix export, so tops that are multiples of 16 fall on whole lines.
Primitive texto(double left, double top, const QString &t, bool bold = false)
{
    Primitive p;
    p.kind = Primitive::Text;
    p.rect = QRectF(left, top, 90, 16);
    p.text = t;
    p.font = QFont(QStringLiteral("Arial"));
    p.font.setPointSizeF(10);
    p.font.setBold(bold);
    return p;
}

// Two pages of texts in two columns (and a line, which the text exports leave
// out): a heading, two rows, and on page 2 one row two lines further down.
PreparedReport duasColunas()
{
    PreparedReport r;
    r.title = QStringLiteral("Estoque");
    Page p1;
    p1.number = 1;
    p1.size = QSizeF(794, 1123);
    // Some positions are one unit off on purpose: the second heading is at top 1 beside one at top
    // 0, and the second column starts at 96 or 97. The exports must still put them in the same
    // line and column.
    p1.items = {texto(0, 0, QStringLiteral("Código"), true), texto(96, 1, QStringLiteral("Descrição"), true),
                texto(0, 16, QStringLiteral("001")), texto(97, 16, QStringLiteral("Ação & <cia>")),
                texto(0, 32, QStringLiteral("002")), texto(96, 32, QStringLiteral("Mesa {grande}"))};
    Primitive linha;
    linha.kind = Primitive::Line;
    linha.rect = QRectF(0, 14, 300, 0);
    p1.items.push_back(linha);
    // Copied for the page size; the number and the items are replaced. Top 64 is 64 / 16 = 4 lines
    // down.
    Page p2 = p1;
    p2.number = 2;
    p2.items = {texto(0, 64, QStringLiteral("003")), texto(96, 64, QStringLiteral("Cadeira"))};
    r.pages = {p1, p2};
    return r;
}

} // namespace

// The spreadsheet, rich-text and dot-matrix exports keep every text in its
// line and column, chosen by the file's extension.
TEST(ReportOutput, TextExportsKeepLinesAndColumns)
{
    const PreparedReport r = duasColunas();
    auto dir = testutil::tempDir();

    const QString xlsFile = dir->path() + "/estoque.xls";
    saveToFile(r, xlsFile);
    const QString xls = QString::fromUtf8(testutil::readFile(xlsFile));
    EXPECT_TRUE(xls.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(xls.contains("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""));
    // The heading, two rows and the one of page 2; the empty space above that last row produces no
    // rows here, unlike in the dot-matrix file.
    EXPECT_EQ(xls.count("<Row>"), 4);
    EXPECT_TRUE(xls.contains("<Row><Cell ss:Index=\"1\"><Data ss:Type=\"String\">Código</Data></Cell>"
                             "<Cell ss:Index=\"2\"><Data ss:Type=\"String\">Descrição</Data></Cell></Row>"));
    EXPECT_TRUE(xls.contains("<Cell ss:Index=\"2\"><Data ss:Type=\"String\">Ação &amp; &lt;cia&gt;</Data>"));
    EXPECT_TRUE(xls.contains("<Cell ss:Index=\"1\"><Data ss:Type=\"String\">003</Data></Cell>"));

    const QString rtfFile = dir->path() + "/estoque.rtf";
    saveToFile(r, rtfFile);
    // Reading as Latin-1 is enough, because accented letters are written as escapes in plain
    // ASCII.
    const QString rtf = QString::fromLatin1(testutil::readFile(rtfFile));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.trimmed().endsWith("}"));
    // One break between two pages, none after the last.
    EXPECT_EQ(rtf.count("\\page"), 1);
    EXPECT_EQ(rtf.count("\\par\n"), 4);
    // Font size is in half points, so 10 points become fs20. An accented letter is its decimal
    // code with a question mark for readers without Unicode: ó is 243, ç is 231, ã is 227.
    EXPECT_TRUE(rtf.contains("{\\fs20\\b C\\u243?digo}\\tab {\\fs20\\b Descri\\u231?\\u227?o}\\par"));
    EXPECT_TRUE(rtf.contains("Mesa \\{grande\\}"));
    // Tab stops are in twips, 1440 to the inch, so the second column at 96 units lands on 1440.
    EXPECT_TRUE(rtf.contains("\\tx1440"));

    const QString draftFile = dir->path() + "/estoque.prn";
    saveToFile(r, draftFile);
    const QByteArray draft = testutil::readFile(draftFile);
    // 96 units are one inch: ten printer columns; 16 units one printer line.
    EXPECT_EQ(draft, QByteArray("C\xa2"
                                "digo    Descri\x87\xc6o\r\n"
                                "001       A\x87\xc6o & <cia>\r\n"
                                "002       Mesa {grande}\r\n"
                                "\f\r\n\r\n\r\n\r\n003       Cadeira\r\n"));
    EXPECT_THROW(saveDraft(r, "/nonexistent-folder/x.prn"), EReportError);
}

namespace {

// A roll 90 mm wide: a title, the rows, a summary memo that grows with its
// lines and a page footer.
struct RollReport
{
    MemoryRowSource src{QStringList{"N"}};
    Report r;
    Memo *memo = nullptr;
    explicit RollReport(int rows)
    {
        for (int i = 1; i <= rows; ++i)
            src.addRow({i});
        // A pointer, as in PagedReport: the rows must outlive prepare().
        r.source = &src;
        r.page.paper = PaperSize::Custom;
        r.page.customMm = QSizeF(90, 500);
        // The 500 mm above are then merely nominal; the page ends where its content does.
        r.page.unlimitedHeight = true;
        r.page.marginLeftMm = r.page.marginRightMm = 1;
        r.page.marginTopMm = 2;
        r.page.marginBottomMm = 3;
        r.addBand(BandType::Title, 40)->add<Label>()->caption = "ROLO";
        auto *det = r.addBand(BandType::Detail, 12);
        auto *t = det->add<DBText>();
        t->dataField = "N";
        t->prefix = "Linha ";
        auto *sum = r.addBand(BandType::Summary, 10);
        memo = sum->add<Memo>();
        memo->width = 200;
        // Four lines need more than the band's 10 units, so the memo grows and the summary band
        // with it.
        memo->autoStretch = true;
        memo->lines = "um\ndois\ntrês\nquatro";
        r.addBand(BandType::PageFooter, 15)->add<Label>()->caption = "FIM";
    }
    // Margins, bands and the memo's grown height, in units.
    double expectedHeight(int rows) const
    {
        // The memo is measured by its own code, as its height depends on the font; the band's 10
        // units are the least it can take. For 3 rows the sum is top margin + 40 + 36 + memo + 15
        // + bottom margin, the last being what lies below the bottom limit. The argument must be
        // the number the report was built with.
        const double memoH = std::max(10.0, memo->printHeight(PrintContext{}));
        return r.page.marginTop() + 40 + 12.0 * rows + memoH + 15 + (r.page.pageHeight() - r.page.bottomLimit());
    }
};

// "W x H pts" of pdfinfo's page lines, in order.
QList<QSizeF> pdfPageSizes(const QString &pdf)
{
    // With a page range pdfinfo prints a size line for each page instead of a single one. The x
    // and pts in the pattern keep out the line with the file's size. Pages after 99 are not read.
    QList<QSizeF> sizes;
    static const QRegularExpression re("size:\\s+([\\d.]+) x ([\\d.]+) pts");
    auto it = re.globalMatch(reporttest::run("pdfinfo", {"-f", "1", "-l", "99", pdf}));
    while (it.hasNext()) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

} // namespace

TEST(ReportOutput, GrowingPageIsExactlyAsTallAsItsContentPlusMargins)
{
    auto dir = testutil::tempDir();
    // Far shorter and far longer than the nominal 500 mm (1890 units).
    for (int rows : {3, 250}) {
        RollReport t(rows);
        const PreparedReport p = t.r.prepare();
        ASSERT_EQ(p.pageCount(), 1) << rows;
        const double h = t.expectedHeight(rows);
        EXPECT_DOUBLE_EQ(p.pages[0].size.height(), h) << rows;
        EXPECT_DOUBLE_EQ(p.pages[0].size.width(), t.r.page.pageWidth()) << rows;
        // The footer follows the content instead of sitting at the paper's foot.
        const auto *fim = &p.pages[0].items.back();
        EXPECT_EQ(fim->text, QString("FIM"));
        // Measured from the end of the page: the bottom margin, then the footer's own 15 units,
        // with no gap above it.
        EXPECT_DOUBLE_EQ(fim->rect.top(), h - 15 - (t.r.page.pageHeight() - t.r.page.bottomLimit()));

        // PDF file, printer and page image all take the page's own size.
        const QString pdf = dir->path() + "/roll.pdf";
        savePdf(p, pdf);
        // No paper is set here, so the size found below must come from the page that printReport
        // is given.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir->path() + "/printed.pdf");
        printReport(p, printer);
        for (const QString &f : {pdf, dir->path() + "/printed.pdf"}) {
            const QList<QSizeF> sizes = pdfPageSizes(f);
            ASSERT_EQ(sizes.size(), 1) << f.toStdString();
            // Millimetres to points: 90 * 72 / 25.4 is about 255. Heights are in units of 1/96
            // inch, so they are multiplied by 72 / 96. One point of tolerance covers rounding to
            // the printer's paper sizes.
            EXPECT_NEAR(sizes[0].width(), 90 * 72 / 25.4, 1) << f.toStdString();
            EXPECT_NEAR(sizes[0].height(), h * 72 / 96, 1) << rows << f.toStdString();
        }
        EXPECT_EQ(pageImage(p.pages[0]).height(), qRound(h));
        // Finding the last row shows that a long roll is not cut off at its nominal height.
        EXPECT_TRUE(reporttest::run("pdftotext", {pdf, "-"}).contains(QString("Linha %1").arg(rows)));
    }
}

TEST(ReportOutput, JoinedRollsKeepEachPageSize)
{
    // A4 first, then two rolls of different lengths: every PDF page has its own paper.
    PagedReport a4(PaperSize::A4, Orientation::Portrait);
    RollReport shortRoll(2), longRoll(40);
    std::vector<PreparedReport> parts;
    parts.push_back(a4.r.prepare());
    // Read before the parts are moved into the job; it is also the index of the first roll among
    // the PDF's pages.
    const int a4Pages = parts.back().pageCount();
    parts.push_back(shortRoll.r.prepare());
    parts.push_back(longRoll.r.prepare());
    const PreparedReport job = joinReports(std::move(parts));
    auto dir = testutil::tempDir();
    const QString pdf = dir->path() + "/job.pdf";
    savePdf(job, pdf);
    const QList<QSizeF> sizes = pdfPageSizes(pdf);
    // Each roll is a single page, however long.
    ASSERT_EQ(sizes.size(), a4Pages + 2);
    EXPECT_NEAR(sizes[0].height(), 842, 1);
    EXPECT_NEAR(sizes[a4Pages].height(), shortRoll.expectedHeight(2) * 72 / 96, 1);
    EXPECT_NEAR(sizes[a4Pages + 1].height(), longRoll.expectedHeight(40) * 72 / 96, 1);
    EXPECT_NEAR(sizes[a4Pages + 1].width(), 90 * 72 / 25.4, 1);
}
TEST(ReportOutput, TurnedLabelsReadAlongTheirBoxAndStayInIt)
{
    Report r;
    auto *b = r.addBand(BandType::Title, 300);
    // Adds a label in an upright box 20 units wide, with its top 20 units into the band. Angle 270
    // reads downwards, 90 upwards.
    auto turned = [b](const QString &text, int angle, double left, double height) {
        auto *l = b->add<Label>();
        l->caption = text;
        l->angle = angle;
        l->left = left;
        l->top = 20;
        l->width = 20;
        l->height = height;
        l->font = reportFont("Arial", 12);
        return l;
    };
    turned("DESCE PELA MARGEM", 270, 100, 250);
    turned("SOBE", 90, 200, 250);
    // Longer than its box: cut at the box's end, not drawn past it.
    turned("TEXTO COMPRIDO DEMAIS PARA A CAIXA", 270, 300, 60);
    const PreparedReport p = r.prepare();
    // Corner from which the boxes are measured: the title band is the first on the page and so
    // starts at the top margin, and the labels lie 20 units into it. At the default zoom one unit
    // is one pixel.
    const double ox = p.setup.marginLeft(), oy = p.setup.marginTop() + 20;

    // Page image: each text stands in its box, taller than wide, and the long one is cut.
    const QImage img = pageImage(p.pages[0]);
    // Smallest rectangle around the dark pixels of an area, grown pixel by pixel. It stays a null
    // rectangle when there is no ink.
    auto inkOf = [&img](int x0, int x1, int y0, int y1) {
        QRect ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.pixelColor(x, y).lightness() < 128)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    };
    // The searched strips reach 20 units past each box at the sides and about 30 above and below,
    // so text drawn outside its box is caught; they do not overlap the neighbouring labels.
    const int top = int(oy) - 30, bottom = int(oy) + 280;
    const QRect down = inkOf(int(ox) + 80, int(ox) + 140, top, bottom);
    // One pixel of play for the smoothed edges of the letters.
    EXPECT_TRUE(QRectF(ox + 100, oy, 20, 250).adjusted(-1, -1, 1, 1).contains(QRectF(down))) << down.x() << ","
                                                                                             << down.y();
    EXPECT_GT(down.height(), 4 * down.width());
    const QRect up = inkOf(int(ox) + 180, int(ox) + 240, top, bottom);
    // A lower ratio than for the downward text, since SOBE has just four letters.
    EXPECT_GT(up.height(), 2 * up.width());
    const QRect cut = inkOf(int(ox) + 280, int(ox) + 340, top, bottom);
    // Needed before the next check, because the bottom of a null rectangle is -1 and would pass as
    // being inside the box.
    EXPECT_FALSE(cut.isEmpty());
    EXPECT_LE(cut.bottom(), oy + 60 + 1);

    // PDF and printer: the words come back as written, the downward one top to bottom.
    auto dir = testutil::tempDir();
    const QString pdf = dir->path() + "/girado.pdf";
    savePdf(p, pdf);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir->path() + "/impresso.pdf");
    printReport(p, printer);
    for (const QString &file : {pdf, dir->path() + "/impresso.pdf"}) {
        const QString text = reporttest::run("pdftotext", {file, "-"});
        EXPECT_TRUE(text.contains("DESCE PELA MARGEM")) << text.toStdString();
        EXPECT_TRUE(text.contains("SOBE")) << text.toStdString();
        // Word boxes in points: each downward word lies below the one before it.
        const QString boxes = reporttest::run("pdftotext", {"-bbox", file, "-"});
        QList<double> tops;
        for (const char *word : {"DESCE", "PELA", "MARGEM"}) {
            // Takes the top edge from the element that holds exactly this word; the pattern cannot
            // run past the end of that element's tag into the next one.
            const QRegularExpression re(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>%1<").arg(word));
            const auto m = re.match(boxes);
            ASSERT_TRUE(m.hasMatch()) << word << boxes.toStdString();
            tops << m.captured(1).toDouble();
        }
        // These positions grow from the top of the page downwards, so a larger value is lower on
        // the sheet.
        EXPECT_LT(tops[0], tops[1]);
        EXPECT_LT(tops[1], tops[2]);
    }
}
