// Writing a QTextDocument as RTF: the tables of fonts and colours first, then
// every block of the root frame as one paragraph ("\par" and a line end) and
// every table row by row.
#include "platform/rtl/cp1252.h"
#include "rtf_documento.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>

namespace rtfdoc {
namespace {

// Rounds to the nearest twip, halves away from zero: 10 pixels give 150 and 1.5 pixels give 23.
int twips(double pixels)
{
    return int(std::lround(pixels * kTwipsPorPixel));
}

// One run of a paragraph: text of one character format, or one picture.
struct Trecho
{
    QString texto;
    QTextCharFormat formato;
    // When set, texto holds just the image's object character, which is not written; the picture
    // is found through the name in formato.
    bool figura = false;
};

// Writing the runs registers their fonts and colours in m_fontes and m_cores, and the header is
// made from those lists afterwards. The lists are not cleared, so one object serves one call of
// escrever.
class Escritor
{
  public:
    explicit Escritor(const QTextDocument &doc) : m_doc(doc) {}

    QByteArray escrever(const TPaginaRtf &pg)
    {
        // Font 0, the default, is the document's: text without a font of
        // its own is read back in it.
        m_fontes << m_doc.defaultFont().family();
        // The body goes into its own buffer first: the font and colour tables must precede it in
        // the file, but they are complete only once every run has been written.
        QByteArray corpo;
        quadro(corpo, m_doc.rootFrame());

        QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff0\\deflang1046{\\fonttbl";
        for (int i = 0; i < m_fontes.size(); ++i) {
            r += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
            texto(r, m_fontes[i]);
            r += ";}";
        }
        // The lone semicolon is entry 0, the automatic colour, so the entries from m_cores are
        // numbered from 1.
        r += "}\r\n{\\colortbl;";
        for (const QColor &c : m_cores)
            r += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                 "\\blue" + QByteArray::number(c.blue()) + ";";
        r += "}\r\n";
        r += "\\paperw" + QByteArray::number(pg.PaperW) + "\\paperh" + QByteArray::number(pg.PaperH) +
             "\\margl" + QByteArray::number(pg.MargL) + "\\margr" + QByteArray::number(pg.MargR) + "\\margt" +
             QByteArray::number(pg.MargT) + "\\margb" + QByteArray::number(pg.MargB) + "\r\n";
        r += corpo;
        r += "}\r\n";
        return r;
    }

  private:
    // Walks the frame in document order. A child frame that is not a table leaves no mark of its
    // own: its paragraphs are written in place by the recursive call.
    void quadro(QByteArray &out, QTextFrame *f)
    {
        for (auto it = f->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *filho = it.currentFrame()) {
                if (auto *t = qobject_cast<QTextTable *>(filho))
                    tabela(out, t);
                else
                    quadro(out, filho);
            } else {
                bloco(out, it.currentBlock(), false);
                out += "\\par\r\n";
            }
        }
    }

    void tabela(QByteArray &out, QTextTable *t)
    {
        const QList<QTextLength> larguras = t->format().columnWidthConstraints();
        const int colunas = t->columns();
        // RTF has no table object, so this row definition is built once and repeated in front of
        // each row.
        QByteArray linha = "\\trowd\\trgaph108";
        int x = 0;
        for (int c = 0; c < colunas; ++c) {
            const bool fixa = c < larguras.size() && larguras[c].type() == QTextLength::FixedLength;
            // \cellx gives the right edge of a cell, so the widths add up: fixed columns of 100
            // and 200 pixels end at 1500 and 4500. A column without a fixed width gets an equal
            // share of 9000 twips, 3000 for three columns.
            x += fixa ? twips(larguras[c].rawValue()) : 9000 / colunas;
            linha += "\\cellx" + QByteArray::number(x);
        }
        for (int r = 0; r < t->rows(); ++r) {
            out += linha + "\r\n";
            for (int c = 0; c < colunas; ++c) {
                const QTextTableCell cel = t->cellAt(r, c);
                // cellAt returns a merged cell for every position it covers. Its text is written
                // at its top left position, and the others get an empty cell, so each row has as
                // many \cell as \cellx.
                if (cel.row() == r && cel.column() == c) {
                    bool primeiro = true;
                    for (auto it = cel.begin(); !it.atEnd(); ++it) {
                        if (!it.currentBlock().isValid())
                            continue;
                        // \par goes between the paragraphs of a cell and not after the last, which
                        // \cell itself ends.
                        if (!primeiro)
                            out += "\\par\r\n";
                        bloco(out, it.currentBlock(), true);
                        primeiro = false;
                    }
                    if (primeiro)
                        out += "\\pard\\intbl ";
                } else
                    out += "\\pard\\intbl ";
                out += "\\cell\r\n";
            }
            out += "\\row\r\n";
        }
        // Drops the table property, so that text after the last row is not taken as part of it.
        out += "\\pard\r\n";
    }

    // Writes a paragraph without its end, which the caller adds as \par or \cell. Since \pard
    // resets the paragraph format, each paragraph states its own in full and inherits nothing from
    // the one before.
    void bloco(QByteArray &out, const QTextBlock &b, bool naTabela)
    {
        const QTextBlockFormat f = b.blockFormat();
        out += "\\pard";
        if (naTabela)
            out += "\\intbl";
        switch (f.alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignRight:
            out += "\\qr";
            break;
        case Qt::AlignHCenter:
            out += "\\qc";
            break;
        case Qt::AlignJustify:
            out += "\\qj";
            break;
        default:
            out += "\\ql";
            break;
        }
        // Zero is left out because \pard has already set it. A left margin of 20 pixels gives
        // \li300 and a first line of -10 gives \fi-150.
        auto medida = [&out](const char *palavra, double px) {
            const int v = twips(px);
            if (v != 0)
                out += QByteArray(palavra) + QByteArray::number(v);
        };
        medida("\\li", f.leftMargin());
        medida("\\ri", f.rightMargin());
        medida("\\fi", f.textIndent());
        medida("\\sb", f.topMargin());
        medida("\\sa", f.bottomMargin());
        switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // With \slmult1 the unit is 1/240 of a line, so 150 percent is written as \sl360.
            out += "\\sl" + QByteArray::number(std::lround(f.lineHeight() * 240 / 100)) + "\\slmult1";
            break;
        case QTextBlockFormat::MinimumHeight:
            out += "\\sl" + QByteArray::number(twips(f.lineHeight())) + "\\slmult0";
            break;
        case QTextBlockFormat::FixedHeight:
            // The sign tells the two rules apart: 20 pixels are \sl300 as a minimum and \sl-300 as
            // an exact height.
            out += "\\sl-" + QByteArray::number(twips(f.lineHeight())) + "\\slmult0";
            break;
        default:
            break;
        }
        for (const QTextOption::Tab &t : f.tabPositions())
            out += "\\tx" + QByteArray::number(twips(t.position));
        if (QTextList *l = b.textList())
            numeracao(out, l, b);
        // Clears the character format, so a run without properties reads as default text. The
        // space ends the control word and is not part of the text.
        out += "\\plain ";
        for (const Trecho &t : trechos(b)) {
            if (t.figura)
                figura(out, t.formato.toImageFormat());
            else
                trecho(out, t);
        }
    }

    // The legacy numbering: the style in {\*\pn ...} and the item's number
    // in {\pntext ...} for readers that do not number.
    void numeracao(QByteArray &out, QTextList *l, const QTextBlock &b)
    {
        QByteArray estilo;
        QByteArray antes, depois;
        // Picks the numbering keyword and the mark around the number: antes goes in front for the
        // symbol styles, depois follows the number for the rest. Styles not named here are written
        // as decimal.
        switch (l->format().style()) {
        case QTextListFormat::ListDisc:
        case QTextListFormat::ListCircle:
        case QTextListFormat::ListSquare:
            estilo = "\\pnlvlblt";
            antes = "\\'b7";
            break;
        case QTextListFormat::ListLowerAlpha:
            estilo = "\\pnlvlbody\\pnlcltr";
            depois = ")";
            break;
        case QTextListFormat::ListUpperAlpha:
            estilo = "\\pnlvlbody\\pnucltr";
            depois = ".";
            break;
        case QTextListFormat::ListLowerRoman:
            estilo = "\\pnlvlbody\\pnlcrm";
            depois = ".";
            break;
        case QTextListFormat::ListUpperRoman:
            estilo = "\\pnlvlbody\\pnucrm";
            depois = ".";
            break;
        default:
            estilo = "\\pnlvlbody\\pndec";
            depois = ".";
            break;
        }
        out += "{\\*\\pn" + estilo + "\\pnindent360\\pnstart1";
        if (!antes.isEmpty())
            out += "{\\pntxtb " + antes + "}";
        if (!depois.isEmpty())
            out += "{\\pntxta " + depois + "}";
        out += "}{\\pntext ";
        if (!antes.isEmpty()) {
            out += antes;
        } else {
            // itemText ends with the list's own suffix, a full stop by default; the last character
            // is replaced by the mark declared above, so the third lower-case item changes from
            // "c." to "c)".
            QString item = l->itemText(b);
            texto(out, item.left(item.size() - 1) + QString::fromLatin1(depois));
        }
        out += "\\tab}";
    }

    // The runs of a block; every placeholder ("#" to the next "#" in the
    // block) takes the format of its first character, so it is written as
    // one run.
    std::vector<Trecho> trechos(const QTextBlock &b)
    {
        QString todo;
        std::vector<QTextCharFormat> formatos;
        std::vector<bool> figuras;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (!fr.isValid())
                continue;
            const bool fig = fr.charFormat().isImageFormat();
            for (QChar c : fr.text()) {
                todo += c;
                formatos.push_back(fr.charFormat());
                // Equal neighbouring pictures can share one fragment; marking each object
                // character separately keeps them apart.
                figuras.push_back(fig && c == QChar::ObjectReplacementCharacter);
            }
        }
        // In "a#NOME#b", a is 1 and z is 6, so positions 2 to 6 take the format of position 1. A
        // "#" without a partner ends the search and keeps its format.
        for (qsizetype a = todo.indexOf(QLatin1Char('#')); a >= 0;) {
            qsizetype z = todo.indexOf(QLatin1Char('#'), a + 1);
            if (z < 0)
                break;
            // A width ("D020", "E050", "C070") belongs to the placeholder.
            static const QRegularExpression largura(QStringLiteral("^[DEC][0-9]{3}$"));
            // For "#NOME#D020", z moves from 5 to 9, so the width stays in the same run. Near the
            // end of the block mid returns fewer characters, which do not match.
            if (largura.match(todo.mid(z + 1, 4)).hasMatch())
                z += 4;
            bool temFigura = false;
            for (qsizetype i = a; i <= z; ++i)
                temFigura = temFigura || figuras[size_t(i)];
            // A picture's format holds its name, and copying the first format over it would lose
            // the image, so such a stretch is left as it is.
            if (!temFigura) {
                for (qsizetype i = a + 1; i <= z; ++i)
                    formatos[size_t(i)] = formatos[size_t(a)];
            }
            // Goes on after the closing "#", which therefore cannot open the next placeholder.
            a = todo.indexOf(QLatin1Char('#'), z + 1);
        }
        std::vector<Trecho> r;
        for (qsizetype i = 0; i < todo.size(); ++i) {
            const bool fig = figuras[size_t(i)];
            // Neighbours of equal format join into one run, even across fragments, which is what
            // makes a placeholder whole. A picture stays a run of its own.
            if (!fig && !r.empty() && !r.back().figura && r.back().formato == formatos[size_t(i)])
                r.back().texto += todo[i];
            else
                r.push_back({QString(todo[i]), formatos[size_t(i)], fig});
        }
        return r;
    }

    // The braces confine the format to this run, so the next one starts again from the state left
    // by \plain. A run without properties needs no group.
    void trecho(QByteArray &out, const Trecho &t)
    {
        const QTextCharFormat &f = t.formato;
        QByteArray p;
        const QStringList familias = f.fontFamilies().toStringList();
        if (!familias.isEmpty() && !familias.first().isEmpty())
            p += "\\f" + QByteArray::number(indiceFonte(familias.first()));
        // \fs counts half points: 10.5 points are written as 21.
        if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
            p += "\\fs" + QByteArray::number(std::lround(f.fontPointSize() * 2));
        // RTF has a single bold switch, so every weight from DemiBold up becomes \b and lighter
        // ones are written as normal.
        if (f.fontWeight() >= QFont::DemiBold)
            p += "\\b";
        if (f.fontItalic())
            p += "\\i";
        if (f.fontUnderline())
            p += "\\ul";
        if (f.fontStrikeOut())
            p += "\\strike";
        // No brush means that no colour was set; leaving out \cf keeps the automatic colour
        // instead of fixing one.
        if (f.foreground().style() != Qt::NoBrush)
            p += "\\cf" + QByteArray::number(indiceCor(f.foreground().color()));
        if (f.background().style() != Qt::NoBrush)
            p += "\\highlight" + QByteArray::number(indiceCor(f.background().color()));
        if (p.isEmpty()) {
            texto(out, t.texto);
            return;
        }
        out += "{" + p + " ";
        texto(out, t.texto);
        out += "}";
    }

    void figura(QByteArray &out, const QTextImageFormat &f)
    {
        // The document's own resource comes first, as an image or a pixmap, then the name is tried
        // as a file. If none gives a picture, nothing is written for it and the text around it
        // stays.
        const QVariant v = m_doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage img;
        if (v.canConvert<QImage>())
            img = v.value<QImage>();
        if (img.isNull() && v.canConvert<QPixmap>())
            img = v.value<QPixmap>().toImage();
        if (img.isNull())
            img = QImage(f.name());
        if (img.isNull())
            return;
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        // A size set in the format wins over the picture's own. An image 200 pixels wide shown at
        // 100 is written as \picw200 with \picwgoal1500.
        const double w = f.width() > 0 ? f.width() : img.width();
        const double h = f.height() > 0 ? f.height() : img.height();
        out += "{\\pict\\pngblip\\picw" + QByteArray::number(img.width()) + "\\pich" +
               QByteArray::number(img.height()) + "\\picwgoal" + QByteArray::number(twips(w)) + "\\pichgoal" +
               QByteArray::number(twips(h)) + "\r\n";
        const QByteArray hex = png.toHex();
        // Line ends inside the hex data are ignored by RTF readers; each line carries 64 bytes of
        // the picture.
        for (qsizetype i = 0; i < hex.size(); i += 128)
            out += hex.mid(i, 128) + "\r\n";
        out += "}";
    }

    // Text in Windows-1252: the syntax characters escaped, the upper half
    // as \'hh, what the code page lacks as \uN with "?" for older readers.
    static void texto(QByteArray &out, const QString &s)
    {
        // The order of the tests matters: syntax characters are caught before plain ASCII, and the
        // non-breaking space before the code page lookup, which would otherwise write it as \'hh.
        // Control characters other than the tab match no branch and are dropped.
        for (QChar c : s) {
            const ushort u = c.unicode();
            if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
                out += '\\';
                out += char(u);
            } else if (c == QLatin1Char('\t')) {
                out += "\\tab ";
            } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
                out += "\\line ";
            } else if (u == 0x00A0) {
                out += "\\~";
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else if (const int code = rtl::cp1252Code(c); code >= 0x80) {
                // For example "€", U+20AC, is 80 in the code page and becomes \'80.
                out += "\\'" + QByteArray::number(code, 16).rightJustified(2, '0');
            } else if (u >= 0x80) {
                out += "\\u" + QByteArray::number(short(u)) + "?";
            }
        }
    }

    // Returns the number for \f, adding the family at its first use. Entries must not be moved or
    // removed, because the body already refers to them by position.
    int indiceFonte(const QString &familia)
    {
        int i = int(m_fontes.indexOf(familia));
        if (i < 0) {
            m_fontes << familia;
            i = int(m_fontes.size()) - 1;
        }
        return i;
    }

    int indiceCor(const QColor &c)
    {
        // Compares red, green and blue without the alpha, which the colour table cannot hold.
        const QColor rgb = c.toRgb();
        for (int i = 0; i < m_cores.size(); ++i)
            if (m_cores[i].rgb() == rgb.rgb())
                return i + 1;
        m_cores << rgb;
        return int(m_cores.size());
    }

    // Held by reference, so the document must outlive the writer.
    const QTextDocument &m_doc;
    QStringList m_fontes;
    QList<QColor> m_cores;
};

} // namespace

QByteArray Escrever(const QTextDocument &doc, const TPaginaRtf &pagina)
{
    // A new writer for each call, so the font and colour lists start empty.
    Escritor e(doc);
    return e.escrever(pagina);
}

} // namespace rtfdoc
