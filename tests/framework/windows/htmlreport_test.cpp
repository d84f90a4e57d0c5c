// The HTML list report: the page's structure, totals by aggregation and
// format, escaping of every value, and saving and opening the page.
#include "report_fixture.h"
#include "vx_htmlreport.h"

#include "platform/os/shellopen.h"
#include "platform/rtl/cp1252.h"

#include <QImage>
#include <QLabel>
#include <QUrl>

using namespace reporttest;

namespace {

// A page of one column per aggregation, with the rows given, and its totals row.
QStringList pageWith(const QList<THTMAgreg> &agregs, const QList<THTMControl> &formats,
                     const QList<QVariantList> &rows, const QStringList &masks = {})
{
    const int n = static_cast<int>(agregs.size());
    // The HTM_ routines take no page argument: they all write to one shared page, which lines()
    // reads back. The order is start, settings, header, column captions, rows and totals.
    HTM_START("Teste", false);
    HTM_SET_COLUMCOUNT(n);
    HTM_SET_CONTAB(agregs);
    HTM_SET_FORMAT(formats);
    HTM_SET_MASK(masks);
    HTM_CAB(QString(), "Teste", QString(), "Loja", QString(), QString(), QString());
    QStringList captions;
    for (int i = 0; i < n; ++i)
        captions << QStringLiteral("C%1").arg(i);
    // Equal shares in whole percent: three columns get 33 each. max() avoids a division by zero
    // when there are no columns.
    HTM_COL(captions, QList<int>(n, 100 / std::max(1, n)), QList<THTMAlign>(n, 1));
    // Each row is passed twice, as texts for the cells and as raw values. A null and an empty
    // string give the same text, so a count that skips nulls needs the raw values.
    for (const QVariantList &r : rows) {
        QStringList texts;
        for (const QVariant &v : r)
            texts << v.toString();
        HTM_ROW(texts, QList<THTMAlign>(n, 1), r);
    }
    HTM_SET_ALIGN(QList<THTMAlign>(n, 1));
    HTM_TOT();
    return vxhtmlreport::lines();
}

// The cells of the totals row (the last row written), or empty when there is none.
QStringList totalsRow(const QStringList &lines)
{
    // Searches backwards for the last closing tag and then for the opening tag before it; the
    // lines between them are the cells, one a line.
    const qsizetype end = lines.lastIndexOf(QStringLiteral("\t   </tr>"));
    const qsizetype start = lines.lastIndexOf(QStringLiteral("\t   <tr>"), end);
    QStringList cells;
    for (qsizetype i = start + 1; i < end; ++i)
        cells << lines[i].trimmed();
    // Without totals the last row is a data row, whose cells have neither bold text nor a bare
    // blank. The column captions are bold as well, so a page with no data rows would have its
    // captions taken for totals; callers need to give at least one row.
    const bool totals = std::any_of(cells.cbegin(), cells.cend(), [](const QString &c) {
        return c.contains("<b>") || c == QLatin1String("<td>&nbsp;</td>");
    });
    return totals ? cells : QStringList();
}

} // namespace

TEST(HtmlReport, TotalsByAggregationAndFormat)
{
    const QVariant null;
    // Some results need working out. The average divides by all the rows, nulls too: (10 + 20) / 3
    // = 10, not 15. Dates are summed as day numbers counted from 30/12/1899, so the first two days
    // of 1900 are 2 + 3 = 5. A sum of 1 and -1 is 0, and then no totals row is written.
    const struct
    {
        const char *name;
        THTMAgreg agreg;
        THTMControl format;
        QVariantList values;
        QString mask;
        const char *expected; // empty: no totals row
    } cases[] = {
        {"average counts every row", dhMedia, fhNumeric, {10, 20, null}, "", "10"},
        {"minimum", dhMinimo, fhNumeric, {5, 3, 8}, "", "3"},
        {"maximum of negatives", dhMaximo, fhNumeric, {-5, -2}, "", "-2"},
        {"sum with mask", dhSoma, fhNumeric, {1234.5, 0.25}, ",0.00", "1.234,75"},
        {"sum of dates is a plain number", dhSoma, fhDate, {QDate(1900, 1, 1), QDate(1900, 1, 2)}, "", "5"},
        {"latest date", dhMaximo, fhDate, {QDate(2024, 3, 5), QDate(2026, 1, 31), null}, "", "31/01/2026"},
        {"earliest time", dhMinimo, fhTime, {QTime(14, 5), QTime(9, 30)}, "", "09:30"},
        {"count skips nulls", dhConta, fhEdit, {"a", null, "b"}, "", "2"},
        {"percent", dhSoma, fhPercent, {12.5, 0.25}, "", "12,75 %"},
        {"currency", dhSoma, fhCurrency, {1000.0, 234.5}, "", "R$ 1.234,50"},
        {"integer", dhSoma, fhInteger, {2, 3}, "", "5"},
        {"no aggregation, no totals row", dhNada, fhNumeric, {1, 2}, "", ""},
        {"totals of 0, no totals row", dhSoma, fhNumeric, {1, -1}, "", ""},
    };
    for (const auto &c : cases) {
        // Each value becomes a row of its single column, so the aggregation runs down the list.
        QList<QVariantList> rows;
        for (const QVariant &v : c.values)
            rows.append({v});
        const QStringList cells = totalsRow(pageWith({c.agreg}, {c.format}, rows, {c.mask}));
        if (QString(c.expected).isEmpty()) {
            EXPECT_TRUE(cells.isEmpty()) << c.name;
            continue;
        }
        // Has to stop the test, since cells[0] is read next.
        ASSERT_EQ(cells.size(), 1) << c.name;
        EXPECT_EQ(cells[0], QStringLiteral("<td><div align=\"right\"><b>%1</b></div></td>").arg(c.expected))
            << c.name;
    }
    // A column without aggregation beside one with: a blank cell.
    const QStringList cells =
        totalsRow(pageWith({dhNada, dhSoma}, {fhEdit, fhInteger}, {{"x", 4}, {"y", 5}}));
    // The sum of 4 and 5 stands in the second cell. The blank one before it keeps the total under
    // its own column.
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells[0], "<td>&nbsp;</td>");
    EXPECT_EQ(cells[1], "<td><div align=\"right\"><b>9</b></div></td>");
}

TEST(HtmlReport, EveryValueIsEscaped)
{
    // Markup characters go into the title, the header lines, the captions, the cells and the
    // full-width line, so a place that forgets to escape shows up in the checks below.
    HTM_START("Vendas <b>", true);
    HTM_SET_COLUMCOUNT(2);
    HTM_CAB("/tmp/logo \"x\".jpg", "Vendas & <i>", "NOME LIKE '<%'", "Ana & Cia <Ltda>", "<script>", "",
            "linha 4");
    HTM_COL({"Cliente <x>", "Obs"}, {60, 40}, {0, 2});
    HTM_ROW({"<script>alert(1)</script>", "a & b \"c\" 'd' €"}, {0, 2}, {QVariant(), QVariant()});
    HTM_ROW_LINE("<img src=x onerror=alert(1)>");
    HTM_TOT();
    const QString page = vxhtmlreport::lines().join('\n');
    // Looks for the raw tags anywhere in the page. The same search would not work for <b>, which
    // the page uses for its own captions and totals, so the title is checked as a whole line of
    // text instead.
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_FALSE(page.contains("<img src=x"));
    EXPECT_FALSE(page.contains("<i>"));
    EXPECT_TRUE(page.contains("<td><div align=\"left\">&lt;script&gt;alert(1)&lt;/script&gt;</div></td>"));
    EXPECT_TRUE(page.contains("a &amp; b &quot;c&quot; &#39;d&#39; €"));
    EXPECT_TRUE(page.contains("<title>Vendas &lt;b&gt;</title>"));
    EXPECT_TRUE(page.contains("<span class=\"titulo\">Ana &amp; Cia &lt;Ltda&gt;</span>"));
    EXPECT_TRUE(page.contains(
        "<div align=\"center\"><span class=\"subtitulo\">NOME LIKE &#39;&lt;%&#39;</span></div>"));
    // The logo is linked by its path, as a URL inside the attribute.
    EXPECT_TRUE(page.contains(
        "<td width=\"137\"><img src=\"file:///tmp/logo%20%22x%22.jpg\" width=\"137\" height=\"73\"></td>"));
    // The full-width line is one cell across both columns, hence colspan 2, and its text is
    // escaped like that of any other cell.
    EXPECT_TRUE(page.contains("<td colspan=\"2\">&lt;img src=x onerror=alert(1)&gt;</td>"));
    EXPECT_TRUE(page.contains("<b>Cliente &lt;x&gt;</b>"));
    // Characters outside the page's code page become references.
    EXPECT_EQ(vxhtmlreport::escape(QStringLiteral("Ω")), "&#937;");
}

TEST(HtmlReport, PageStructure)
{
    for (const bool withLines : {false, true}) {
        HTM_START("T", withLines);
        HTM_SET_COLUMCOUNT(1);
        HTM_CAB("", "T", "", "Loja", "", "", "linha 4");
        HTM_COL({"A"}, {100}, {0});
        const QStringList l = vxhtmlreport::lines();
        // The flag given to HTM_START decides this one rule, which has to appear both for the
        // cells and for the repeated table head.
        const QString rule = withLines ? "border:1px solid #000000;" : "border:0px;";
        // contains() on a string list compares whole lines, so the leading spaces are part of what
        // is checked.
        EXPECT_TRUE(l.contains("  table.bordasimples tr td {" + rule + "}"));
        EXPECT_TRUE(l.contains("  thead {display: table-header-group; " + rule + "}"));
        // Blank lines 2 and 3 and a blank condition are left out; the subtitle span still opens.
        const QString deep = QStringLiteral("\t\t\t            ");
        const qsizetype span = l.indexOf(deep + "<span class=\"subtitulo\">");
        // Stops here when the line is not found, because the next checks index from it.
        ASSERT_GE(span, 0);
        EXPECT_EQ(l[span + 1], deep + "<br>linha 4");
        EXPECT_EQ(l[span + 2], "\t\t\t         </td>");
        EXPECT_FALSE(l.join('\n').contains("class=\"subtitulo\"></span></div>"));
        EXPECT_TRUE(l.contains("      <td colspan=\"1\">"));
        // No row has been added yet, so the page ends right after the captions: the head is closed
        // and the body is open, ready for HTM_ROW.
        EXPECT_EQ(
            l.mid(l.size() - 5),
            QStringList({"\t   <tr>", "      <td width=\"100%\"><div align=\"left\"><b>A</b></div></td>",
                         "\t   </tr>", "\t   </thead>", "\t   <tbody>"}));
    }
}

TEST_F(ReportWindowTest, HtmlPageIsSavedAndOpened)
{
    QStringList opened;
    os::setShellOpener([&](const QString &f) {
        opened << f;
        return true;
    });
    // Kept as a lambda because HTM_END_PREVIEW discards the page, even when the dialog is
    // cancelled, so the second try has to build it again.
    auto build = [] {
        HTM_START("Clientes", true);
        HTM_SET_COLUMCOUNT(1);
        HTM_CAB("", "Clientes", "", "Loja Açaí", "", "", "");
        HTM_COL({"Nome"}, {100}, {0});
        HTM_ROW({"José"}, {0}, {QVariant()});
        HTM_TOT();
    };
    const QString file = path("clientes.htm");
    {
        // Cancelled: nothing written, nothing opened, the page discarded.
        ui::ModalAnswers answers;
        answers.add("QFileDialog", int(QDialog::Rejected));
        build();
        EXPECT_FALSE(HTM_END_PREVIEW());
        EXPECT_TRUE(vxhtmlreport::lines().isEmpty());
    }
    // Checked before the second try, which writes to this same path.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(opened.isEmpty());
    {
        ui::ModalAnswers answers;
        QStringList filters;
        answers.add("QFileDialog", [&](QDialog &d) {
            // The filters are copied while the dialog exists. typeFileName then returns a handler
            // of its own, which is called at once on the same dialog.
            filters = static_cast<QFileDialog &>(d).nameFilters();
            return typeFileName(file)(d);
        });
        build();
        EXPECT_TRUE(HTM_END_PREVIEW());
        EXPECT_EQ(filters.value(0), "Página html (*.htm)");
    }
    // The opener refers to the local list, so it must not outlast this test.
    os::setShellOpener(nullptr);
    ASSERT_EQ(opened, QStringList{file});
    const QByteArray bytes = testutil::readFile(file);
    // The literal is split because a hex escape takes in every hex digit after it, and the letter
    // a is one. Joined, E7 and a would be read as a single number.
    EXPECT_TRUE(bytes.contains("Loja A\xE7"
                               "a\xED"));
    EXPECT_TRUE(bytes.contains("Jos\xE9"));
    EXPECT_TRUE(bytes.endsWith("</body>\r\n</html>\r\n"));
    // Equal counts mean that each line feed has its carriage return, so no line ends with a bare
    // one.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
}

TEST_F(ReportWindowTest, HtmlPageLinksItsLogoAndOpensWithoutAWord)
{
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // A real picture file, since its path is what the page has to link to.
    const QString logoFile = path("logo.png");
    ASSERT_TRUE(logo.save(logoFile));
    os::setShellOpener([](const QString &) { return false; }); // no browser on this machine
    const QString file = path("vendas.htm");
    QStringList opened;
    {
        ui::ModalAnswers answers;
        answers.add("QFileDialog", typeFileName(file));
        HTM_START("Vendas", true);
        HTM_SET_COLUMCOUNT(1);
        HTM_CAB(logoFile, "Vendas", "", "Loja", "", "", "");
        HTM_COL({"Nome"}, {100}, {0});
        HTM_TOT();
        // The result tells that the page was saved; a failed opening does not turn it into false.
        EXPECT_TRUE(HTM_END_PREVIEW());
        // Copied inside the block, as answers ends with it.
        for (const auto &o : answers.opened())
            opened << o.className;
    }
    os::setShellOpener(nullptr);
    const QByteArray bytes = testutil::readFile(file);
    // path() gives the decoded path, so this match needs a test folder whose name has nothing that
    // the page would percent-encode, such as a space.
    EXPECT_TRUE(bytes.contains("<img src=\"file://" + QUrl::fromLocalFile(logoFile).path().toUtf8() + "\""))
        << bytes.left(600).toStdString();
    // Saved where the user chose; the browser that could not open it adds no message.
    EXPECT_EQ(opened, QStringList{QStringLiteral("QFileDialog")});
}
