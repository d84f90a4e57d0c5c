// The band engine: bands in order, groups with subtotals, paging, hooks.
#include "reporttest.h"

#include "platform/report/output.h"
#include "platform/report/report.h"

#include <gtest/gtest.h>

using namespace vxreport;
using reporttest::texts;

namespace {

// A constant time handed to the report's clock, so that what a report takes from the clock is the
// same on every run.
QDateTime fixedClock()
{
    return QDateTime(QDate(2026, 3, 14), QTime(9, 30, 5));
}

// Rows of one city stand together, which gives groups of 2, 1 and 2 rows with sums 14.75, 100 and
// 1. Davi's null value is there to tell COUNT, which includes his row, from AVG, which skips it.
MemoryRowSource salesRows()
{
    MemoryRowSource src({"CIDADE", "NOME", "VALOR"});
    src.addRow({"Curitiba", "Ana", 10.5});
    src.addRow({"Curitiba", "Bruno", 4.25});
    src.addRow({"Londrina", "Carla", 100.0});
    src.addRow({"Maringá", "Davi", QVariant()});
    src.addRow({"Maringá", "Eva", 1.0});
    return src;
}

// The band creates the control; callers only set it up through the returned pointer and do not
// delete it.
template <class T> T *place(Band *b, double left, double top, double width)
{
    T *c = b->add<T>();
    c->left = left;
    c->top = top;
    c->width = width;
    return c;
}

// The fixed top of 1 puts all the texts of a band on one line, so only the left position tells
// them apart.
DBText *dbText(Band *b, const QString &field, double left, const QString &mask = QString())
{
    auto *t = place<DBText>(b, left, 1, 120);
    t->dataField = field;
    t->displayMask = mask;
    return t;
}

DBResult *result(Band *b, const QString &expr, double left, const QString &mask)
{
    auto *r = place<DBResult>(b, left, 1, 120);
    r->setExpression(expr);
    r->displayMask = mask;
    return r;
}

// The report keeps the address of src, so the two must live together: src is declared first and is
// therefore destroyed last. A copy of this struct would have a report still reading the rows of
// the original.
struct GroupedReport
{
    MemoryRowSource src = salesRows();
    Report r;
    Group *g = nullptr;
    Band *header = nullptr, *detail = nullptr, *footer = nullptr, *summary = nullptr;

    GroupedReport()
    {
        r.source = &src;
        r.clock = fixedClock;
        // The group has to exist before its bands, because the header and the footer are tied to
        // it when they are added.
        g = r.addGroup("CIDADE");
        header = r.addBand(BandType::GroupHeader, 20, g);
        dbText(header, "CIDADE", 0)->prefix = "Cidade: ";
        detail = r.addBand(BandType::Detail, 18);
        dbText(detail, "NOME", 0);
        dbText(detail, "VALOR", 200, ",0.00");
        footer = r.addBand(BandType::GroupFooter, 18, g);
        result(footer, "SUM(VALOR)", 200, ",0.00");
        result(footer, "COUNT", 400, "0");
        // The same SUM(VALOR) is used here and in the group footer; the band it sits in sets its
        // range, one city there and all rows here.
        summary = r.addBand(BandType::Summary, 18);
        result(summary, "SUM(VALOR)", 200, ",0.00");
        result(summary, "AVG(VALOR)", 400, ",0.00");
    }
};

} // namespace

TEST(ReportEngine, GroupsPrintHeadersDetailsSubtotalsAndGrandTotal)
{
    GroupedReport t;
    const PreparedReport p = t.r.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    // Davi is followed directly by Eva because a null value leaves no text on the page, not even
    // an empty one. The first subtotal is 10.5 + 4.25 = 14.75 over 2 rows.
    const QStringList expected = {
        "Cidade: Curitiba",
        "Ana",
        "10,50",
        "Bruno",
        "4,25",
        "14,75",
        "2",
        "Cidade: Londrina",
        "Carla",
        "100,00",
        "100,00",
        "1",
        "Cidade: Maringá",
        "Davi",
        "Eva",
        "1,00",
        "1,00",
        "2",
        "115,75",
        "28,94", // the average leaves the null value out: 115.75 / 4
    };
    EXPECT_EQ(texts(p.pages[0]), expected);
}

TEST(ReportEngine, VetoedBandsAndHiddenControlsDoNotPrint)
{
    GroupedReport t;
    // Hide the footer of Londrina and the name of Bruno; results still count them.
    t.footer->BeforePrint = [&](Band &, bool &print) { print = t.src.value("CIDADE") != "Londrina"; };
    // Index 0 is the name, the first control the fixture adds to the detail band. Both hooks read
    // the source's current row, so they depend on the engine keeping it in step with the band
    // being printed.
    t.detail->controls()[0]->BeforePrint = [&](Control &, bool &print) {
        print = t.src.value("NOME") != "Bruno";
    };
    const PreparedReport p = t.r.prepare();
    const QStringList got = texts(p.pages[0]);
    EXPECT_FALSE(got.contains("Bruno"));
    // This also proves that a footer hook still sees a row of its own group. If the source already
    // stood on the next row, Curitiba's footer would read Londrina and be vetoed, and 14,75 would
    // be missing.
    EXPECT_TRUE(got.contains("14,75"));
    EXPECT_EQ(got.count("100,00"), 1); // the detail line only
    EXPECT_TRUE(got.contains("115,75"));
}

TEST(ReportEngine, PageBreakPerGroupStartsEachGroupOnANewPage)
{
    GroupedReport t;
    t.g->pageBreakAfter = true;
    // Added after all the other bands, yet its texts are expected first on the page: the type of a
    // band decides its place, not the order of adding.
    auto *ph = t.r.addBand(BandType::PageHeader, 20);
    auto *num = place<SystemInfo>(ph, 0, 0, 200);
    num->info = SystemInfo::PageNumber;
    num->prefix = "Página ";
    auto *count = place<SystemInfo>(ph, 300, 0, 200);
    count->info = SystemInfo::PageCount;
    count->prefix = "de ";
    const PreparedReport p = t.r.prepare();
    // Three cities give three pages. The break after the last group must not push the summary onto
    // a fourth.
    ASSERT_EQ(p.pageCount(), 3);
    // Page 2 already shows the total of 3, so the page count has to be right even on pages laid
    // out before the last one.
    EXPECT_EQ(texts(p.pages[1]).mid(0, 3), QStringList({"Página 2", "de 3", "Cidade: Londrina"}));
    // The grand total follows the last group on the last page.
    EXPECT_EQ(texts(p.pages[2]).last(), "28,94");
}

TEST(ReportEngine, LongReportsBreakPagesAndRepeatHeaders)
{
    MemoryRowSource src({"N"});
    // 200 detail bands of height 18 need 3600 units, which forces page breaks.
    for (int i = 1; i <= 200; ++i)
        src.addRow({i});
    Report r;
    r.source = &src;
    auto *ph = r.addBand(BandType::PageHeader, 30);
    place<Label>(ph, 0, 0, 100)->caption = "Cabeçalho";
    auto *title = r.addBand(BandType::Title, 30);
    place<Label>(title, 0, 0, 100)->caption = "Título";
    auto *col = r.addBand(BandType::ColumnHeader, 20);
    place<Label>(col, 0, 0, 100)->caption = "Número";
    auto *det = r.addBand(BandType::Detail, 18);
    dbText(det, "N", 0);
    auto *pf = r.addBand(BandType::PageFooter, 20);
    // In a page footer the sum covers only the rows of that page, so the footers of all pages must
    // add up to the sum of the whole report.
    auto *pagetotal = result(pf, "SUM(N)", 0, "0");
    pagetotal->prefix = "Soma da página: ";
    const PreparedReport p = r.prepare();
    ASSERT_GT(p.pageCount(), 1);
    int rows = 0;
    double pageSums = 0;
    for (const Page &pg : p.pages) {
        // The checks below rely on drawing order: the page header is the first text of a page and
        // the page footer the last.
        const QStringList t = texts(pg);
        EXPECT_EQ(t.first(), "Cabeçalho");
        EXPECT_EQ(t.contains("Título"), pg.number == 1);
        EXPECT_TRUE(t.contains("Número"));
        for (const Primitive &prim : pg.items) {
            if (prim.kind != Primitive::Text)
                continue;
            EXPECT_LE(prim.rect.bottom(), p.setup.pageHeight()) << prim.text.toStdString();
        }
        const QString footer = t.last();
        ASSERT_TRUE(footer.startsWith("Soma da página: "));
        // The prefix is 16 characters long, counting its final space, so what follows is the bare
        // number.
        pageSums += footer.mid(16).toDouble();
        // Texts that are not rows are taken off: page header, column header and page footer on
        // each page, plus the title on page 1.
        rows += static_cast<int>(t.size()) - (pg.number == 1 ? 4 : 3);
    }
    EXPECT_EQ(rows, 200);
    // The sum of 1 to 200 is 20100. Whole numbers of this size are exact in a double, so plain
    // equality holds.
    EXPECT_EQ(pageSums, 200 * 201 / 2);
}

TEST(ReportEngine, BandsThatStartTheirOwnPage)
{
    Report r;
    // A very tall page: three bands of 30 fit easily on one, so any break must come from
    // pageBreakBefore. No row source is set either, and the bands still print.
    r.page.paper = PaperSize::Custom;
    r.page.customMm = QSizeF(78, 2000);
    for (int i = 1; i <= 3; ++i) {
        auto *b = r.addBand(i == 1 ? BandType::Title : BandType::Summary, 30);
        // The first band asks for no break. The two summary bands print in the order they were
        // added.
        b->pageBreakBefore = i > 1;
        place<Label>(b, 0, 0, 100)->caption = QString("Parte %1").arg(i);
    }
    const PreparedReport p = r.prepare();
    ASSERT_EQ(p.pageCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(texts(p.pages[static_cast<size_t>(i)]), QStringList{QString("Parte %1").arg(i + 1)});
}

TEST(ReportEngine, StretchingMemoMakesItsBandGrow)
{
    MemoryRowSource src({"OBS"});
    src.addRow({"curto"});
    src.addRow({QString("palavra ").repeated(60).trimmed()});
    Report r;
    r.source = &src;
    auto *det = r.addBand(BandType::Detail, 18);
    auto *memo = place<DBMemo>(det, 0, 1, 200);
    memo->dataField = "OBS";
    memo->autoStretch = true;
    memo->font = reportFont("Arial", 8);
    place<Label>(r.addBand(BandType::Summary, 18), 0, 0, 100)->caption = "fim";
    const PreparedReport p = r.prepare();
    const auto &items = p.pages[0].items;
    const QStringList t = texts(p.pages[0]);
    // Besides "curto" and "fim", this demands at least three lines from the long memo.
    ASSERT_GT(t.size(), 4);
    // Every line of the long memo fits in the width, and the summary comes after its last line.
    double memoBottom = 0;
    for (const auto &it : items)
        if (it.text != "fim") {
            // The half unit of slack allows for fractions in measured text widths.
            EXPECT_LE(it.rect.width(), 200.5);
            memoBottom = std::max(memoBottom, it.rect.bottom());
        }
    const auto fim =
        std::find_if(items.begin(), items.end(), [](const Primitive &x) { return x.text == "fim"; });
    ASSERT_NE(fim, items.end());
    EXPECT_GE(fim->rect.top() + 0.5, memoBottom);
    // Dropping "curto" and "fim" leaves the wrapped lines; joined with blanks they must give back
    // the whole text, so wrapping loses no word and splits none.
    EXPECT_EQ(QStringList(t.mid(1, t.size() - 2)).join(' '), QString("palavra ").repeated(60).trimmed());
}

TEST(ReportEngine, PaperSizesOrientationAndMargins)
{
    struct Case
    {
        PaperSize paper;
        Orientation o;
        QSizeF custom;
        int width, height, band;
    };
    // The sizes agree with 96 units to the inch, rounded: 210 mm gives 793.7, so 794. The band
    // width is the page width less 76 in each case, the default left and right margins together.
    // Landscape swaps width and height.
    const Case cases[] = {
        {PaperSize::A4, Orientation::Portrait, {}, 794, 1123, 718},
        {PaperSize::A4, Orientation::Landscape, {}, 1123, 794, 1047},
        {PaperSize::Letter, Orientation::Portrait, {}, 816, 1056, 740},
        {PaperSize::Custom, Orientation::Portrait, {210, 140}, 794, 529, 718},
    };
    for (const Case &c : cases) {
        PageSetup s;
        s.paper = c.paper;
        s.orientation = c.o;
        s.customMm = c.custom;
        EXPECT_EQ(s.pageWidth(), c.width);
        EXPECT_EQ(s.pageHeight(), c.height);
        EXPECT_EQ(s.bandWidth(), c.band);
    }
}

TEST(ReportEngine, UnknownFieldIsReported)
{
    MemoryRowSource src({"A"});
    src.addRow({1});
    Report r;
    r.source = &src;
    // A wrong field name is accepted here; the error is expected only from prepare().
    dbText(r.addBand(BandType::Detail), "NAOEXISTE", 0);
    try {
        r.prepare();
        FAIL() << "no error";
    } catch (const EReportError &e) {
        EXPECT_EQ(e.message(), "Campo \"NAOEXISTE\" não encontrado no relatório");
    }
}

// A detail band of several columns: cells left to right then down, each laid
// out again by its hook with its own row current, every cell framed.
TEST(ReportEngine, DetailGridFillsCellsAcrossThenDownAndFramesEachCell)
{
    MemoryRowSource src({"NOME"});
    for (const char *n : {"A", "B", "C", "D", "E"})
        src.addRow({QString::fromLatin1(n)});
    Report r;
    r.source = &src;
    // With margins of 5 mm, 90 mm of width remain. Less the 10 mm between the columns, that makes
    // two cells of 40 mm.
    r.page.paper = PaperSize::Custom;
    r.page.customMm = QSizeF(100, 60);
    r.page.marginLeftMm = r.page.marginRightMm = 5;
    r.page.marginTopMm = r.page.marginBottomMm = 5;
    Band *titulo = r.addBand(BandType::Title, 10);
    place<Label>(titulo, 0, 0, 50)->caption = QStringLiteral("T");
    Band *grade = r.addBand(BandType::Detail, 70);
    grade->columns = 2;
    grade->columnSpacingMm = 10;
    grade->borderLeft = grade->borderRight = grade->borderTop = grade->borderBottom = true;
    auto *nome = place<Label>(grade, 3, 2, 30);
    // The one label is filled from each row just before its cell prints.
    grade->BeforePrint = [&](Band &, bool &) {
        // One label serves all five cells, so the prepared page must hold each text as it was when
        // its cell was laid out; a later row may not change it.
        nome->caption = src.value(QStringLiteral("NOME")).toString();
    };
    Band *fim = r.addBand(BandType::Summary, 10);
    place<Label>(fim, 0, 2, 50)->caption = QStringLiteral("Z");

    const PreparedReport p = r.prepare();
    const double cell = mmToUnits((90.0 - 10) / 2);
    EXPECT_DOUBLE_EQ(grade->cellWidth(), cell);
    // The first row of cells starts below the title of height 10. The title is not repeated, so on
    // the second page the cells start right at the top margin.
    const double left = p.setup.marginLeft(), top = p.setup.marginTop() + 10;
    const double step = cell + mmToUnits(10);
    // The page ends at 208: a title and two rows of 70 fit on the first page, a third row does not.
    const struct
    {
        const char *texto;
        // An index into p.pages, from 0.
        int pagina;
        double x, y;
    } casos[] = {{"A", 0, left, top},
                 {"B", 0, left + step, top},
                 {"C", 0, left, top + 70},
                 {"D", 0, left + step, top + 70},
                 {"E", 1, left, double(p.setup.marginTop())},
                 {"Z", 1, 0, double(p.setup.marginTop() + 70)}};
    // Z is expected 70 below the top margin because a row holding only E still takes its full
    // height.
    ASSERT_EQ(p.pageCount(), 2);
    for (const auto &c : casos) {
        const Primitive *t = nullptr;
        for (const Primitive &it : p.pages[size_t(c.pagina)].items)
            if (it.kind == Primitive::Text && it.text == QLatin1String(c.texto))
                t = &it;
        ASSERT_TRUE(t) << c.texto;
        // An x of 0, as Z has, means that the left position is not checked. The 3 and 2 added
        // below are the label's own offset inside its cell.
        if (c.x > 0) {
            EXPECT_NEAR(t->rect.left(), c.x + 3, 0.01) << c.texto;
        }
        EXPECT_NEAR(t->rect.top(), c.y + 2, 0.01) << c.texto;
    }
    // Four lines per cell, the right edge of the second cell at its own width.
    int linhas = 0;
    bool bordaDireita = false;
    for (const Primitive &it : p.pages[0].items)
        if (it.kind == Primitive::Line) {
            ++linhas;
            // Left and right are equal only for a vertical line, so this finds the right border of
            // the second column.
            if (qFuzzyCompare(it.rect.left(), left + step + cell) &&
                qFuzzyCompare(it.rect.right(), left + step + cell))
                bordaDireita = true;
        }
    // Four cells on the first page with four lines each: neighbours do not share a border.
    EXPECT_EQ(linhas, 16);
    EXPECT_TRUE(bordaDireita);
}
