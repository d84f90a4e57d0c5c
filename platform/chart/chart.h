#pragma once
// The chart of label and value pairs every chart window draws: bar, pie, line
// or area, one colour per point, a mark over each point with its label and
// its share of the total, long lists split into pages of a fixed number of
// points, printing and pictures of the page shown.
#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QString>
#include <QWidget>

class QPrinter;

namespace vxchart {

enum class SeriesKind { Bar = 0, Pie = 1, Line = 2, Area = 3 };

struct Point
{
    QString label;
    double value = 0;
};

class ChartView;

class Chart : public QWidget
{
    Q_OBJECT

  public:
    explicit Chart(QWidget *parent = nullptr);
    ~Chart() override;

    QString Title() const { return m_title; }
    void setTitle(const QString &title);

    // The points, in order; every change redraws the page shown.
    void Clear();
    void setPoints(const QList<Point> &points);
    const QList<Point> &Points() const { return m_points; }

    SeriesKind Kind() const { return m_kind; }
    void setKind(SeriesKind kind);

    // 0 shows every point on one page.
    int PointsPerPage() const { return m_pointsPerPage; }
    void setPointsPerPage(int count);
    // Pages count from 1; an empty chart has one page.
    int PageCount() const;
    int Page() const { return m_page; }
    void setPage(int page); // kept between 1 and PageCount()
    void NextPage();
    // The positions in Points() of the page shown.
    int FirstPointOfPage() const;
    int PointCountOfPage() const;

    // The colour of the point at a position in Points().
    static QColor PointColor(int index);
    // The mark over a point: its label and its share of the total of every
    // point, as "MONITOR 12,5 %".
    QString MarkText(int index) const;

    // The page shown, drawn at the given size (the widget's size when empty).
    QImage RenderPage(const QSize &size = QSize()) const;
    // Prints every page, one sheet each from the first, inside margins given
    // in per cent of the sheet's width (left, right) and height (top,
    // bottom); the page shown stays as it was.
    void PrintPages(QPrinter &printer, const QMarginsF &marginsPercent);

  private:
    void rebuild();

    ChartView *m_view = nullptr;
    QString m_title;
    QList<Point> m_points;
    SeriesKind m_kind = SeriesKind::Bar;
    int m_pointsPerPage = 0;
    int m_page = 1;
};

} // namespace vxchart
