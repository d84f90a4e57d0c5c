/*
 * Paints into images with TVXArtistic and the free drawing helpers, then reads the pixels back. A
 * gradient is a palette built between two colours plus a pattern that picks an entry for each
 * pixel, so painting from black to white lets a test read the entry number as a grey level. The
 * state tests give frame, ring and body colours of their own, which tells the regions apart by
 * colour alone. Most images start out magenta or white, so that missed or stray painting can be
 * told from the result.
 */
#include "vx_graphics.h"
#include "testutil.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// The hash stays in the text, so expectations read like "#FF8040". Alpha is left out.
std::string hex(const QColor &c)
{
    return c.name().toUpper().toStdString();
}
// For values from QImage::pixel; going through QColor drops the alpha byte.
std::string hex(QRgb c)
{
    return hex(QColor(c));
}

// A painter whose palette from black to white makes every pixel's grey level
// its palette entry.
QImage drawGradient(TVXArtistic &a, QSize size, QColor start = Qt::black, QColor end = Qt::white)
{
    QImage img(size, QImage::Format_RGB32);
    // Magenta is not a grey, so in a black to white gradient a pixel left unpainted fails the
    // check for equal channels.
    img.fill(Qt::magenta);
    QPainter p(&img);
    // The rectangle is the whole image, so the image size decides how far the pattern is
    // stretched.
    a.DrawGradientRect(p, img.rect(), start, end);
    return img;
}

TEST(Palette, PlainInverseShiftAndRotation)
{
    struct Case
    {
        const char *what;
        bool inverse;
        int shift, rotation;
        QColor start, end;
        // Pairs of palette index and expected colour, listing just the entries that tell the case
        // apart from the others.
        std::vector<std::pair<int, const char *>> entries;
    };
    const QColor black(0, 0, 0), white(255, 255, 255);
    // An unshifted, unrotated entry i is start + (end - start) x i / 255 per channel. For 000000
    // to FF8040, entry 128 has red 128, green 128 x 128 / 255 = 64 and blue 64 x 128 / 255 = 32,
    // which is 804020. At entry 1 green and blue are still below one and truncate to 0.
    const std::vector<Case> cases = {
        {"plain, per channel",
         false,
         0,
         0,
         QColor(Qt::black),
         QColor(0xFF8040),
         {{0, "#000000"}, {1, "#010000"}, {128, "#804020"}, {255, "#FF8040"}}},
        // A falling channel truncates towards zero: 200 - 100 * 1 / 255 stays 200.
        {"falling, truncated",
         false,
         0,
         0,
         QColor(0xC8C8C8),
         QColor(0x646464),
         {{0, "#C8C8C8"}, {1, "#C8C8C8"}, {3, "#C7C7C7"}, {255, "#646464"}}},
        {"inverse", true, 0, 0, QColor(Qt::black), QColor(0xFF8040), {{0, "#FF8040"}, {255, "#000000"}}},
        {"shift 100: all end",
         false,
         100,
         0,
         QColor(0x102030),
         QColor(0xF0E0D0),
         {{0, "#F0E0D0"}, {128, "#F0E0D0"}, {255, "#F0E0D0"}}},
        {"shift -100: all start",
         false,
         -100,
         0,
         QColor(0x102030),
         QColor(0xF0E0D0),
         {{0, "#102030"}, {255, "#102030"}}},
        // 255 x 50 / 100 = 127.5 rounds to the even 128.
        {"shift 50 moves the start", false, 50, 0, black, white, {{0, "#808080"}, {255, "#FFFFFF"}}},
        {"shift -50 moves the end", false, -50, 0, black, white, {{0, "#000000"}, {255, "#7F7F7F"}}},
        {"rotation 100 reverses",
         false,
         0,
         100,
         QColor(0x102030),
         QColor(0xF0E0D0),
         {{0, "#F0E0D0"}, {255, "#102030"}}},
        {"rotation -100 reverses",
         false,
         0,
         -100,
         QColor(0x102030),
         QColor(0xF0E0D0),
         {{0, "#F0E0D0"}, {255, "#102030"}}},
        // m = 128: climbs to the end at entry 127 and falls back to the start.
        {"rotation 50",
         false,
         0,
         50,
         black,
         white,
         {{0, "#000000"}, {126, "#FCFCFC"}, {127, "#FFFFFF"}, {191, "#7F7F7F"}, {255, "#000000"}}},
        // m = -128: falls to the start at entry 128 and climbs back to the end.
        {"rotation -50",
         false,
         0,
         -50,
         black,
         white,
         {{0, "#FFFFFF"}, {128, "#000000"}, {129, "#030303"}, {255, "#FFFFFF"}}},
        // 255 x 30 / 100 = 76.5 rounds to the even 76, so the peak is entry 179.
        {"rotation 30 rounds half to even",
         false,
         0,
         30,
         black,
         white,
         {{178, "#FDFDFD"}, {179, "#FFFFFF"}, {180, "#FBFBFB"}}},
    };
    for (const Case &c : cases) {
        // A new object for each case, so that inverse, shift and rotation do not carry over into
        // the next one.
        TVXArtistic a;
        a.setGradientInverse(c.inverse);
        a.setGradientShift(c.shift);
        a.setGradientRotation(c.rotation);
        const TVXPalette pal = a.BuildPalette(c.start, c.end);
        for (const auto &[i, expected] : c.entries)
            EXPECT_EQ(hex(pal[i]), expected) << c.what << ", entry " << i;
    }
}

// Grey levels at seven points of each kind drawn 64 x 64 from black to white:
// the four corners, the middle of the top edge, the middle of the left edge and
// the centre. They are the pattern's values at the same points of its own
// bitmap; the stretch may move a probe by a few pattern pixels.
TEST(Gradient, EachKindAtCornersEdgesAndCentre)
{
    struct Probe
    {
        TVXGradientType kind;
        // Parallel to the arrays at and names below: index i is the same point in all three.
        std::array<int, 7> grey;
    };
    // clang-format off
    const Probe probes[] = {
        {gtRadialC, {255, 255, 255, 255, 180, 180, 0}},
        {gtRadialT, {180, 180, 255, 255, 0, 201, 90}},
        {gtRadialB, {255, 255, 180, 180, 180, 201, 90}},
        {gtRadialL, {180, 255, 180, 255, 201, 0, 90}},
        {gtRadialR, {255, 180, 255, 180, 201, 180, 90}},
        {gtRadialTL, {0, 180, 180, 255, 90, 90, 127}},
        {gtRadialTR, {180, 0, 255, 180, 90, 201, 127}},
        {gtRadialBL, {180, 255, 0, 180, 201, 90, 127}},
        {gtRadialBR, {255, 180, 180, 0, 201, 201, 127}},
        {gtLinearH, {0, 255, 0, 255, 128, 0, 128}},
        {gtLinearV, {0, 0, 255, 255, 0, 128, 128}},
        {gtReflectedH, {255, 255, 255, 255, 255, 0, 0}},
        {gtReflectedV, {255, 255, 255, 255, 0, 255, 0}},
        {gtDiagonalLF, {0, 127, 128, 255, 64, 64, 128}},
        {gtDiagonalLB, {127, 0, 255, 128, 63, 191, 127}},
        {gtDiagonalRF, {255, 0, 0, 255, 127, 127, 1}},
        {gtDiagonalRB, {0, 255, 255, 0, 128, 128, 0}},
        {gtArrowL, {255, 127, 255, 127, 191, 128, 64}},
        {gtArrowR, {127, 255, 127, 255, 191, 0, 64}},
        {gtArrowU, {255, 255, 127, 127, 128, 191, 64}},
        {gtArrowD, {127, 127, 255, 255, 0, 191, 64}},
        {gtDiamond, {255, 255, 255, 255, 128, 128, 1}},
        {gtButterfly, {128, 128, 127, 128, 255, 0, 128}},
        {gtLight, {0, 0, 191, 191, 0, 255, 255}},
        {gtFlat, {50, 50, 50, 50, 50, 50, 50}},
    };
    // clang-format on
    const QPoint at[7] = {{0, 0}, {63, 0}, {0, 63}, {63, 63}, {32, 0}, {0, 32}, {32, 32}};
    // Used in failure messages only, and must keep the order of the points above.
    const char *names[7] = {"top left",   "top right",   "bottom left", "bottom right",
                            "top middle", "left middle", "centre"};
    // With an even size there is no exact middle pixel; 32 is the right or lower of the two middle
    // ones.
    for (const Probe &p : probes) {
        TVXArtistic a;
        a.setGradientType(p.kind);
        const QImage img = drawGradient(a, {64, 64});
        for (int i = 0; i < 7; ++i) {
            const QRgb px = img.pixel(at[i]);
            EXPECT_TRUE(qRed(px) == qGreen(px) && qGreen(px) == qBlue(px)) << int(p.kind);
            // On a straight ramp over 64 pixels, one pixel is about 255 / 63 = 4 levels. A
            // tolerance of 6 therefore forgives a probe that is one pixel off, but not one that is
            // two off.
            EXPECT_NEAR(qRed(px), p.grey[i], 6) << "kind " << int(p.kind) << ", " << names[i];
        }
    }
}

TEST(Gradient, RadialKindsAtTheirOwnSizeAreExact)
{
    TVXArtistic a;
    a.setGradientType(gtRadialC);
    // At this size the pattern is not stretched, so values can be compared exactly. 362 is even,
    // which puts the centre between pixels 180 and 181, and both must be the start colour.
    const QImage c = drawGradient(a, {362, 362}, Qt::white, Qt::black);
    // White at the centre; black (entry 255) only in the four corner pixels.
    EXPECT_EQ(hex(c.pixel(180, 180)), "#FFFFFF");
    EXPECT_EQ(hex(c.pixel(181, 181)), "#FFFFFF");
    // Counting over the whole image shows that the last entry is reached at four pixels and
    // nowhere else; the corner checks after it show where two of them are.
    int black = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            black += c.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_EQ(black, 4);
    EXPECT_EQ(hex(c.pixel(0, 0)), "#000000");
    EXPECT_EQ(hex(c.pixel(361, 361)), "#000000");

    const struct
    {
        TVXGradientType kind;
        // The pixel where the gradient begins, in an image of 181 x 181.
        QPoint start;
    } corners[] = {
        {gtRadialTL, {0, 0}}, {gtRadialTR, {180, 0}}, {gtRadialBL, {0, 180}}, {gtRadialBR, {180, 180}}};
    for (const auto &k : corners) {
        a.setGradientType(k.kind);
        // The three channels differ in both colours, so exchanged channels would be noticed, which
        // a grey gradient cannot show.
        const QImage img = drawGradient(a, {181, 181}, QColor(0x204060), QColor(0xE0C0A0));
        EXPECT_EQ(hex(img.pixel(k.start)), "#204060") << int(k.kind);
        // The end colour is expected at the opposite corner, mirrored on both axes: a start at
        // (180, 0) puts the end at (0, 180).
        EXPECT_EQ(hex(img.pixel(180 - k.start.x(), 180 - k.start.y())), "#E0C0A0") << int(k.kind);
    }
}

TEST(Gradient, FlatIsEntryFiftyEverywhere)
{
    TVXArtistic a;
    a.setGradientType(gtFlat);
    // Per channel start + (end - start) x 50 / 255: 0x10 + 43, 0x20 + 37, 0x30 + 31.
    const QImage img = drawGradient(a, {33, 17}, QColor(0x102030), QColor(0xF0E0D0));
    // ASSERT stops at the first wrong pixel; otherwise a wrong fill would report 561 of them.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_EQ(hex(img.pixel(x, y)), "#3B454F") << x << "," << y;
}

TEST(Gradient, CheckerAndNoiseFollowTheControl)
{
    // The checker and the noise are drawn for an object that has a control, and the image takes
    // that control's size.
    QWidget control;
    control.resize(60, 30);
    TVXArtistic a(&control);

    a.setGradientType(gtXadrez);
    const QImage board = drawGradient(a, control.size());
    // The squares are 10 pixels wide. (9, 9) is still in the first one, (10, 0) and (0, 10) are in
    // its neighbours, and (10, 10) is diagonal to it and has its colour again. (59, 29) is column
    // 5, row 2: an odd sum, so the second colour.
    for (const auto &[pt, grey] : std::vector<std::pair<QPoint, int>>{
             {{0, 0}, 80}, {{9, 9}, 80}, {{10, 0}, 160}, {{0, 10}, 160}, {{10, 10}, 80}, {{59, 29}, 160}})
        EXPECT_EQ(qRed(board.pixel(pt)), grey) << pt.x() << "," << pt.y();

    a.setGradientType(gtChamuscado);
    const QImage noise = drawGradient(a, control.size());
    // The noise is judged by how many different levels occur and not pixel by pixel. The limit of
    // 100 is far below the 255 levels that can occur, so chance should not fail the test.
    std::set<int> levels;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            levels.insert(qRed(noise.pixel(x, y)));
    EXPECT_GT(levels.size(), 100u); // 1800 draws over 255 entries
    EXPECT_EQ(levels.count(255), 0u) << "entry 255 is never drawn";
}

TEST(Gradient, EmptyOrInvertedRectangleDrawsNothing)
{
    TVXArtistic a;
    a.setGradientType(gtLinearH);
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    // Zero width with a real height: one empty side is enough to draw nothing.
    a.DrawGradientRect(p, QRect(5, 5, 0, 4), Qt::black, Qt::white);
    // The second point lies above and to the left of the first, so the width is 3 - 6 + 1 = -2.
    a.DrawGradientRect(p, QRect(QPoint(6, 6), QPoint(3, 3)), Qt::black, Qt::white);
    p.end();
    // The whole image is checked, so painting outside the given rectangles would be caught as
    // well.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(img.pixel(x, y), QColor(Qt::magenta).rgb());
}

// Flat painting makes each region one colour: start + (end - start) x 50 / 255.
struct StateFixture
{
    // Declared before the artistic object, which takes its address: members are built in this
    // order and destroyed in reverse, so the control outlives the object that points to it.
    QWidget control;
    TVXArtistic a{&control};

    StateFixture()
    {
        control.resize(40, 20);
        a.setGradientType(gtFlat);
        a.setBorderWidth(2);
        // Start and end are equal in each pair, so a region has one colour: red for the frame and
        // green for the ring. The body's blue value tells which of the four sets was used.
        auto set = [](TVXColors &c, QRgb body) {
            c = {QColor(body),     QColor(body),     QColor(0xFF0000),
                 QColor(0xFF0000), QColor(0x00FF00), QColor(0x00FF00)};
        };
        set(a.NormalColors(), 0x000010);
        set(a.FocusColors(), 0x000020);
        set(a.HotColors(), 0x000030);
        set(a.DisableColors(), 0x000040);
        // Hot body from black to white: pressed exchanges the pair.
        a.HotColors().GradientColorStart = QColor(Qt::black);
        a.HotColors().GradientColorEnd = QColor(0xFFFFFF);
    }

    // Each call paints one state on a new magenta image of the control's size. The rounded form
    // also gets white as the background for its corners.
    QImage paint(int state, bool rounded = false)
    {
        QImage img(control.size(), QImage::Format_RGB32);
        img.fill(Qt::magenta);
        QPainter p(&img);
        if (rounded)
            a.PaintRounded(p, state, QColor(0xFFFFFF));
        else
            a.PaintState(p, state);
        return img;
    }
};

TEST(PaintState, FrameRingAndBodyPerState)
{
    struct Case
    {
        int state;
        bool ring;
        const char *body;
    };
    // Flat painting uses entry 50, so the hot body from black to white is 50, or 32 in hex. When
    // pressed the pair is exchanged and gives 255 - 50 = 205, or CD. State 5 has the hot body
    // without the ring.
    const Case cases[] = {{0, false, "#000010"}, {1, true, "#000020"},  {2, true, "#323232"},
                          {3, true, "#CDCDCD"},  {4, false, "#000040"}, {5, false, "#323232"}};
    // One object paints the six states in turn, so painting must leave the colour sets as they
    // were: state 3 exchanges the hot pair, and state 5 still expects it in its first order.
    StateFixture f;
    for (const Case &c : cases) {
        const QImage img = f.paint(c.state);
        EXPECT_EQ(hex(img.pixel(0, 0)), "#FF0000") << c.state;
        EXPECT_EQ(hex(img.pixel(1, 10)), "#FF0000") << c.state;
        EXPECT_EQ(hex(img.pixel(39, 19)), "#FF0000") << c.state;
        // (2, 2) is the first pixel inside the frame of two pixels, and (37, 17) is its opposite.
        // Body colour at (3, 3) then shows that the ring is one pixel wide.
        EXPECT_EQ(hex(img.pixel(2, 2)), c.ring ? "#00FF00" : c.body) << c.state;
        EXPECT_EQ(hex(img.pixel(37, 17)), c.ring ? "#00FF00" : c.body) << c.state;
        EXPECT_EQ(hex(img.pixel(3, 3)), c.body) << c.state;
        EXPECT_EQ(hex(img.pixel(20, 10)), c.body) << c.state;
    }
}

TEST(PaintState, WithoutControlPaintsNothing)
{
    // No control means no size to paint to, and both paint calls must return without touching the
    // image.
    TVXArtistic a;
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    a.PaintState(p, 0);
    a.PaintRounded(p, 1, Qt::white);
    p.end();
    EXPECT_EQ(img.pixel(4, 4), QColor(Qt::magenta).rgb());
}

TEST(PaintRounded, CornersTakeTheBackground)
{
    StateFixture f;
    // One state without the ring and one with it.
    for (int state : {0, 2}) {
        const QImage img = f.paint(state, true);
        const bool ring = state == 2;
        const char *body = state == 0 ? "#000010" : "#323232";
        for (const QPoint &corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 19), QPoint(39, 19)}) {
            EXPECT_EQ(hex(img.pixel(corner)), "#FFFFFF") << state;
            // One diagonal step towards the middle: corner (39, 0) gives (38, 1). The background
            // must reach this pixel too, so the curve cuts off more than the corner pixel itself.
            const QPoint inward(corner.x() ? 38 : 1, corner.y() ? 18 : 1);
            EXPECT_EQ(hex(img.pixel(inward)), "#FFFFFF") << state << " " << inward.x() << "," << inward.y();
        }
        // The frame runs straight along the edges between the corners.
        EXPECT_EQ(hex(img.pixel(20, 0)), "#FF0000");
        EXPECT_EQ(hex(img.pixel(20, 19)), "#FF0000");
        EXPECT_EQ(hex(img.pixel(0, 10)), "#FF0000");
        EXPECT_EQ(hex(img.pixel(39, 10)), "#FF0000");
        // The second row is already ring or body: the rounded frame is one pixel wide, although
        // the border width is set to 2.
        EXPECT_EQ(hex(img.pixel(20, 1)), ring ? "#00FF00" : body);
        EXPECT_EQ(hex(img.pixel(20, 10)), body);
        EXPECT_EQ(hex(img.pixel(4, 4)), body) << "inside the curve stays body";
        // Every pixel is background, frame, ring or body: nothing else leaks in.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                // Magenta is not among the allowed colours, so this also shows that no pixel was
                // left unpainted. Green is accepted only in the state that has a ring.
                const std::string c = hex(img.pixel(x, y));
                ASSERT_TRUE(c == "#FFFFFF" || c == "#FF0000" || c == body || (ring && c == "#00FF00"))
                    << x << "," << y << " " << c;
            }
    }
}

TEST(DrawText, PositionsFollowAlignmentAndMargin)
{
    // Both images use this font object and the positions come from its metrics, so the test holds
    // for whatever face Qt finds for the name.
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    const QFontMetrics fm(font);
    const QString text = QStringLiteral("Texto");
    const int tw = fm.horizontalAdvance(text), th = fm.height();
    const QRect r(10, 5, 120, 40);
    // lrint follows the rounding mode, by default half to even: 5 gives 2.5 and then 2, while 7
    // gives 3.5 and then 4. Plain integer division would give 3 for 7.
    auto halfEven = [](int v) { return int(std::lrint(v / 2.0)); }; // halves to the even neighbour
    struct Case
    {
        TVXHorzAlign h;
        TVXVertAlign v;
        int margin;
        QPoint origin; // top left of the text
    };
    // Right and bottom keep one pixel more than the margin. A text 40 wide with margin 3 would
    // start at 10 + 120 - 3 - 40 - 1 = 86.
    const Case cases[] = {
        // Left starts two margins in; top one margin down.
        {haLeft, vaTop, 2, {14, 7}},
        {haRight, vaBottom, 3, {10 + 120 - 3 - tw - 1, 5 + 40 - 3 - th - 1}},
        {haCenter, vaCenter, 0, {10 + halfEven(120 - tw), 5 + halfEven(40 - th)}},
    };
    for (const Case &c : cases) {
        QImage got(160, 60, QImage::Format_RGB32), want(160, 60, QImage::Format_RGB32);
        got.fill(Qt::white);
        want.fill(Qt::white);
        {
            // The inner blocks end each painter before the two images are compared.
            QPainter p(&got);
            p.setFont(font);
            p.setPen(Qt::black);
            DrawTextAligned(p, r, c.h, c.v, c.margin, text);
        }
        {
            QPainter p(&want);
            p.setFont(font);
            p.setPen(Qt::black);
            // drawText at a point takes the baseline, so the ascent is added to get there from the
            // top left corner.
            p.drawText(c.origin + QPoint(0, fm.ascent()), text);
        }
        EXPECT_EQ(got, want) << int(c.h) << "/" << int(c.v);
    }
}

TEST(DrawText, ClippedToTheShrunkRectangle)
{
    QImage img(100, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    p.setPen(Qt::black);
    // The rectangle covers x 10 to 39 and y 10 to 29. The margin of 2 shrinks it on each side to
    // 12 to 37 and 12 to 27, and the eight wide letters do not fit in that.
    DrawTextAligned(p, QRect(10, 10, 30, 20), haLeft, vaTop, 2, QStringLiteral("WWWWWWWW"));
    p.end();
    bool inside = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            // Any pixel that is not pure white counts, so the pale edges of smoothed letters must
            // stay inside as well.
            const bool ink = img.pixel(x, y) != qRgb(255, 255, 255);
            if (ink) {
                ASSERT_TRUE(x >= 12 && x < 38 && y >= 12 && y < 28) << x << "," << y;
            }
            inside = inside || ink;
        }
    // Without this, a clip that removed the whole text would pass the loop above.
    EXPECT_TRUE(inside);
}

TEST(GrayColor, MeanOfTheChannels)
{
    // A plain mean without weights for the eye: pure red and pure green both give 255 / 3 = 85, or
    // 55 in hex.
    EXPECT_EQ(hex(GrayColor(QColor(0xFF0000))), "#555555");
    EXPECT_EQ(hex(GrayColor(QColor(0x00FF00))), "#555555");
    EXPECT_EQ(hex(GrayColor(QColor(0x0102FF))), "#565656"); // 258 / 3 = 86
    EXPECT_EQ(hex(GrayColor(QColor(0x000001))), "#000000"); // 0.33 rounds down
    EXPECT_EQ(hex(GrayColor(QColor(0x000002))), "#010101"); // 0.67 rounds up
    EXPECT_EQ(hex(GrayColor(QColor(0xFF00FF))), "#AAAAAA");
}

TEST(ImageMask, AquaCutAndGrey)
{
    const QRgb key = qRgb(255, 0, 255), ink = qRgb(0, 0, 255);
    // A new image on each call, since ApplyImageMask changes the one it is given. The top left
    // pixel holds the transparent colour and the rest is ink.
    auto glyph = [&] {
        QImage g(4, 3, QImage::Format_RGB32);
        g.fill(ink);
        g.setPixel(0, 0, key);
        return g;
    };
    // Expected rows: 'k' transparent colour, 'i' ink.
    auto check = [&](const QImage &g, const char *rows, QRgb k, QRgb i, const char *what) {
        // A row is four letters and a space, so row y begins at y x 5: the pixel at x = 1, y = 2
        // is letter 11.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(g.pixel(x, y), rows[y * 5 + x] == 'k' ? k : i) << what << " " << x << "," << y;
    };
    QImage g = glyph();
    ApplyImageMask(imAqua, g);
    // Pixels where x + y is even become transparent, like the squares of one colour on a
    // chessboard.
    check(g, "kiki ikik kiki", key, ink, "aqua");

    g = glyph();
    ApplyImageMask(ImDrawCut, g);
    // Transparent where x - y is 0 or 1: a diagonal stripe two pixels wide that moves one pixel to
    // the right with each row.
    check(g, "kkii ikki iikk", key, ink, "cut");

    g = glyph();
    ApplyImageMask(imAqua | imGrayScale, g);
    // The grey step also changes the transparent colour: magenta becomes 510 / 3 = 170 and blue
    // 255 / 3 = 85. Code that needs the transparent colour after the mask must read it from the
    // image again.
    const QRgb greyKey = qRgb(170, 170, 170), greyInk = qRgb(85, 85, 85);
    check(g, "kiki ikik kiki", greyKey, greyInk, "aqua+grey");
    EXPECT_EQ(g.pixel(0, 0), greyKey) << "the corner still names the transparent colour";

    g = glyph();
    // An empty mask leaves the image as it was.
    ApplyImageMask(TVXImageMask(), g);
    EXPECT_EQ(g, glyph());
}

// Every kind on one sheet, with a row of button faces, for a person to look at:
// <build>/gradient_kinds.png.
TEST(Gradient, ContactSheet)
{
    const QSize cell(150, 60);
    const int cols = 7, label = 18, pad = 8;
    // The kinds are divided by the columns rounding up, and one row is added for the buttons: 27
    // kinds give (27 + 6) / 7 = 4, plus 1, so 5 rows.
    const int rows = (kGradientTypeCount + cols - 1) / cols + 1;
    QImage sheet(cols * (cell.width() + pad) + pad, rows * (cell.height() + label + pad) + pad,
                 QImage::Format_RGB32);
    sheet.fill(QColor(0xF0F0F0));
    QPainter p(&sheet);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    QWidget control;
    // State painting takes its size from the control, so the control is as large as one cell.
    control.resize(cell);
    TVXArtistic a(&control);
    // Indexed by the numeric value of the kind: the names must follow the order of the enum, and a
    // new kind needs its name here.
    const QString kinds[] = {
        "RadialC",    "RadialT",    "RadialB",    "RadialL", "RadialR",    "RadialTL",   "RadialTR",
        "RadialBL",   "RadialBR",   "LinearH",    "LinearV", "ReflectedH", "ReflectedV", "DiagonalLF",
        "DiagonalLB", "DiagonalRF", "DiagonalRB", "ArrowL",  "ArrowR",     "ArrowU",     "ArrowD",
        "Diamond",    "Butterfly",  "Light",      "Flat",    "Chamuscado", "Xadrez"};
    // Cells are counted row by row. Cell 8 is column 1, row 1, and starts at x = 8 + 158 = 166 and
    // y = 8 + 86 = 94.
    auto cellAt = [&](int i) {
        return QRect(pad + (i % cols) * (cell.width() + pad),
                     pad + (i / cols) * (cell.height() + label + pad), cell.width(), cell.height());
    };
    for (int k = 0; k < kGradientTypeCount; ++k) {
        a.setGradientType(TVXGradientType(k));
        const QRect r = cellAt(k);
        a.DrawGradientRect(p, r, QColor(0x1E3A8A), QColor(0xFDE68A));
        p.setPen(Qt::black);
        // bottom() is the last row inside the rectangle, so one more is the first row below the
        // cell.
        DrawTextAligned(p, QRect(r.left(), r.bottom() + 1, r.width(), label), haLeft, vaCenter, 0,
                        QString::number(k) + QStringLiteral(" gt") + kinds[k]);
    }
    // Button faces in scheme 0 with the light gradient: states 0 to 5, then rounded and hot.
    a.SetScheme(tcLaranja, nullptr);
    a.setGradientType(gtLight);
    a.setBorderWidth(1);
    for (int s = 0; s < cols; ++s) {
        // Painting begins at the painter's origin, so the origin is moved to the cell. Saving and
        // restoring keeps the moves from adding up from one button to the next.
        p.save();
        p.translate(cellAt((rows - 1) * cols + s).topLeft());
        if (s == 6)
            a.PaintRounded(p, psHot, QColor(0xF0F0F0));
        else
            a.PaintState(p, s);
        p.setPen(Qt::black);
        DrawTextAligned(p, QRect(QPoint(0, 0), cell), haCenter, vaCenter, 1,
                        s == 6 ? QStringLiteral("rounded, hot") : QStringLiteral("state %1").arg(s));
        p.restore();
    }
    p.end();
    const QString path = testutil::buildPath(QStringLiteral("gradient_kinds.png"));
    ASSERT_TRUE(sheet.save(path)) << path.toStdString();
    // Loading the file again shows that what was written can be decoded.
    EXPECT_FALSE(QImage(path).isNull());
}

} // namespace
