/*
 * Drives a Chart through its setters and checks what comes out: page arithmetic, mark texts,
 * rendered pixels, a printed PDF and the objects left in the Qt scene. Points mostly come from one
 * helper that numbers them from 1, so the contents of a page can be worked out by hand. Where
 * paging matters, the page size and points are set first and the page is chosen afterwards.
 */
#include "platform/chart/chart.h"
#include "platform/rtl/formatsettings.h"
#include "testutil.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <gtest/gtest.h>

using vxchart::Chart;
using vxchart::Point;
using vxchart::SeriesKind;

namespace {

QList<Point> numbered(int count)
{
    QList<Point> points;
    for (int i = 1; i <= count; ++i)
        points.append({QStringLiteral("P%1").arg(i), double(i)});
    return points;
}

} // namespace

TEST(Chart, PagesHoldAFixedNumberOfPoints)
{
    struct Case
    {
        int points, perPage, pages, lastPageCount;
    };
    // Pages are points divided by page size, rounded up: 19 by 18 gives 2 pages with 1 point on
    // the last. No points still make one page, and a page size of 0 puts all 40 points on a single
    // page.
    const Case cases[] = {{0, 18, 1, 0}, {18, 18, 1, 18}, {19, 18, 2, 1}, {54, 18, 3, 18}, {40, 0, 1, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.points);
        Chart chart;
        chart.setPointsPerPage(c.perPage);
        chart.setPoints(numbered(c.points));
        EXPECT_EQ(chart.PageCount(), c.pages);
        EXPECT_EQ(chart.Page(), 1);
        chart.setPage(c.pages);
        EXPECT_EQ(chart.PointCountOfPage(), c.lastPageCount);
        chart.NextPage(); // past the last page stays there
        EXPECT_EQ(chart.Page(), c.pages);
    }
    Chart chart;
    chart.setPointsPerPage(18);
    chart.setPoints(numbered(19));
    chart.setPage(2);
    // Point indexes count from 0 but pages from 1, so page 2 begins at index 18.
    EXPECT_EQ(chart.FirstPointOfPage(), 18);
    chart.setPage(0);
    EXPECT_EQ(chart.Page(), 1);
    EXPECT_EQ(chart.PointCountOfPage(), 18);
}

TEST(Chart, MarksShowTheLabelAndTheShareOfTheTotal)
{
    Chart chart;
    chart.setPoints({{QStringLiteral("A"), 1},
                     {QStringLiteral("B"), 2},
                     {QStringLiteral("C"), -1},
                     {QStringLiteral("D"), 4}});
    // Shares of the sum of magnitudes (8), written with the regional comma.
    EXPECT_EQ(chart.MarkText(0), QStringLiteral("A 12,5 %"));
    EXPECT_EQ(chart.MarkText(1), QStringLiteral("B 25 %"));
    // A negative value counts by its size, so -1 has the same share as A, 1 of 8, and no minus
    // sign.
    EXPECT_EQ(chart.MarkText(2), QStringLiteral("C 12,5 %"));
    EXPECT_EQ(chart.MarkText(3), QStringLiteral("D 50 %"));
    // With a total of zero the share has no divisor; the mark must still read 0 %.
    chart.setPoints({{QStringLiteral("Z"), 0}});
    EXPECT_EQ(chart.MarkText(0), QStringLiteral("Z 0 %"));
}

TEST(Chart, EveryKindDrawsRepeatedLabelsAndAShortLastPage)
{
    // Repeated labels and a last page of one point (in 18 slots) must still
    // draw; each point keeps its palette colour on every page.
    QList<Point> points = numbered(19);
    points[1].label = points[0].label;
    for (SeriesKind kind : {SeriesKind::Bar, SeriesKind::Pie, SeriesKind::Line, SeriesKind::Area}) {
        SCOPED_TRACE(int(kind));
        Chart chart;
        chart.setPointsPerPage(18);
        chart.setPoints(points);
        chart.setKind(kind);
        chart.setTitle(QStringLiteral("Teste"));
        for (int page = 1; page <= 2; ++page) {
            chart.setPage(page);
            const QImage image = chart.RenderPage(QSize(640, 400));
            image.save(testutil::buildPath(QStringLiteral("chart_kind%1_page%2.png")).arg(int(kind)).arg(page));
            ASSERT_EQ(image.size(), QSize(640, 400));
            // The point's colour is drawn (bars end their gradient in it;
            // a line or area needs two points on the page).
            const QColor want = Chart::PointColor(page == 1 ? 3 : 18);
            // The colour wanted is that of index 3 on page 1 and of index 18, the only point, on
            // page 2. Sampling every second pixel both ways still tests 64,000 pixels of the 640
            // by 400 image.
            int coloured = 0;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2) {
                    const QColor c = image.pixelColor(x, y);
                    // The three channel differences are added and must stay under 30, which lets
                    // slightly blended edge pixels count.
                    if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                            std::abs(c.blue() - want.blue()) <
                        30)
                        ++coloured;
                }
            if (page == 1 || kind == SeriesKind::Bar || kind == SeriesKind::Pie) {
                EXPECT_GT(coloured, 5);
            }
        }
    }
    EXPECT_NE(Chart::PointColor(0), Chart::PointColor(1));
    // The palette repeats after 18 colours.
    EXPECT_EQ(Chart::PointColor(0), Chart::PointColor(18));
}

TEST(Chart, PrintsOneSheetPerPageAndKeepsThePageShown)
{
    auto dir = testutil::tempDir();
    const QString pdf = dir->filePath(QStringLiteral("grafico.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    Chart chart;
    chart.setPointsPerPage(18);
    chart.setPoints(numbered(40));
    chart.setPage(2);
    chart.PrintPages(printer, QMarginsF(3, 3, 3, 3));
    EXPECT_EQ(chart.Page(), 2);
    const QByteArray bytes = testutil::readFile(pdf);
    ASSERT_FALSE(bytes.isEmpty());
    // The character after "/Page" is part of each pattern so that the "/Pages" tree node is not
    // counted. 40 points fill sheets of 18, 18 and 4, hence 3.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page>>") +
                  bytes.count("/Type /Page "),
              3)
        << bytes.left(0).constData();
}

TEST(Chart, ARebuildFreesTheChartShownBefore)
{
    // Every page, kind and point list builds a new chart; the one shown before
    // goes with its series and axes, so a window rebuilt many times stays small.
    Chart chart;
    auto *view = chart.findChild<QChartView *>();
    ASSERT_NE(view, nullptr);
    const SeriesKind kinds[] = {SeriesKind::Bar, SeriesKind::Pie, SeriesKind::Line, SeriesKind::Pie};
    for (int i = 0; i < 100; ++i) {
        // QPointer turns null when its object is destroyed, so it can be asked about the old chart
        // without touching freed memory.
        QPointer<QChart> before = view->chart();
        QPointer<QAbstractSeries> series = before->series().isEmpty() ? nullptr : before->series().first();
        // The count cycles through 1 to 7. For a line of 3 points, 2 stretches and the marks
        // series make 3 series, the same number as the points.
        const int points = 1 + i % 7;
        chart.setKind(kinds[i % 4]);
        chart.setPoints(numbered(points));
        // No event loop runs here, so a deletion merely postponed with deleteLater would leave
        // these pointers set.
        EXPECT_TRUE(before.isNull()) << "rebuild " << i;
        EXPECT_TRUE(series.isNull()) << "rebuild " << i;
        ASSERT_NE(view->chart(), nullptr);
        // A line is one series per stretch plus the one placing the marks.
        EXPECT_EQ(view->chart()->series().size(), kinds[i % 4] == SeriesKind::Line ? points : 1);
    }
    // A chart taken out of the view but left in the scene would show up in this count.
    int charts = 0;
    for (QGraphicsItem *item : view->scene()->items())
        charts += item->isWidget() && qobject_cast<QChart *>(item->toGraphicsObject()) ? 1 : 0;
    EXPECT_EQ(charts, 1);
}
