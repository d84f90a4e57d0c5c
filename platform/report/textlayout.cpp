#include "textlayout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

namespace vxreport {

namespace {

// The measuring device: a 96-dpi image, so metrics are in report units.
const QImage &measureDevice()
{
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(3780); // 96 dpi
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return img;
}

// The metric-compatible face when it is installed, so a layout measured for
// the Windows families keeps its widths; DejaVu otherwise.
QString installedOr(const QString &preferred, const QString &fallback)
{
    static const bool liberation = QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"));
    return liberation ? preferred : fallback;
}

QString mapFamily(const QString &family)
{
    const QString f = family.trimmed().toLower();
    if (f == QLatin1String("dejavu serif"))
        return QStringLiteral("DejaVu Serif");
    if (f == QLatin1String("dejavu sans mono"))
        return QStringLiteral("DejaVu Sans Mono");
    if (f == QLatin1String("dejavu sans"))
        return QStringLiteral("DejaVu Sans");
    static const QStringList serif = {"times new roman", "times", "georgia", "liberation serif"};
    static const QStringList mono = {"courier new", "courier", "lucida console", "consolas", "liberation mono"};
    if (serif.contains(f))
        return installedOr(QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"));
    if (mono.contains(f))
        return installedOr(QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"));
    return installedOr(QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"));
}

// Whether the text is wider than width. A long text is first measured by
// its start (a text is never narrower than its start): a text of megabytes
// is then not shaped whole only to learn that it does not fit.
bool widerThan(const QFontMetricsF &fm, const QString &text, double width)
{
    constexpr qsizetype kStart = 1024;
    if (text.size() > kStart && fm.horizontalAdvance(text.left(kStart)) > width)
        return true;
    return fm.horizontalAdvance(text) > width;
}

// A word wider than the line in pieces: each the longest start of the rest
// that fits (at least one character). The piece is found by doubling, then
// halving its length, so a word of megabytes is not measured once a letter.
QStringList breakWord(const QFontMetricsF &fm, const QString &word, double width)
{
    QStringList parts;
    const qsizetype n = word.size();
    for (qsizetype start = 0; start < n;) {
        const auto wider = [&](qsizetype k) { return fm.horizontalAdvance(word.mid(start, k)) > width; };
        qsizetype fits = 1, over = -1;
        for (qsizetype step = 1;; step *= 2) {
            const qsizetype k = std::min(fits + step, n - start);
            if (k == fits)
                break;
            if (wider(k)) {
                over = k;
                break;
            }
            fits = k;
        }
        while (over > 0 && over - fits > 1) {
            const qsizetype mid = fits + (over - fits) / 2;
            (wider(mid) ? over : fits) = mid;
        }
        parts << word.mid(start, fits);
        start += fits;
    }
    if (parts.isEmpty())
        parts << QString();
    return parts;
}

void addLine(std::vector<Primitive> &out, const QRectF &lineBox, const QString &text, const TextStyle &st,
             double ascent, const QRectF &clip)
{
    Primitive p;
    p.kind = Primitive::Text;
    p.rect = lineBox;
    p.text = text;
    p.font = st.font;
    p.color = st.color;
    p.baseline = ascent;
    p.clip = clip;
    p.pageCountText = text.contains(kPageCountMark);
    p.align = st.alignment;
    out.push_back(std::move(p));
}

} // namespace

QFont reportFont(const QString &family, double pointSize, bool bold, bool italic)
{
    QFont f(mapFamily(family));
    f.setPointSizeF(pointSize > 0 ? pointSize : 10);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // No ligatures: "fi" must stay two letters for readers that search or copy
    // the text of a PDF ("fiscal", not a ligature glyph).
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

double textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font, &measureDevice()).horizontalAdvance(text);
}

double lineHeight(const QFont &font)
{
    return QFontMetricsF(font, &measureDevice()).height();
}

double fontAscent(const QFont &font)
{
    return QFontMetricsF(font, &measureDevice()).ascent();
}

QStringList wrapLines(const QFont &font, const QString &text, double width, bool wordWrap)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = t.split(QLatin1Char('\n'));
    if (!wordWrap || width <= 0)
        return paragraphs;
    const QFontMetricsF fm(font, &measureDevice());
    QStringList lines;
    for (const QString &para : paragraphs) {
        // A paragraph that fits keeps its own spacing (lined-up "label   : value" texts).
        if (!para.trimmed().isEmpty() && !widerThan(fm, para, width)) {
            lines << para;
            continue;
        }
        const QStringList words = para.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            lines << QString();
            continue;
        }
        QString cur;
        for (const QString &w : words) {
            const QString candidate = cur.isEmpty() ? w : cur + QLatin1Char(' ') + w;
            if (fm.horizontalAdvance(candidate) <= width) {
                cur = candidate;
                continue;
            }
            if (!cur.isEmpty())
                lines << cur;
            cur.clear();
            if (widerThan(fm, w, width)) {
                QStringList parts = breakWord(fm, w, width);
                cur = parts.takeLast();
                lines << parts;
            } else {
                cur = w;
            }
        }
        lines << cur;
    }
    return lines;
}

double textHeight(const QFont &font, const QString &text, double width, bool wordWrap)
{
    return wrapLines(font, text, width, wordWrap).size() * lineHeight(font);
}

void layoutText(std::vector<Primitive> &out, const QRectF &box, const QString &text, const TextStyle &st)
{
    const QFontMetricsF fm(st.font, &measureDevice());
    const double lh = fm.height();
    const double ascent = fm.ascent();
    const QStringList lines = wrapLines(st.font, text, box.width(), st.wordWrap);
    // Which lines end a paragraph (they are never justified); only justified
    // text asks.
    QList<bool> lastOfParagraph;
    if (st.alignment == Alignment::Justify) {
        QString t = text;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const QStringList paras = t.split(QLatin1Char('\n'));
        for (const QString &p : paras) {
            const int n = st.wordWrap ? static_cast<int>(wrapLines(st.font, p, box.width(), true).size()) : 1;
            for (int i = 0; i < n; ++i)
                lastOfParagraph << (i == n - 1);
        }
    }
    double y = box.top();
    const double total = lines.size() * lh;
    if (st.vAlignment == VAlignment::Middle)
        y += (box.height() - total) / 2;
    else if (st.vAlignment == VAlignment::Bottom)
        y += box.height() - total;
    const QRectF clip = box;
    for (int i = 0; i < lines.size(); ++i, y += lh) {
        if (y + lh > box.bottom() + 0.5 && i > 0)
            break;
        const QString &line = lines[i];
        if (line.isEmpty())
            continue;
        const double w = fm.horizontalAdvance(line);
        const bool justify = st.alignment == Alignment::Justify && i < lastOfParagraph.size() &&
                             !lastOfParagraph[i] && line.contains(QLatin1Char(' '));
        if (justify) {
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            double wordsWidth = 0;
            for (const QString &wd : words)
                wordsWidth += fm.horizontalAdvance(wd);
            const double gap = (box.width() - wordsWidth) / (words.size() - 1);
            double x = box.left();
            for (const QString &wd : words) {
                const double ww = fm.horizontalAdvance(wd);
                addLine(out, QRectF(x, y, ww, lh), wd, st, ascent, clip);
                x += ww + gap;
            }
            continue;
        }
        double x = box.left();
        if (st.alignment == Alignment::Right)
            x = box.right() - w;
        else if (st.alignment == Alignment::Center)
            x = box.left() + (box.width() - w) / 2;
        addLine(out, QRectF(x, y, w, lh), line, st, ascent, clip);
    }
}

} // namespace vxreport
