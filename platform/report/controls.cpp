/*
 * Turns the controls of a report band into drawing primitives for the page. Control::print places
 * the box and emits background, contents and borders in that order, leaving the contents to each
 * class's draw. Text controls differ mainly in text(), which TextControl uses both to measure and
 * to draw; pictures likewise differ in pictureFor(). Record values, page number and time come from
 * the PrintContext, while running totals live in DBResult's expression and have to be fed record
 * by record.
 */
#include "controls.h"

#include "platform/rtl/formatting.h"
#include "rowsource.h"

#include <QFile>
#include <cmath>

namespace vxreport {

namespace {

// The rectangle holds the end points: its top-left is a and its bottom-right is b, so a horizontal
// or vertical line has zero height or width.
void addLine(std::vector<Primitive> &out, QPointF a, QPointF b, double pen, const QColor &color)
{
    Primitive p;
    p.kind = Primitive::Line;
    p.rect = QRectF(a, b);
    p.penWidth = pen;
    p.color = color;
    out.push_back(std::move(p));
}

} // namespace

// Uses h, not the height field, so a stretched control gets its full background and borders.
// Neither visible nor BeforePrint is consulted here; the caller decides whether to print.
void Control::print(const PrintContext &ctx, const QPointF &origin, double h,
                    std::vector<Primitive> &out) const
{
    const QRectF box(origin.x() + left, origin.y() + top, width, h);
    if (!transparent) {
        Primitive p;
        p.kind = Primitive::Rect;
        p.rect = box;
        p.penWidth = 0;
        p.fill = background;
        out.push_back(std::move(p));
    }
    draw(ctx, box, out);
    if (borderTop)
        addLine(out, box.topLeft(), box.topRight(), 1, Qt::black);
    if (borderBottom)
        addLine(out, box.bottomLeft(), box.bottomRight(), 1, Qt::black);
    if (borderLeft)
        addLine(out, box.topLeft(), box.bottomLeft(), 1, Qt::black);
    if (borderRight)
        addLine(out, box.topRight(), box.bottomRight(), 1, Qt::black);
}

double TextControl::printHeight(const PrintContext &ctx) const
{
    if (!autoStretch)
        return height;
    // Grows but never shrinks below the designed height.
    return std::max(height, textHeight(font, text(ctx), width, wordWrap));
}

void TextControl::draw(const PrintContext &ctx, const QRectF &box, std::vector<Primitive> &out) const
{
    const QString t = text(ctx);
    QRectF b = box;
    // The box follows the text while the edge it is aligned to stays put. Right-aligned text 80
    // wide in a box from 100 to 165 moves the left edge to 85. Wrapped text keeps its box, since
    // the width decides where lines break.
    if (autoSize && !wordWrap) {
        const double w = textWidth(font, t);
        if (alignment == Alignment::Right)
            b.setLeft(b.right() - w);
        else if (alignment == Alignment::Center)
            b = QRectF(b.center().x() - w / 2, b.top(), w, b.height());
        else
            b.setWidth(w);
    }
    TextStyle st;
    st.font = font;
    st.color = color;
    st.alignment = alignment;
    st.vAlignment = layout;
    st.wordWrap = wordWrap;
    layoutText(out, b, t, st);
}

double Label::printHeight(const PrintContext &ctx) const
{
    return turned() ? height : TextControl::printHeight(ctx);
}

void Label::draw(const PrintContext &ctx, const QRectF &box, std::vector<Primitive> &out) const
{
    if (!turned()) {
        TextControl::draw(ctx, box, out);
        return;
    }
    // Laid out in the box stood on end, from (0, 0), then turned onto the page.
    const QRectF local(0, 0, box.height(), box.width());
    // Both matrices send the local origin to the corner where reading starts. At 90 degrees (x, y)
    // goes to (left + y, bottom - x), so the line climbs from the bottom left; at 270 it goes to
    // (right - y, top + x) and runs down from the top right.
    const QTransform onPage = angle == 90
                                  ? QTransform(0, -1, 1, 0, box.left(), box.bottom())  // reads upwards
                                  : QTransform(0, 1, -1, 0, box.right(), box.top()); // reads downwards
    TextStyle st;
    st.font = font;
    st.color = color;
    st.alignment = alignment;
    st.vAlignment = layout;
    st.wordWrap = wordWrap;
    // Only primitives added from here on belong to this label; earlier ones in the list must not
    // be turned.
    const size_t first = out.size();
    layoutText(out, local, caption, st);
    for (size_t i = first; i < out.size(); ++i) {
        out[i].transform = onPage;
        out[i].clip = box;
    }
}

bool DBText::isNull(const PrintContext &ctx) const
{
    return !ctx.source || dataField.trimmed().isEmpty() || ctx.source->value(dataField).isNull();
}

QString DBText::text(const PrintContext &ctx) const
{
    // A null value drops the prefix as well.
    if (isNull(ctx))
        return QString();
    // Without a mask of its own the control asks the source for ready text first. Only a null
    // string falls through to formatting; an empty one is printed as it is.
    if (displayMask.isEmpty())
        if (const QString shown = ctx.source->displayText(dataField); !shown.isNull())
            return prefix + shown;
    const QString mask = displayMask.isEmpty() ? ctx.source->displayFormat(dataField) : displayMask;
    return prefix + formatValue(ctx.source->value(dataField), mask);
}

bool DBText::hasContent(const PrintContext &ctx) const
{
    // The prefix is part of the tested text, so a value that is blank but not null still counts as
    // content when there is a prefix.
    return !hideWhenEmpty || !text(ctx).trimmed().isEmpty();
}

void DBResult::setExpression(const QString &text)
{
    // Parsed before the text is stored: if parsing throws, both the old expression and the old
    // text remain.
    m_expr = Expression::parse(text);
    m_text = text;
}

QVariant DBResult::value(const PrintContext &ctx) const
{
    return m_expr.evaluate(ctx.source);
}

QString DBResult::text(const PrintContext &ctx) const
{
    const QVariant v = value(ctx);
    return v.isNull() ? QString() : prefix + formatValue(v, displayMask);
}

// Neither value() nor text() calls this, so adding a record to the totals is a separate step for
// the caller.
void DBResult::accumulate(const RowSource &source)
{
    m_expr.accumulate(source);
}

void DBResult::reset()
{
    m_expr.reset();
}

QString SystemInfo::text(const PrintContext &ctx) const
{
    switch (info) {
    case Date:
        return prefix + rtl::DateToStr(ctx.now.date());
    case Time:
        return prefix + rtl::TimeToStr(ctx.now.time());
    case DateTime:
        return prefix + rtl::DateToStr(ctx.now.date()) + QLatin1Char(' ') + rtl::TimeToStr(ctx.now.time());
    case PageNumber:
        return prefix + QString::number(ctx.pageNumber);
    // The context carries no page total, so a mark stands in the text in its place.
    case PageCount:
        return prefix + kPageCountMark;
    case PageOfCount:
        return prefix + QString::number(ctx.pageNumber) + QLatin1Char('/') + kPageCountMark;
    }
    return prefix;
}

bool Image::load(const QString &path)
{
    // Loaded into a local image first, so a failed load keeps the previous picture.
    QImage img;
    if (!QFile::exists(path) || !img.load(path))
        return false;
    picture = img;
    return true;
}

bool Image::hasContent(const PrintContext &ctx) const
{
    return !pictureFor(ctx).isNull();
}

void Image::draw(const PrintContext &ctx, const QRectF &box, std::vector<Primitive> &out) const
{
    const QImage img = pictureFor(ctx);
    if (img.isNull())
        return;
    QRectF target;
    const QSizeF natural = img.size();
    // stretch wins over scaled, and center has no effect with it.
    if (stretch) {
        target = box;
    } else if (scaled) {
        // Fits the whole picture and enlarges small ones too: 200 x 100 in a 50 x 50 box becomes
        // 50 x 25.
        const QSizeF s = natural.scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(box.topLeft(), s);
        if (center)
            target.moveCenter(box.center());
    } else {
        // One pixel counts as one report unit here. A picture larger than the box runs past it and
        // is cut by the clip below.
        target = QRectF(box.topLeft(), natural);
        if (center)
            target.moveCenter(box.center());
    }
    Primitive p;
    p.kind = Primitive::Image;
    p.rect = target;
    p.image = img;
    p.clip = box;
    out.push_back(std::move(p));
}

QImage DBImage::pictureFor(const PrintContext &ctx) const
{
    if (!ctx.source || dataField.isEmpty())
        return QImage();
    const QVariant v = ctx.source->value(dataField);
    if (v.isNull())
        return QImage();
    // Bytes that are no picture give a null image, which hasContent reports as nothing to print.
    // The bytes are decoded on each call.
    return QImage::fromData(v.toByteArray());
}

QString Barcode::data(const PrintContext &ctx) const
{
    if (dataField.isEmpty())
        return caption;
    return ctx.source ? ctx.source->value(dataField).toString() : QString();
}

// Encodes the data to measure it, so it raises the same errors as drawing. An EAN-13 at
// moduleWidth 2 is 95 * 2 = 190 wide.
double Barcode::codeWidth(const QString &d) const
{
    if (d.isEmpty())
        return 0;
    if (symbology == BarcodeKind::QRCode)
        return height;
    return encodeLinear(symbology, d, wideRatio, checkDigit).modules() * moduleWidth;
}

void Barcode::draw(const PrintContext &ctx, const QRectF &box, std::vector<Primitive> &out) const
{
    const QString d = data(ctx);
    if (d.isEmpty())
        return;
    Primitive p;
    p.kind = Primitive::FillRects;
    p.color = Qt::black;
    if (symbology == BarcodeKind::QRCode) {
        const QrMatrix m = encodeQr(d);
        // The symbol fills the shorter side of the box from its top-left corner; moduleWidth plays
        // no part.
        const double side = std::min(box.width(), box.height());
        const double mod = side / m.size;
        for (int y = 0; y < m.size; ++y) {
            int x = 0;
            while (x < m.size) {
                if (!m.at(x, y)) {
                    ++x;
                    continue;
                }
                // Neighbouring dark modules in a row become one rectangle, which means fewer
                // shapes and no seams between them.
                const int start = x;
                while (x < m.size && m.at(x, y))
                    ++x;
                p.rects << QRectF(box.left() + start * mod, box.top() + y * mod, (x - start) * mod, mod);
            }
        }
        out.push_back(std::move(p));
        return;
    }
    const LinearCode code = encodeLinear(symbology, d, wideRatio, checkDigit);
    const double textH = showText ? lineHeight(textFont) : 0;
    // The text line takes its height from the bars, which keep at least one unit in a low box.
    const double barH = std::max(1.0, box.height() - textH);
    double x = box.left();
    for (size_t i = 0; i < code.widths.size(); ++i) {
        const double w = code.widths[i] * moduleWidth;
        // Widths alternate from a bar, so even indexes are bars and odd ones only advance x.
        if (i % 2 == 0)
            p.rects << QRectF(x, box.top(), w, barH);
        x += w;
    }
    out.push_back(std::move(p));
    if (showText) {
        TextStyle st;
        st.font = textFont;
        st.alignment = Alignment::Center;
        // After the loop x is the right end of the code, so the text is centred under the bars and
        // not in the box.
        layoutText(out, QRectF(box.left(), box.top() + barH, x - box.left(), textH), code.text, st);
    }
}

void Draw::draw(const PrintContext &, const QRectF &box, std::vector<Primitive> &out) const
{
    Primitive p;
    p.penWidth = penWidth;
    p.color = penColor;
    switch (shape) {
    case Line:
        p.kind = Primitive::Line;
        p.rect = QRectF(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
        break;
    case VerticalLine:
        p.kind = Primitive::Line;
        p.rect = QRectF(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
        break;
    case Rectangle:
    case Ellipse: {
        p.kind = shape == Rectangle ? Primitive::Rect : Primitive::Ellipse;
        // The outline is centred on the rectangle's edge, so it moves in by half the pen to stay
        // inside the box: a pen of 2 insets each side by 1.
        const double h = penWidth / 2;
        p.rect = box.adjusted(h, h, -h, -h);
        p.fill = fill;
        break;
    }
    }
    out.push_back(std::move(p));
}

} // namespace vxreport
