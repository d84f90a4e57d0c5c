/*
 * Writes images as GIF into memory, reads them back with Qt's own GIF reader and compares the
 * pixels. Up to 256 colours the result must be identical; above that only closeness is asked,
 * because a GIF colour table holds no more than 256 entries.
 */
#include "platform/chart/gifimage.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QImage readBack(const QByteArray &bytes)
{
    QBuffer buffer;
    // QBuffer takes new data only while closed, so this comes before open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QImage image = reader.read();
    EXPECT_FALSE(image.isNull()) << reader.errorString().toStdString();
    // The source images are RGB32, and comparing QImages takes the format into account as well as
    // the pixels.
    return image.convertToFormat(QImage::Format_RGB32);
}

QByteArray gif(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(vxchart::writeGif(image, &buffer));
    return buffer.data();
}

} // namespace

// Images of up to 256 colours come back pixel for pixel, whatever their size:
// one pixel, two colours, and noise long enough to fill the code table many times.
TEST(GifImage, FewColoursComeBackExactly)
{
    // A fixed seed gives the same palettes and noise on every run, so a failure can be repeated.
    QRandomGenerator random(288);
    struct Case
    {
        const char *name;
        QSize size;
        int colours;
    };
    const Case cases[] = {
        {"one pixel", {1, 1}, 1},
        {"two colours", {37, 5}, 2},
        {"chart-like", {300, 200}, 12},
        {"noise", {500, 400}, 256},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The index goes into the blue channel, which keeps the entries distinct even when red and
        // green repeat.
        QList<QRgb> palette;
        for (int i = 0; i < c.colours; ++i)
            palette << qRgb(int(random.bounded(256)), int(random.bounded(256)), i);
        QImage image(c.size, QImage::Format_RGB32);
        // The case whose name starts with 'n' gets random pixels. The others get blocks 7 wide and
        // 3 high: with two colours, x=8 and y=4 give (1 + 1) % 2 = 0.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, palette[c.name[0] == 'n' ? int(random.bounded(c.colours))
                                                              : (x / 7 + y / 3) % c.colours]);
        const QImage back = readBack(gif(image));
        ASSERT_EQ(back.size(), image.size());
        EXPECT_EQ(back, image);
    }
}

// A gradient of thousands of colours is reduced to 256 and keeps its look.
TEST(GifImage, ManyColoursAreReducedNearTheOriginal)
{
    QImage image(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, y * 4, 255 - x));
    const QImage back = readBack(gif(image));
    ASSERT_EQ(back.size(), image.size());
    // At x=200 the source red is 200, and at x=20 the source blue is 255 - 20 = 235.
    EXPECT_LT(std::abs(qRed(back.pixel(200, 10)) - 200), 60);
    EXPECT_LT(std::abs(qBlue(back.pixel(20, 50)) - 235), 60);
}
