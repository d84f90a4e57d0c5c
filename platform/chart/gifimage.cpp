/*
 * Writes a QImage as a single-picture GIF89a. saveGif() opens the file and passes it to
 * writeGif(), which reduces the image to a palette of at most 256 colours, pads that to a power of
 * two, builds the whole file in memory and sends it to the device in one write. The pixel indexes
 * go through an LZW dictionary whose codes a bit writer packs into length-prefixed blocks. Palette
 * and codes must agree: a pixel's index is its own first code, so the code size follows the padded
 * palette.
 */
#include "gifimage.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace vxchart {

namespace {

// Codes of a variable width, least significant bit first, in sub-blocks of
// at most 255 bytes.
class GifCodeWriter
{
  public:
    explicit GifCodeWriter(QByteArray &out) : m_out(out) {}

    void put(int code, int width)
    {
        // Fewer than 8 bits wait here between calls, so a code of up to 12 bits fits well within
        // the 32. Code 256 at width 9 on an empty accumulator sends 0x00 and leaves a single 1 bit
        // waiting.
        m_acc |= static_cast<quint32>(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            byte(static_cast<char>(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }

    void finish()
    {
        // Leftover bits go out as a last byte, its upper bits zero. If that byte completed a
        // block, flushBlock() finds nothing and adds no empty block, which would read as the
        // terminator.
        if (m_bits > 0)
            byte(static_cast<char>(m_acc & 0xFF));
        flushBlock();
        m_out.append('\0'); // block terminator
    }

  private:
    void byte(char b)
    {
        m_block.append(b);
        if (m_block.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
        if (m_block.isEmpty())
            return;
        m_out.append(static_cast<char>(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }

    QByteArray &m_out;
    QByteArray m_block;
    quint32 m_acc = 0;
    int m_bits = 0;
};

void putWord(QByteArray &out, int v)
{
    // Low byte first: 640 (0x0280) is written as 0x80, 0x02.
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// LZW of the pixel indexes, as GIF decoders expect it.
void compress(const QImage &indexed, int minCodeSize, QByteArray &out)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    GifCodeWriter w(out);
    // Maps a known sequence and the pixel after it to the code of the longer sequence. With a code
    // size of 2, the pixels 1, 1, 1 send clear (4), then 1, then 6, the code just made for 1, 1,
    // and end (5).
    QHash<quint32, int> table;
    int next = end + 1;
    int width = minCodeSize + 1;
    w.put(clear, width);
    int prefix = -1;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *row = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            const int c = row[x];
            if (prefix < 0) {
                prefix = c;
                continue;
            }
            const quint32 key = (static_cast<quint32>(prefix) << 8) | static_cast<quint32>(c);
            const auto it = table.constFind(key);
            if (it != table.constEnd()) {
                prefix = it.value();
                continue;
            }
            w.put(prefix, width);
            if (next < 4096) {
                table.insert(key, next);
                // The width grows when the code just assigned no longer fits, as 512 in 9 bits,
                // because it could be the very next one sent. A decoder runs one entry behind and
                // widens at the same point, so moving this test would break the stream.
                if (next == (1 << width) && width < 12)
                    ++width;
                ++next;
            } else {
                // The table is full: start again.
                w.put(clear, width);
                table.clear();
                next = end + 1;
                width = minCodeSize + 1;
            }
            prefix = c;
        }
    }
    if (prefix >= 0)
        w.put(prefix, width);
    w.put(end, width);
    w.finish();
}

struct ColourCell
{
    int key = 0; // 5 bits of red, green and blue
    qint64 r = 0, g = 0, b = 0, n = 0;
    int channel(int k) const { return (key >> (10 - 5 * k)) & 31; }
};

// Up to 256 colours: the image's own when it has no more; else a median cut
// of its colours on a 32 x 32 x 32 grid, each box giving its average colour.
QImage toIndexed(const QImage &image, QList<QRgb> &colours)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    // Counting stops at the 257th colour, which is enough to choose the method. Alpha is forced to
    // FF so that equal colours make equal keys, and the lookup at the end must do the same.
    QHash<QRgb, int> exact;
    for (int y = 0; y < rgb.height() && exact.size() <= 256; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width() && exact.size() <= 256; ++x)
            exact.insert(row[x] | 0xFF000000u, 0);
    }
    auto cellOf = [](QRgb c) { return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3); };
    std::vector<int> lookup;
    if (exact.size() <= 256) {
        colours = exact.keys();
        for (int i = 0; i < colours.size(); ++i)
            exact[colours[i]] = i;
    } else {
        std::vector<ColourCell> grid(32768);
        for (int y = 0; y < rgb.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x) {
                ColourCell &c = grid[static_cast<size_t>(cellOf(row[x]))];
                c.r += qRed(row[x]);
                c.g += qGreen(row[x]);
                c.b += qBlue(row[x]);
                ++c.n;
            }
        }
        std::vector<ColourCell> cells;
        for (int i = 0; i < 32768; ++i)
            if (grid[static_cast<size_t>(i)].n > 0) {
                grid[static_cast<size_t>(i)].key = i;
                cells.push_back(grid[static_cast<size_t>(i)]);
            }
        // Boxes are ranges of `cells`; the box of widest spread is split at
        // its weighted median along that channel, until there are 256.
        struct Box
        {
            size_t from, to;
            int channel, spread;
        };
        auto measure = [&](size_t from, size_t to) {
            Box box{from, to, 0, -1};
            for (int k = 0; k < 3; ++k) {
                int lo = 31, hi = 0;
                for (size_t i = from; i < to; ++i) {
                    lo = std::min(lo, cells[i].channel(k));
                    hi = std::max(hi, cells[i].channel(k));
                }
                if (hi - lo > box.spread) {
                    box.spread = hi - lo;
                    box.channel = k;
                }
            }
            return box;
        };
        std::vector<Box> boxes{measure(0, cells.size())};
        while (boxes.size() < 256) {
            auto widest = std::max_element(boxes.begin(), boxes.end(),
                                           [](const Box &a, const Box &b) { return a.spread < b.spread; });
            // Each cell has a key of its own, so a spread of 0 means a box of one cell. When even
            // the widest is such, none can be split and the palette ends under 256 colours.
            if (widest->spread <= 0)
                break;
            // Copied because the element is overwritten below and push_back() may move the vector,
            // leaving widest dangling.
            const Box box = *widest;
            std::sort(cells.begin() + static_cast<qsizetype>(box.from), cells.begin() + static_cast<qsizetype>(box.to),
                      [k = box.channel](const ColourCell &a, const ColourCell &b) { return a.channel(k) < b.channel(k); });
            qint64 total = 0;
            for (size_t i = box.from; i < box.to; ++i)
                total += cells[i].n;
            // Moves past cells until they hold half the pixels, keeping at least one cell on each
            // side. With counts 1, 5, 2 (total 8), 1 is under half and 1 + 5 is not, so the cut
            // falls before the 2.
            size_t cut = box.from + 1;
            for (qint64 sum = cells[box.from].n; cut < box.to - 1 && sum * 2 < total; ++cut)
                sum += cells[cut].n;
            *widest = measure(box.from, cut);
            boxes.push_back(measure(cut, box.to));
        }
        lookup.assign(32768, 0);
        for (const Box &box : boxes) {
            qint64 r = 0, g = 0, b = 0, n = 0;
            for (size_t i = box.from; i < box.to; ++i) {
                r += cells[i].r;
                g += cells[i].g;
                b += cells[i].b;
                n += cells[i].n;
                // The size before the append below is the position this box's colour will take in
                // the palette.
                lookup[static_cast<size_t>(cells[i].key)] = static_cast<int>(colours.size());
            }
            colours << qRgb(int(r / n), int(g / n), int(b / n));
        }
    }
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            out[x] = static_cast<uchar>(lookup.empty() ? exact.value(row[x] | 0xFF000000u)
                                                       : lookup[static_cast<size_t>(cellOf(row[x]))]);
    }
    return indexed;
}

} // namespace

bool writeGif(const QImage &image, QIODevice *device)
{
    // Width and height are stored as 16-bit words, so larger images are refused before anything is
    // written.
    if (image.isNull() || !device || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return false;
    QList<QRgb> colours;
    const QImage indexed = toIndexed(image, colours);
    if (colours.isEmpty())
        colours << qRgb(0, 0, 0);
    // The header can only state a power of two: 5 colours need 3 bits and are padded with black to
    // 8 entries.
    int bits = 1;
    while ((1 << bits) < colours.size())
        ++bits;
    colours.resize(1 << bits, qRgb(0, 0, 0));

    QByteArray out("GIF89a");
    putWord(out, indexed.width());
    putWord(out, indexed.height());
    out.append(static_cast<char>(0x80 | ((bits - 1) << 4) | (bits - 1))); // global table, its size
    out.append('\0');                                                       // background colour
    out.append('\0');                                                       // square pixels
    for (const QRgb c : colours) {
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    out.append(',');
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, indexed.width());
    putWord(out, indexed.height());
    out.append('\0'); // no local table, not interlaced
    // GIF allows no code size under 2, so a two-colour image has a 1-bit table but a code size of
    // 2.
    const int minCodeSize = std::max(2, bits);
    out.append(static_cast<char>(minCodeSize));
    compress(indexed, minCodeSize, out);
    out.append(';');
    return device->write(out) == out.size();
}

bool saveGif(const QImage &image, const QString &fileName)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an existing picture as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!writeGif(image, &file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace vxchart
