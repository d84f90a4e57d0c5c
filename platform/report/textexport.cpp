// The exports that keep a report's texts rather than its drawing: a
// spreadsheet, rich text and the plain text of dot-matrix printers. Each page
// is read back as lines: the text primitives whose tops lie within half a line
// of each other form one line, left to right. Lines, frames and pictures are
// left out.
#include "output.h"

#include <QFile>
#include <QStringEncoder>
#include <algorithm>
#include <map>

namespace vxreport {

namespace {

struct Piece
{
    double left = 0;
    QString text;
    QFont font;
};

struct Line : std::vector<Piece>
{
    double top = 0;
};

std::vector<Line> linesOf(const Page &page)
{
    std::vector<const Primitive *> texts;
    for (const Primitive &p : page.items)
        if (p.kind == Primitive::Text && !p.text.trimmed().isEmpty())
            texts.push_back(&p);
    std::stable_sort(texts.begin(), texts.end(), [](const Primitive *a, const Primitive *b) {
        return a->pageRect().top() < b->pageRect().top();
    });
    std::vector<Line> lines;
    double top = 0, height = 0;
    for (const Primitive *p : texts) {
        const QRectF r = p->pageRect();
        if (lines.empty() || r.top() - top > std::max(height, r.height()) / 2) {
            lines.emplace_back();
            top = r.top();
            lines.back().top = top;
            height = r.height();
        }
        lines.back().push_back({r.left(), p->text, p->font});
    }
    for (Line &l : lines)
        std::stable_sort(l.begin(), l.end(), [](const Piece &a, const Piece &b) { return a.left < b.left; });
    return lines;
}

void write(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(fileName));
}

QString xmlEscaped(const QString &s)
{
    QString r = s.toHtmlEscaped();
    r.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return r;
}

} // namespace

void saveXls(const PreparedReport &report, const QString &fileName)
{
    // The columns are the texts' left edges over the whole report, those
    // closer than a few units counting as one.
    constexpr double kJoin = 4;
    std::vector<double> edges;
    std::vector<std::vector<Line>> pages;
    for (const Page &page : report.pages) {
        pages.push_back(linesOf(page));
        for (const Line &l : pages.back())
            for (const Piece &p : l)
                edges.push_back(p.left);
    }
    std::sort(edges.begin(), edges.end());
    std::vector<double> columns;
    for (double e : edges)
        if (columns.empty() || e - columns.back() > kJoin)
            columns.push_back(e);
    const auto columnOf = [&](double left) {
        const auto it = std::upper_bound(columns.begin(), columns.end(), left + kJoin);
        return static_cast<int>(it - columns.begin()); // 1-based
    };

    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<?mso-application progid=\"Excel.Sheet\"?>\n"
                                 "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                                 "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                                 "<Worksheet ss:Name=\"Relatório\">\n<Table>\n");
    for (const std::vector<Line> &lines : pages) {
        for (const Line &line : lines) {
            std::map<int, QString> cells;
            for (const Piece &p : line) {
                QString &cell = cells[columnOf(p.left)];
                cell = cell.isEmpty() ? p.text : cell + QLatin1Char(' ') + p.text;
            }
            xml += QStringLiteral("<Row>");
            for (const auto &[column, text] : cells)
                xml += QStringLiteral("<Cell ss:Index=\"%1\"><Data ss:Type=\"String\">%2</Data></Cell>")
                           .arg(column)
                           .arg(xmlEscaped(text));
            xml += QStringLiteral("</Row>\n");
        }
    }
    xml += QStringLiteral("</Table>\n</Worksheet>\n</Workbook>\n");
    write(fileName, xml.toUtf8());
}

void saveRtf(const PreparedReport &report, const QString &fileName)
{
    // Report units are 96 per inch, RTF measures in twips (1440 per inch).
    const auto twips = [](double units) { return QString::number(qRound(units * 15)); };
    const auto escaped = [](const QString &s) {
        QString r;
        for (QChar c : s) {
            if (c == u'\\' || c == u'{' || c == u'}')
                r += QLatin1Char('\\') + c;
            else if (c.unicode() < 0x80)
                r += c;
            else
                r += QStringLiteral("\\u%1?").arg(static_cast<qint16>(c.unicode()));
        }
        return r;
    };
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n");
    if (!report.pages.empty())
        rtf += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n")
                   .arg(twips(report.pages.front().size.width()), twips(report.pages.front().size.height()));
    bool first = true;
    for (const Page &page : report.pages) {
        if (!first)
            rtf += QStringLiteral("\\page\n");
        first = false;
        for (const Line &line : linesOf(page)) {
            rtf += QStringLiteral("\\pard\\plain\\f0");
            for (const Piece &p : line)
                if (p.left > 0)
                    rtf += QStringLiteral("\\tx") + twips(p.left);
            rtf += QLatin1Char(' ');
            for (const Piece &p : line) {
                if (p.left > 0)
                    rtf += QStringLiteral("\\tab ");
                const int halfPoints = qRound(std::max(1.0, p.font.pointSizeF()) * 2);
                rtf += QStringLiteral("{\\fs%1%2%3 %4}")
                           .arg(halfPoints)
                           .arg(p.font.bold() ? QStringLiteral("\\b") : QString(),
                                p.font.italic() ? QStringLiteral("\\i") : QString(), escaped(p.text));
            }
            rtf += QStringLiteral("\\par\n");
        }
    }
    rtf += QStringLiteral("}\n");
    write(fileName, rtf.toLatin1());
}

void saveDraft(const PreparedReport &report, const QString &fileName)
{
    // The printer's own characters: 10 per inch across, 6 lines per inch down.
    constexpr double kColumn = 96.0 / 10, kRow = 96.0 / 6;
    QString text;
    bool first = true;
    for (const Page &page : report.pages) {
        if (!first)
            text += QLatin1Char('\f');
        first = false;
        std::vector<QString> rows;
        for (const Line &line : linesOf(page)) {
            // A line keeps the row of its top, or the next one when two lines
            // of the report fall into the same printer row.
            const int wanted = std::max(0, qRound(line.top / kRow));
            const int row = std::max<int>(wanted, static_cast<int>(rows.size()));
            rows.resize(row + 1);
            QString &out = rows[row];
            for (const Piece &p : line) {
                const int column = std::max(0, qRound(p.left / kColumn));
                // A piece that would overwrite the previous one follows it after a blank.
                const int at = out.isEmpty() ? column : std::max<int>(column, static_cast<int>(out.size()) + 1);
                out = out.leftJustified(at, QLatin1Char(' ')) + p.text;
            }
        }
        for (const QString &row : rows)
            text += row + QStringLiteral("\r\n");
    }
    // Dot-matrix printers print the PC code page 850 (the Portuguese letters
    // included); without it the letters lose their accents.
    QStringEncoder encoder("IBM850");
    if (encoder.isValid()) {
        write(fileName, encoder.encode(text));
        return;
    }
    QByteArray ascii;
    for (QChar c : text.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing)
            ascii += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?';
    write(fileName, ascii);
}

} // namespace vxreport
