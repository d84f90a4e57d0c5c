#pragma once
// A prepared report: pages of drawing primitives in report units. Preparing
// lays the bands out once; the outputs (PDF, printer, page images, the preview)
// only draw these primitives.
#include "reporttypes.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <vector>

namespace vxreport {

struct Primitive
{
    enum Kind { Text, Line, Rect, Ellipse, FillRects, Image };
    Kind kind = Text;
    QRectF rect;         // Text: the line's box (x, top, width, line height); Image: target
    QString text;        // Text only
    QFont font;          // Text only; point size at 96 dpi
    double baseline = 0; // Text: distance from rect's top to the baseline
    QColor color = Qt::black;
    QColor fill;                       // Rect and Ellipse: invalid means not filled
    double penWidth = 1;               // Line, Rect, Ellipse
    QList<QRectF> rects;               // FillRects: bars of a bar code
    QImage image;                      // Image
    QRectF clip;                       // empty means no clipping
    bool pageCountText = false;        // Text holding the page-count placeholder
    Alignment align = Alignment::Left; // page-count texts: realigned in clip once resolved
    // Text only: maps rect and baseline onto the page (turned labels); the
    // clip stays in page units.
    QTransform transform;
    // Where the primitive lies on the page.
    QRectF pageRect() const { return transform.isIdentity() ? rect : transform.mapRect(rect); }
};

struct Page
{
    int number = 0; // 1-based
    QSizeF size;    // units
    std::vector<Primitive> items;
};

// What a PDF says about itself. The writer's own title and creator go into the
// document information; author and keywords go into its XMP metadata, which
// also repeats the title and creator.
struct DocumentInfo
{
    QString title;
    QString author;
    QString creator;
    QString keywords;
};

struct PreparedReport
{
    QString title;
    DocumentInfo document; // an empty document title means the report's title
    PageSetup setup;
    std::vector<Page> pages;
    int pageCount() const { return static_cast<int>(pages.size()); }
};

// Placeholder written by page-count system infos while the pages are laid out;
// replaced by the number of pages once all are known.
inline const QString kPageCountMark = QStringLiteral("\x01PC\x01");

} // namespace vxreport
