// The web-page export: every page a box of the paper's size, every primitive
// absolutely placed inside it in report units (CSS pixels are 96 per inch too).
#include "output.h"

#include <QBuffer>
#include <QFile>

namespace vxreport {

namespace {

// Fixed notation with a decimal point whatever the locale, as CSS requires: 12.5 gives 12.50px.
QString px(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("px");
}

// Position and size as inline CSS. Negative sizes become 0, since CSS discards a declaration with
// a negative width or height.
QString box(const QRectF &r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(px(r.left()), px(r.top()), px(std::max(0.0, r.width())), px(std::max(0.0, r.height())));
}

// Embeds the picture as base64 PNG, so the page needs no image files beside it.
QString dataUri(const QImage &img)
{
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString fontCss(const QFont &f)
{
    return QStringLiteral("font-family:'%1';font-size:%2pt;font-weight:%3;font-style:%4;")
        .arg(f.family(), QString::number(f.pointSizeF(), 'f', 1),
             f.bold() ? QStringLiteral("bold") : QStringLiteral("normal"),
             f.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
}

// Appends one primitive to html. Overlapping items stack in document order, so a later one covers
// an earlier one, as in painting.
void writePrimitive(QString &html, const Primitive &p)
{
    switch (p.kind) {
    case Primitive::Text: {
        // A line height equal to the box height centres a single line vertically. The strings go
        // through one arg call, so a %2 inside the report's text is not taken for a placeholder.
        const QString div = QStringLiteral("<div class=\"t\" style=\"%1%2color:%3;line-height:%4;\">%5</div>\n")
                                .arg(box(p.rect), fontCss(p.font), p.color.name(), px(p.rect.height()),
                                     p.text.toHtmlEscaped());
        if (p.transform.isIdentity()) {
            html += div;
            break;
        }
        // A turned text: its line box is placed in a layer carrying the turn.
        const QTransform &t = p.transform;
        // Qt's six values are passed in the order the CSS matrix expects. The origin is set to 0 0
        // because CSS otherwise transforms about the element's centre. div is joined after the arg
        // calls, so percent signs in its text stay as they are.
        html += QStringLiteral("<div style=\"left:0;top:0;transform-origin:0 0;"
                               "transform:matrix(%1,%2,%3,%4,%5,%6);\">\n")
                    .arg(t.m11())
                    .arg(t.m12())
                    .arg(t.m21())
                    .arg(t.m22())
                    .arg(t.dx())
                    .arg(t.dy()) +
                div + QStringLiteral("</div>\n");
        break;
    }
    case Primitive::Line: {
        const QRectF r = p.rect.normalized();
        const bool vertical = r.width() < r.height();
        // The stroke becomes a filled box centred on the line: a horizontal line at 50 with a pen
        // of 2 fills from 49 to 51.
        const QRectF b = vertical ? QRectF(r.left() - p.penWidth / 2, r.top(), p.penWidth, r.height())
                                  : QRectF(r.left(), r.top() - p.penWidth / 2, r.width(), p.penWidth);
        html += QStringLiteral("<div style=\"%1background:%2;\"></div>\n").arg(box(b), p.color.name());
        break;
    }
    case Primitive::Rect:
    case Primitive::Ellipse: {
        QString style = box(p.rect);
        if (p.fill.isValid())
            style += QStringLiteral("background:%1;").arg(p.fill.name());
        // border-box counts the border inside the given size, so a thick pen does not enlarge the
        // shape.
        if (p.penWidth > 0)
            style += QStringLiteral("border:%1 solid %2;box-sizing:border-box;")
                         .arg(px(p.penWidth), p.color.name());
        if (p.kind == Primitive::Ellipse)
            style += QStringLiteral("border-radius:50%;");
        html += QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
        break;
    }
    case Primitive::FillRects:
        for (const QRectF &r : p.rects)
            html += QStringLiteral("<div style=\"%1background:%2;\"></div>\n").arg(box(r), p.color.name());
        break;
    case Primitive::Image:
        html += QStringLiteral("<img style=\"%1\" src=\"%2\">\n").arg(box(p.rect), dataUri(p.image));
        break;
    }
}

} // namespace

void saveHtml(const PreparedReport &report, const QString &fileName)
{
    // Each page is a positioned parent, so its items' left and top count from that page's corner,
    // and whatever passes the paper's edge is cut off.
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                       "<style>body{background:#808080;margin:0}"
                       ".p{position:relative;background:#fff;margin:8px auto;overflow:hidden}"
                       ".p div,.p img{position:absolute}.t{white-space:pre;overflow:hidden}</style>\n"
                       "</head><body>\n")
            .arg(report.title.toHtmlEscaped());
    for (const Page &pg : report.pages) {
        html += QStringLiteral("<div class=\"p\" style=\"width:%1;height:%2\">\n")
                    .arg(px(pg.size.width()), px(pg.size.height()));
        for (const Primitive &p : pg.items)
            writePrimitive(html, p);
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    QFile f(fileName);
    // The document is complete in memory before the file is opened; a refused open or write
    // raises.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(html.toUtf8()) < 0)
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(fileName));
}

} // namespace vxreport
