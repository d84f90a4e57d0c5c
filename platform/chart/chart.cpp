/*
 * Draws label and value pairs with Qt Charts, one page of points at a time. A change of points,
 * kind or paging is stored and followed by rebuild(), which makes a whole new QChart from the
 * members and hands it to the view; the title alone is changed in place. The view then paints the
 * marks over bars, lines and areas from the slots and values rebuild() left in it, while a pie
 * carries them as slice labels. Pictures come from a second, unseen Chart holding the same state,
 * and printing steps the page through such pictures.
 */
#include "chart.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <array>
#include <cmath>

namespace vxchart {

namespace {

// Distinct, strong colours that stay apart from each other in print too.
constexpr std::array<QRgb, 18> kPalette = {
    0xE53935, 0x43A047, 0xFDD835, 0x1E88E5, 0x8E24AA, 0xFB8C00, 0x00ACC1, 0xD81B60, 0x7CB342,
    0x5E35B1, 0xF4511E, 0x00897B, 0xC0CA33, 0x3949AB, 0x6D4C41, 0x039BE5, 0xFFB300, 0x546E7A,
};

const QColor kMarkBack(0xFF, 0xFF, 0xE1);

// A category axis drops repeated names, so repeated labels and the empty
// slotCount of a short last page are told apart by invisible characters.
QStringList uniqueCategories(const QStringList &labels)
{
    // Copies are counted among the original labels before each one: "A", "A" becomes "A" and "A"
    // with two U+200B, and the first empty label gets one. Without this, the points after a
    // repeated name would stand over the wrong category.
    QStringList unique = labels;
    for (int i = 0; i < labels.size(); ++i) {
        const auto copies = std::count(labels.begin(), labels.begin() + i, labels[i]);
        if (copies > 0 || labels[i].isEmpty())
            unique[i] += QString(copies + 1, QChar(0x200B));
    }
    return unique;
}

} // namespace

// The chart's view: draws the marks of the bar, line and area kinds over the
// plot, and zooms with a rectangle drawn with the middle button.
class ChartView : public QChartView
{
  public:
    struct Mark
    {
        int slot = 0;
        double value = 0;
        QString text;
    };

    explicit ChartView(QWidget *parent) : QChartView(parent)
    {
        setRenderHint(QPainter::Antialiasing);
        setRubberBand(QChartView::RectangleRubberBand);
    }

    QList<Mark> marks;
    // Gives the axes against which the marks are placed; null, as for a pie, means none are
    // painted. It belongs to the current chart, so it must be renewed whenever the chart is.
    QAbstractSeries *markSeries = nullptr;

    // Shows the new chart and frees the one shown before: the view gives the
    // old chart back to its caller instead of deleting it, and with it every
    // series and axis of the earlier page or kind.
    void replaceChart(QChart *chart)
    {
        QChart *old = this->chart();
        setChart(chart);
        if (old != chart)
            delete old;
    }

  protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override
    {
        QChartView::drawForeground(painter, rect);
        if (!markSeries)
            return;
        painter->save();
        QFont f = font();
        f.setPointSize(8);
        painter->setFont(f);
        const QFontMetrics fm(f);
        // mapToPosition() answers in the chart's coordinates while the painter works in the
        // scene's, so the plot area and the points both go through mapToScene().
        const QRectF area = chart()->mapToScene(chart()->plotArea()).boundingRect();
        QList<QRectF> placed;
        for (const Mark &m : marks) {
            const QPointF at =
                chart()->mapToScene(chart()->mapToPosition(QPointF(m.slot, m.value), markSeries));
            const QSizeF box(fm.horizontalAdvance(m.text) + 8, fm.height() + 4);
            // Scene y grows downwards: a mark sits 6 above its point, or 6 below for a negative
            // value, and moves further the same way on a clash.
            const qreal top = m.value < 0 ? at.y() + 6 : at.y() - 6 - box.height();
            // Kept within the plot's width, and moved away from the marks
            // already drawn so that none hides another.
            const qreal left = std::clamp(at.x() - box.width() / 2, area.left(),
                                          std::max(area.left(), area.right() - box.width()));
            QRectF r(left, top, box.width(), box.height());
            const qreal step = (m.value < 0 ? 1 : -1) * (box.height() + 1);
            // Each move is one box height plus 1, enough to clear a mark at the same height. Forty
            // moves bound the work on a crowded page; after them the mark is drawn where it
            // stands.
            for (int tries = 0; tries < 40; ++tries) {
                const bool clash = std::any_of(placed.begin(), placed.end(),
                                               [&](const QRectF &o) { return o.intersects(r); });
                if (!clash)
                    break;
                r.translate(0, step);
            }
            placed.append(r);
            painter->setPen(QPen(Qt::gray, 0));
            painter->drawLine(at, QPointF(at.x(), m.value < 0 ? r.top() : r.bottom()));
            painter->setPen(QPen(Qt::black, 0));
            painter->setBrush(kMarkBack);
            painter->drawRect(r);
            painter->drawText(r, Qt::AlignCenter, m.text);
        }
        painter->restore();
    }

    // The middle button draws the zoom rectangle as the left one would.
    void mousePressEvent(QMouseEvent *e) override { QChartView::mousePressEvent(asLeft(e).get()); }
    void mouseMoveEvent(QMouseEvent *e) override { QChartView::mouseMoveEvent(asLeft(e).get()); }
    void mouseReleaseEvent(QMouseEvent *e) override { QChartView::mouseReleaseEvent(asLeft(e).get()); }

  private:
    // Changes the buttons for the base class, which zooms with the left one: middle becomes left,
    // a real left becomes none and the others pass unchanged. The copy lives until the base
    // handler returns.
    static std::unique_ptr<QMouseEvent> asLeft(QMouseEvent *e)
    {
        auto map = [](Qt::MouseButtons b) {
            Qt::MouseButtons r = b & ~(Qt::LeftButton | Qt::MiddleButton);
            if (b & Qt::MiddleButton)
                r |= Qt::LeftButton;
            return r;
        };
        const Qt::MouseButton button = e->button() == Qt::MiddleButton ? Qt::LeftButton
                                       : e->button() == Qt::LeftButton ? Qt::NoButton
                                                                       : e->button();
        return std::make_unique<QMouseEvent>(e->type(), e->position(), e->scenePosition(),
                                             e->globalPosition(), button, map(e->buttons()), e->modifiers());
    }
};

Chart::Chart(QWidget *parent) : QWidget(parent), m_view(new ChartView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    rebuild();
}

Chart::~Chart() = default;

void Chart::setTitle(const QString &title)
{
    m_title = title;
    m_view->chart()->setTitle(title);
}

void Chart::Clear()
{
    setPoints({});
}

void Chart::setPoints(const QList<Point> &points)
{
    m_points = points;
    // The old page number may lie past the end of the new list, so paging starts over before
    // rebuild() reads it.
    m_page = 1;
    rebuild();
}

void Chart::setKind(SeriesKind kind)
{
    m_kind = kind;
    rebuild();
}

void Chart::setPointsPerPage(int count)
{
    m_pointsPerPage = std::max(0, count);
    m_page = 1;
    rebuild();
}

int Chart::PageCount() const
{
    if (m_pointsPerPage <= 0 || m_points.isEmpty())
        return 1;
    // Rounds up: 25 points at 10 a page give (25 + 9) / 10 = 3.
    return static_cast<int>((m_points.size() + m_pointsPerPage - 1) / m_pointsPerPage);
}

void Chart::setPage(int page)
{
    m_page = std::clamp(page, 1, PageCount());
    rebuild();
}

void Chart::NextPage()
{
    setPage(m_page + 1);
}

int Chart::FirstPointOfPage() const
{
    return m_pointsPerPage <= 0 ? 0 : (m_page - 1) * m_pointsPerPage;
}

int Chart::PointCountOfPage() const
{
    // Page 3 of 25 points at 10 a page starts at 20 and has min(5, 10) = 5 points.
    const int left = static_cast<int>(m_points.size()) - FirstPointOfPage();
    return m_pointsPerPage <= 0 ? left : std::min(left, m_pointsPerPage);
}

QColor Chart::PointColor(int index)
{
    // The colours repeat after 18 points. rebuild() passes the position in the whole list, so a
    // colour does not depend on the page size. QColor ignores the alpha of a QRgb, so the
    // palette's entries come out opaque.
    return QColor(kPalette[static_cast<size_t>(index) % kPalette.size()]);
}

QString Chart::MarkText(int index) const
{
    // Shares are of the sum of absolute values over every page: 30 and -10 give 75 % and 25 %. A
    // total of 0 gives 0 instead of a division by zero.
    double total = 0;
    for (const Point &p : m_points)
        total += std::fabs(p.value);
    const double share = total == 0 ? 0 : std::fabs(m_points.value(index).value) * 100 / total;
    return m_points.value(index).label + QLatin1Char(' ') +
           rtl::FormatFloat(QStringLiteral("##0.##"), share) + QStringLiteral(" %");
}

void Chart::rebuild()
{
    auto *chart = new QChart;
    chart->setTitle(m_title);
    QFont titleFont(QStringLiteral("Arial"), 12);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setMargins(QMargins(6, 3, 6, 3));
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignRight);
    QFont small(QStringLiteral("Arial"), 8);
    chart->legend()->setFont(small);

    const int first = FirstPointOfPage();
    const int count = PointCountOfPage();
    // Both refer to the old chart, which replaceChart() deletes. The pie branch returns with them
    // empty, so the view paints no marks over it.
    m_view->marks.clear();
    m_view->markSeries = nullptr;

    if (m_kind == SeriesKind::Pie) {
        auto *pie = new QPieSeries;
        pie->setPieSize(0.55);
        for (int i = 0; i < count; ++i) {
            const int at = first + i;
            // The circle is shared among the points of this page, while MarkText() counts every
            // page, so with several pages the percentages shown can add up to less than 100.
            auto *slice = pie->append(MarkText(at), std::fabs(m_points[at].value));
            QRadialGradient g(0.5, 0.5, 0.6);
            g.setCoordinateMode(QGradient::ObjectBoundingMode);
            g.setColorAt(0, PointColor(at).lighter(150));
            g.setColorAt(1, PointColor(at));
            slice->setBrush(g);
            slice->setPen(QPen(PointColor(at).darker(140), 1));
            slice->setLabelVisible(true);
            slice->setLabelFont(small);
            slice->setLabelArmLengthFactor(0.12);
        }
        chart->addSeries(pie);
        // A marker starts with its slice's label, percentage included, and is set to the plain
        // label here; markers are matched to points by position.
        const auto legend = chart->legend()->markers(pie);
        for (int i = 0; i < legend.size(); ++i)
            legend[i]->setLabel(m_points[first + i].label);
        m_view->replaceChart(chart);
        return;
    }

    // The last page keeps the slotCount of a full page, so its bars are as wide
    // as on the others.
    const int slotCount = PageCount() > 1 ? m_pointsPerPage : count;
    QStringList labels;
    double low = 0, high = 0;
    for (int i = 0; i < slotCount; ++i) {
        labels << (i < count ? m_points[first + i].label : QString());
        if (i < count) {
            low = std::min(low, m_points[first + i].value);
            high = std::max(high, m_points[first + i].value);
        }
    }
    // Happens only when every value on the page is 0 or there are none; the axis still needs some
    // height.
    if (low == high)
        high = low + 1;
    auto *axisX = new QBarCategoryAxis;
    const QStringList categories = uniqueCategories(labels);
    axisX->append(categories);
    axisX->setLabelsAngle(slotCount > 6 ? -90 : 0);
    auto *axisY = new QValueAxis;
    // 12 % more at the top leaves room for the marks: 0 to 100 becomes 0 to 112 before
    // applyNiceNumbers() widens it to round steps.
    axisY->setRange(low, high + (high - low) * 0.12);
    axisY->applyNiceNumbers();
    axisY->setLabelFormat(QStringLiteral("%.10g"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);

    // The series and the axes must be in the chart before attachAxis() can join them, hence the
    // axes added first.
    auto attach = [&](QAbstractSeries *s) {
        chart->addSeries(s);
        s->attachAxis(axisX);
        s->attachAxis(axisY);
    };

    if (m_kind == SeriesKind::Bar) {
        // One set per point, holding its value in its own slot only: each bar
        // takes the point's colour and the legend lists the points.
        auto *bars = new QStackedBarSeries;
        bars->setBarWidth(0.7);
        for (int i = 0; i < count; ++i) {
            const int at = first + i;
            auto *set = new QBarSet(m_points[at].label);
            // Points 5, 7, 2 make the sets (5, 0, 0), (0, 7, 0), (0, 0, 2). Stacked, the zeros
            // take no height and each bar keeps the whole bar width, which sets side by side would
            // have to split.
            for (int k = 0; k < slotCount; ++k)
                *set << (k == i ? m_points[at].value : 0.0);
            QLinearGradient g(0, 0, 0, 1);
            g.setCoordinateMode(QGradient::ObjectBoundingMode);
            g.setColorAt(0, PointColor(at).lighter(160));
            g.setColorAt(1, PointColor(at));
            set->setBrush(g);
            set->setColor(PointColor(at));
            set->setBorderColor(PointColor(at).darker(150));
            set->setBrush(g);
            bars->append(set);
        }
        attach(bars);
        m_view->markSeries = bars;
    } else {
        // Each stretch between two points takes the colour of the first.
        chart->legend()->hide();
        // x is the slot number, which is where a category axis centres its category, so the points
        // stand over their labels. A single point makes no stretch.
        for (int i = 0; i + 1 < count; ++i) {
            const int at = first + i;
            auto *upper = new QLineSeries;
            upper->append(i, m_points[at].value);
            upper->append(i + 1, m_points[at + 1].value);
            if (m_kind == SeriesKind::Line) {
                upper->setPen(QPen(PointColor(at), 3));
                attach(upper);
            } else {
                auto *lower = new QLineSeries;
                lower->append(i, 0);
                lower->append(i + 1, 0);
                auto *area = new QAreaSeries(upper, lower);
                // The area does not own its two lines: they go with it.
                upper->setParent(area);
                lower->setParent(area);
                area->setColor(PointColor(at));
                area->setBorderColor(PointColor(at).darker(150));
                attach(area);
            }
        }
        // A series of no colour of its own places the marks (and gives one
        // point a place when it is alone on its page).
        auto *places = new QLineSeries;
        places->setPen(Qt::NoPen);
        for (int i = 0; i < count; ++i)
            places->append(i, m_points[first + i].value);
        attach(places);
        m_view->markSeries = places;
    }
    // Shows every slot, the empty ones of a short last page included. The range is given by name,
    // which is another reason for unique names, and an empty chart has no first or last.
    if (!categories.isEmpty())
        axisX->setRange(categories.first(), categories.last());
    for (int i = 0; i < count; ++i)
        m_view->marks.append({i, m_points[first + i].value, MarkText(first + i)});
    m_view->replaceChart(chart);
}

QImage Chart::RenderPage(const QSize &size) const
{
    // Works on a second chart so that this const call leaves the page on screen alone. A zoom is
    // not copied, so the picture shows the whole page.
    Chart copy;
    // Must precede show(), which is needed to lay the chart out but then opens no visible window.
    copy.setAttribute(Qt::WA_DontShowOnScreen);
    copy.m_points = m_points;
    copy.m_kind = m_kind;
    copy.m_pointsPerPage = m_pointsPerPage;
    copy.m_page = m_page;
    copy.setTitle(m_title);
    copy.rebuild();
    copy.resize(size.isEmpty() ? this->size() : size);
    copy.show();
    QImage image(copy.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    copy.render(&p);
    return image;
}

void Chart::PrintPages(QPrinter &printer, const QMarginsF &marginsPercent)
{
    const QRect sheet = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF target(sheet.width() * marginsPercent.left() / 100,
                        sheet.height() * marginsPercent.top() / 100,
                        sheet.width() * (100 - marginsPercent.left() - marginsPercent.right()) / 100,
                        sheet.height() * (100 - marginsPercent.top() - marginsPercent.bottom()) / 100);
    // Drawn at screen size and scaled up, so texts keep their proportion to the plot.
    const double scale = printer.resolution() / 96.0;
    // At 600 dpi the scale is 6.25, so a target 5000 pixels wide is drawn 800 wide and stretched
    // by drawImage().
    const QSize size(int(target.width() / scale), int(target.height() / scale));
    const int shown = m_page;
    QPainter p;
    // Tested before m_page is touched, so a failed start leaves the page shown as it was.
    if (!p.begin(&printer))
        throw rtl::Exception(QStringLiteral("Não foi possível iniciar a impressão."));
    for (int page = 1; page <= PageCount(); ++page) {
        if (page > 1)
            printer.newPage();
        // Set directly, since RenderPage() reads the member and setPage() would rebuild the
        // visible chart for each sheet.
        m_page = page;
        p.drawImage(target, RenderPage(size));
    }
    p.end();
    setPage(shown);
}

} // namespace vxchart
