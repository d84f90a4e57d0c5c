#include "vx_graphics.h"

#include "vx_graphics_p.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QVarLengthArray>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <utility>

using vxgraphics::roundHalfEven;

namespace {

// Rounded distance from the origin for the radial kinds, whose pattern never
// reaches beyond 180 pixels on either axis.
class DistanceTable
{
  public:
    DistanceTable()
    {
        for (int a = 0; a <= 180; ++a)
            for (int b = 0; b <= 180; ++b)
                m_d[a][b] = quint8(std::lround(std::sqrt(double(a * a + b * b))));
    }
    int operator()(int a, int b) const { return m_d[a][b]; }

  private:
    quint8 m_d[181][181];
};

const DistanceTable &distance()
{
    static const DistanceTable table;
    return table;
}

// Distance from the middle of a 362-pixel side: 180..0 on the first half,
// 0..180 on the second.
inline int fromMiddle(int v)
{
    return v <= 180 ? 180 - v : v - 181;
}

// Size of the pattern bitmap of each kind; the two kinds that follow the
// control take its size, 200 on a side that is not positive.
QSize patternSize(TVXGradientType kind, QSize control)
{
    switch (kind) {
    case gtRadialC:
        return {362, 362};
    case gtRadialT:
    case gtRadialB:
        return {362, 181};
    case gtRadialL:
    case gtRadialR:
        return {181, 362};
    case gtRadialTL:
    case gtRadialTR:
    case gtRadialBL:
    case gtRadialBR:
        return {181, 181};
    case gtLinearH:
        return {256, 1};
    case gtLinearV:
        return {1, 256};
    case gtReflectedH:
        return {1, 512};
    case gtReflectedV:
        return {512, 1};
    case gtDiagonalLF:
    case gtDiagonalLB:
        return {128, 129};
    case gtArrowL:
    case gtArrowR:
        return {129, 256};
    case gtArrowU:
    case gtArrowD:
        return {256, 129};
    case gtFlat:
        return {10, 10};
    case gtChamuscado:
    case gtXadrez:
        return {control.width() > 0 ? control.width() : 200, control.height() > 0 ? control.height() : 200};
    default: // gtDiagonalRF, gtDiagonalRB, gtDiamond, gtButterfly, gtLight
        return kind == gtLight ? QSize(1, 256) : QSize(256, 256);
    }
}

using Index = QVarLengthArray<int, 512>;

// Source pixel that a nearest-neighbour stretch of `source` pixels over
// `target` pixels shows at each target pixel (sampled at pixel centres).
Index stretchIndex(int target, int source)
{
    Index idx(target);
    for (int t = 0; t < target; ++t)
        idx[t] = int((qint64(2 * t + 1) * source) / (2 * qint64(target)));
    return idx;
}

template <typename Entry>
void fill(QImage &img, const Index &xs, const Index &ys, const TVXPalette &pal, Entry entry)
{
    const int w = img.width();
    for (int ty = 0; ty < img.height(); ++ty) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(ty));
        const int y = ys[ty];
        for (int tx = 0; tx < w; ++tx)
            line[tx] = pal[entry(xs[tx], y)];
    }
}

// Fills img with the kind's pattern as it looks stretched to img's size. Only
// the pattern pixels the stretch shows are computed, which gives the same
// picture as building the whole pattern bitmap first, at a fraction of the cost.
void renderPattern(QImage &img, TVXGradientType kind, const TVXPalette &pal, QSize control)
{
    const QSize src = patternSize(kind, control);
    const Index xs = stretchIndex(img.width(), src.width());
    const Index ys = stretchIndex(img.height(), src.height());
    const DistanceTable &d = distance();

    switch (kind) {
    case gtRadialC:
        return fill(img, xs, ys, pal, [&](int x, int y) { return d(fromMiddle(x), fromMiddle(y)); });
    case gtRadialT:
        return fill(img, xs, ys, pal, [&](int x, int y) { return d(fromMiddle(x), y); });
    case gtRadialB:
        return fill(img, xs, ys, pal, [&](int x, int y) { return d(fromMiddle(x), 180 - y); });
    case gtRadialL:
        return fill(img, xs, ys, pal, [&](int x, int y) { return d(x, fromMiddle(y)); });
    case gtRadialR:
        return fill(img, xs, ys, pal, [&](int x, int y) { return d(180 - x, fromMiddle(y)); });
    case gtRadialTL:
        return fill(img, xs, ys, pal, [&](int x, int y) { return d(x, y); });
    case gtRadialTR:
        return fill(img, xs, ys, pal, [&](int x, int y) { return d(180 - x, y); });
    case gtRadialBL:
        return fill(img, xs, ys, pal, [&](int x, int y) { return d(x, 180 - y); });
    case gtRadialBR:
        return fill(img, xs, ys, pal, [&](int x, int y) { return d(180 - x, 180 - y); });
    case gtLinearH:
        return fill(img, xs, ys, pal, [](int x, int) { return x; });
    case gtLinearV:
        return fill(img, xs, ys, pal, [](int, int y) { return y; });
    case gtReflectedH:
        return fill(img, xs, ys, pal, [](int, int y) { return y <= 255 ? 255 - y : y - 256; });
    case gtReflectedV:
        return fill(img, xs, ys, pal, [](int x, int) { return x <= 255 ? 255 - x : x - 256; });
    case gtDiagonalLF:
        return fill(img, xs, ys, pal, [](int x, int y) { return x + y; });
    case gtDiagonalLB:
        return fill(img, xs, ys, pal, [](int x, int y) { return y - x + 127; });
    case gtDiagonalRF:
        return fill(img, xs, ys, pal, [](int x, int y) { return std::abs(x + y - 255); });
    case gtDiagonalRB:
        return fill(img, xs, ys, pal, [](int x, int y) { return std::abs(x - y); });
    case gtArrowL:
        return fill(img, xs, ys, pal, [](int x, int y) { return y <= 127 ? 255 - x - y : y - x; });
    case gtArrowR:
        return fill(img, xs, ys, pal, [](int x, int y) { return y <= 127 ? x - y + 127 : x + y - 128; });
    case gtArrowU:
        return fill(img, xs, ys, pal, [](int x, int y) { return x <= 127 ? 255 - x - y : x - y; });
    case gtArrowD:
        return fill(img, xs, ys, pal, [](int x, int y) { return x <= 127 ? y - x + 127 : x + y - 128; });
    case gtDiamond:
        return fill(img, xs, ys, pal, [](int x, int y) {
            if (y <= 127)
                return x <= 127 ? 255 - x - y : x - y;
            return x <= 127 ? y - x : x + y - 255;
        });
    case gtButterfly:
        return fill(img, xs, ys, pal, [](int x, int y) {
            if (y <= 127)
                return x <= 127 ? x - y + 128 : 383 - x - y;
            return x <= 127 ? x + y - 128 : y - x + 128;
        });
    case gtLight:
        return fill(img, xs, ys, pal, [](int, int y) {
            if (y <= 127)
                return y;
            return y == 128 ? 255 : 254 - (y - 129) / 2;
        });
    case gtChamuscado: {
        // Fresh noise on every drawing, seeded from the clock.
        std::minstd_rand rng(quint32(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::uniform_int_distribution<int> entry(0, 254);
        return fill(img, xs, ys, pal, [&](int, int) { return entry(rng); });
    }
    case gtXadrez:
        return fill(img, xs, ys, pal, [](int x, int y) { return (x / 10 + y / 10) % 2 == 0 ? 80 : 160; });
    case gtFlat:
    default:
        return fill(img, xs, ys, pal, [](int, int) { return 50; });
    }
}

// One-pixel frame of a rectangle with rounded corners (corner ellipse of
// 2 x radius), drawn straight into the image so that the four corners are
// exact mirrors of each other.
void drawRoundFrame(QImage &img, const QRect &r, int radius, QRgb colour)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    radius = std::max(0, std::min({radius, (r.width() - 1) / 2, (r.height() - 1) / 2}));
    auto plot = [&](int x, int y) {
        if (img.rect().contains(x, y))
            img.setPixel(x, y, colour);
    };
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    // Quarter circle by the midpoint method, mirrored into the four corners.
    auto corners = [&](int dx, int dy) {
        plot(x1 + radius - dx, y1 + radius - dy);
        plot(x2 - radius + dx, y1 + radius - dy);
        plot(x1 + radius - dx, y2 - radius + dy);
        plot(x2 - radius + dx, y2 - radius + dy);
    };
    for (int x = 0, y = radius, d = 1 - radius; x <= y; ++x) {
        corners(x, y);
        corners(y, x);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
    }
    for (int x = x1 + radius; x <= x2 - radius; ++x) {
        plot(x, y1);
        plot(x, y2);
    }
    for (int y = y1 + radius; y <= y2 - radius; ++y) {
        plot(x1, y);
        plot(x2, y);
    }
}

// Paints the four corners outside a rounded frame: each column of an 11 x 11
// corner square, walked from the outer edge towards the middle, takes the
// background colour until it meets the frame colour.
void clearCorners(QImage &img, QRgb frame, QRgb background)
{
    const int w = img.width(), h = img.height();
    const int side = std::min({11, w, h});
    auto walk = [&](int x, bool fromTop) {
        for (int i = 0; i < side; ++i) {
            const int y = fromTop ? i : h - 1 - i;
            if (img.pixel(x, y) == frame)
                break;
            img.setPixel(x, y, background);
        }
    };
    for (int i = 0; i < side; ++i) {
        for (const bool fromTop : {true, false}) {
            walk(i, fromTop);
            walk(w - 1 - i, fromTop);
        }
    }
}

// Mean of the three channels, rounded.
int grayLevel(QRgb p)
{
    return roundHalfEven(qRed(p) + qGreen(p) + qBlue(p), 3);
}

} // namespace

TVXArtistic::TVXArtistic(QWidget *control) : TVXLook(gtRadialC, 0), m_control(control) {}

TVXPalette TVXArtistic::BuildPalette(const QColor &startColor, const QColor &endColor) const
{
    QColor a = startColor, b = endColor;
    if (m_gradientInverse)
        std::swap(a, b);
    int start[3] = {a.red(), a.green(), a.blue()};
    int end[3] = {b.red(), b.green(), b.blue()};
    for (int c = 0; c < 3; ++c) {
        const int moved = roundHalfEven(qint64(end[c] - start[c]) * m_gradientShift, 100);
        if (m_gradientShift > 0)
            start[c] += moved;
        else if (m_gradientShift < 0)
            end[c] += moved;
    }

    // Integer divisions here truncate towards zero, as the look was designed.
    const int m = roundHalfEven(255 * qint64(m_gradientRotation), 100);
    auto channel = [&](int c, int i) {
        const int s = start[c], e = end[c], d = e - s;
        if (m == 0)
            return s + d * i / 255;
        if (m > 0) {
            const int n = 255 - m;
            return i < n ? s + d * i / n : s + d * (255 - i) / m;
        }
        const int n = -m;
        return i <= n ? e - d * i / n : e - d * (255 - i) / (255 - n);
    };

    TVXPalette pal;
    for (int i = 0; i < 256; ++i)
        pal[i] = qRgb(std::clamp(channel(0, i), 0, 255), std::clamp(channel(1, i), 0, 255),
                      std::clamp(channel(2, i), 0, 255));
    return pal;
}

QSize TVXArtistic::controlSize() const
{
    return m_control ? m_control->size() : QSize(0, 0);
}

void TVXArtistic::DrawGradientRect(QPainter &canvas, const QRect &rect, const QColor &start,
                                   const QColor &end) const
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return; // a frame wider than the control leaves no room for what lies inside
    QImage img(rect.size(), QImage::Format_RGB32);
    renderPattern(img, m_gradientType, BuildPalette(start, end), controlSize());
    canvas.drawImage(rect.topLeft(), img);
}

TVXColors TVXArtistic::colorsOfState(int state) const
{
    switch (state) {
    case psFocused:
        return m_focus;
    case psHot:
    case psHotNoRing:
        return m_hot;
    case psPressed: {
        TVXColors c = m_hot;
        std::swap(c.GradientColorStart, c.GradientColorEnd);
        std::swap(c.BorderColorStart, c.BorderColorEnd);
        std::swap(c.SelColorStart, c.SelColorEnd);
        return c;
    }
    case psDisabled:
        return m_disable;
    default:
        return m_normal;
    }
}

static bool hasRing(int state)
{
    return state == psFocused || state == psHot || state == psPressed;
}

void TVXArtistic::PaintState(QPainter &canvas, int state) const
{
    const TVXColors c = colorsOfState(state);
    QRect r(QPoint(0, 0), controlSize());
    DrawGradientRect(canvas, r, c.BorderColorStart, c.BorderColorEnd);
    r.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    if (hasRing(state)) {
        DrawGradientRect(canvas, r, c.SelColorStart, c.SelColorEnd);
        r.adjust(1, 1, -1, -1);
    }
    DrawGradientRect(canvas, r, c.GradientColorStart, c.GradientColorEnd);
}

void TVXArtistic::PaintRounded(QPainter &canvas, int state, const QColor &background) const
{
    const QSize size = controlSize();
    if (size.isEmpty())
        return;
    const TVXColors c = colorsOfState(state);

    // Drawn off screen first: the corners are cleared by reading back pixels.
    QImage img(size, QImage::Format_RGB32);
    {
        QPainter p(&img);
        DrawGradientRect(p, img.rect(), c.GradientColorStart, c.GradientColorEnd);
    }
    // Corner ellipses of 10 x 10 for the frame and 8 x 8 for the ring inside it.
    drawRoundFrame(img, img.rect(), 5, c.BorderColorEnd.rgb());
    if (hasRing(state))
        drawRoundFrame(img, img.rect().adjusted(1, 1, -1, -1), 4, c.SelColorStart.rgb());
    clearCorners(img, c.BorderColorEnd.rgb(), background.rgb());
    canvas.drawImage(0, 0, img);
}

void TVXArtistic::AssignColors(const TVXColors &normal, const TVXColors &hot, const TVXColors &focus,
                               const TVXColors &disabled)
{
    m_normal = normal;
    m_hot = hot;
    m_focus = focus;
    m_disable = disabled;
}

void DrawTextAligned(QPainter &canvas, const QRect &rect, TVXHorzAlign horz, TVXVertAlign vert, int margin,
                     const QString &text)
{
    const QRect r = rect.adjusted(margin, margin, -margin, -margin);
    if (r.width() <= 0 || r.height() <= 0)
        return; // nothing would show through the clip
    const QFontMetrics fm(canvas.font());
    const int th = fm.height(); // the height of "Wg": the font's full line height
    const int tw = fm.horizontalAdvance(text);
    // Right and bottom edges lie just outside the rectangle.
    const int right = r.x() + r.width(), bottom = r.y() + r.height();

    int y = r.y();
    if (vert == vaCenter)
        y = r.y() + roundHalfEven(r.height() - th, 2);
    else if (vert == vaBottom)
        y = bottom - th - 1;

    int x = r.x() + margin;
    if (horz == haCenter)
        x = r.x() + roundHalfEven(r.width() - tw, 2);
    else if (horz == haRight)
        x = right - tw - 1;

    canvas.save();
    canvas.setClipRect(r, Qt::IntersectClip);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawText(QPoint(x, y + fm.ascent()), text);
    canvas.restore();
}

QColor GrayColor(const QColor &color)
{
    const int g = grayLevel(color.rgb());
    return QColor(g, g, g);
}

void ApplyImageMask(TVXImageMask mask, QImage &bitmap)
{
    if (bitmap.isNull() || mask == TVXImageMask())
        return;
    if (bitmap.format() == QImage::Format_Indexed8 || bitmap.format() == QImage::Format_Mono ||
        bitmap.format() == QImage::Format_MonoLSB)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = bitmap.pixel(0, 0);
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            QRgb p = bitmap.pixel(x, y);
            if (mask.testFlag(imAqua) && (x + y) % 2 == 0)
                p = transparent;
            if (mask.testFlag(ImDrawCut) && (x == y || x == y + 1))
                p = transparent;
            if (mask.testFlag(imGrayScale)) {
                const int g = grayLevel(p);
                p = qRgba(g, g, g, qAlpha(p));
            }
            bitmap.setPixel(x, y, p);
        }
    }
}
