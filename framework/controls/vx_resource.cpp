/*
 * Draws the calendar and alert icons with QPainter, so no image files are needed. The two Get
 * functions draw their icon anew at each call, store it in one shared image and return a reference
 * to that, while the vxresource functions return independent images.
 */
#include "vx_resource.h"

#include "vx_trataerros.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage &shared()
{
    static QImage image;
    return image;
}

} // namespace

namespace vxresource {

QImage calendario()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before drawing.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(0xC0, 0x30, 0x30));
    p.setPen(QColor(0x50, 0x50, 0x50));
    // Rows 8, 10 and 12 with columns 3, 6, 9 and 12 give twelve dots for the days.
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            p.drawPoint(x, y);
    return img;
}

QImage alerta(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(size / 2.0, 1);
    triangle.lineTo(size - 1, size - 1);
    triangle.lineTo(1, size - 1);
    triangle.closeSubpath();
    p.fillPath(triangle, QColor(0xF0, 0xC0, 0x20));
    // The pen grows with the icon: size 24 gives 24 / 10 = 2 pixels, and sizes below 20 stay at 1.
    p.setPen(QPen(Qt::black, std::max(1, size / 10)));
    p.drawLine(QPointF(size / 2.0, size * 0.35), QPointF(size / 2.0, size * 0.7));
    p.drawPoint(QPointF(size / 2.0, size * 0.85));
    return img;
}

} // namespace vxresource

const QImage &GetImgCalendario()
{
    TraceExec(QStringLiteral("GetImgCalendario"), QStringLiteral("RESOURCE"));
    shared() = vxresource::calendario();
    return shared();
}

const QImage &GetImgAlerta24()
{
    TraceExec(QStringLiteral("GetImgAlerta24"), QStringLiteral("RESOURCE"));
    shared() = vxresource::alerta(24);
    return shared();
}
