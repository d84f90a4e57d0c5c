#pragma once
// Fonts and text measurement of the report engine. All measuring happens on a
// 96-dpi device, so a report lays out the same on every machine and every
// output; the common Windows families map to their metric-compatible Liberation
// faces (DejaVu where those are not installed).
#include "page.h"

#include <QFont>
#include <QStringList>

namespace vxreport {

// A report font: the family mapped to an installed one, point size at 96 dpi,
// no hinting.
QFont reportFont(const QString &family, double pointSize, bool bold = false, bool italic = false);

double textWidth(const QFont &font, const QString &text);
double lineHeight(const QFont &font);
double fontAscent(const QFont &font);

// The lines a text takes: hard breaks always, word wrap within width when asked
// (a word wider than the width breaks between characters).
QStringList wrapLines(const QFont &font, const QString &text, double width, bool wordWrap);

// Height a word-wrapped text needs in that width.
double textHeight(const QFont &font, const QString &text, double width, bool wordWrap);

struct TextStyle
{
    QFont font;
    QColor color = Qt::black;
    Alignment alignment = Alignment::Left;
    VAlignment vAlignment = VAlignment::Top;
    bool wordWrap = false;
};

// Appends the lines of the text inside box; lines past the box's bottom are
// dropped. Justified lines (all but the last of a paragraph) spread their words
// over the width.
void layoutText(std::vector<Primitive> &out, const QRectF &box, const QString &text, const TextStyle &style);

} // namespace vxreport
