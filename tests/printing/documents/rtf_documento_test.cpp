// RTF to and from QTextDocument: every construct of the templates read,
// written and read again to the same document; placeholders kept whole;
// every written file read by unrtf to the same text; bad files refused.
#include "esperados.h"
#include "platform/rtl/cp1252.h"
#include "rtf_documento.h"
#include "testutil.h"
#include "vx_relrtf.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString formatoTexto(const QTextCharFormat &f)
{
    return QStringLiteral("[%1 %2 b%3 i%4 u%5 s%6 fg%7 bg%8]")
        .arg(f.fontFamilies().toStringList().join(QLatin1Char(',')))
        .arg(f.fontPointSize())
        .arg(f.fontWeight() >= QFont::DemiBold)
        .arg(f.fontItalic())
        .arg(f.fontUnderline())
        .arg(f.fontStrikeOut())
        .arg(f.foreground().style() == Qt::NoBrush ? QString() : f.foreground().color().name())
        .arg(f.background().style() == Qt::NoBrush ? QString() : f.background().color().name());
}

QString blocoTexto(const QTextBlock &b)
{
    const QTextBlockFormat f = b.blockFormat();
    QString r = QStringLiteral("P a%1 l%2 r%3 i%4 t%5 b%6 h%7/%8 tabs")
                    .arg(int(f.alignment() & Qt::AlignHorizontal_Mask))
                    .arg(f.leftMargin())
                    .arg(f.rightMargin())
                    .arg(f.textIndent())
                    .arg(f.topMargin())
                    .arg(f.bottomMargin())
                    .arg(f.lineHeightType())
                    .arg(f.lineHeight());
    for (const QTextOption::Tab &t : f.tabPositions())
        r += QLatin1Char(' ') + QString::number(t.position);
    if (b.textList())
        r += QStringLiteral(" lista%1").arg(int(b.textList()->format().style()));
    r += QLatin1Char('\n');
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        if (fr.charFormat().isImageFormat()) {
            const QTextImageFormat im = fr.charFormat().toImageFormat();
            const QImage img =
                b.document()->resource(QTextDocument::ImageResource, QUrl(im.name())).value<QImage>();
            r += QStringLiteral("  imagem %1x%2 %3x%4 %5\n")
                     .arg(im.width())
                     .arg(im.height())
                     .arg(img.width())
                     .arg(img.height())
                     .arg(img.isNull() ? QString() : QColor(img.pixel(1, 1)).name());
        } else {
            r += QStringLiteral("  \"%1\" %2\n").arg(fr.text(), formatoTexto(fr.charFormat()));
        }
    }
    return r;
}

// Everything the editor keeps of a document, as text.
QString descreve(QTextFrame *quadro)
{
    QString r;
    for (auto it = quadro->begin(); !it.atEnd(); ++it) {
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame())) {
            r += QStringLiteral("TABELA %1x%2").arg(t->rows()).arg(t->columns());
            for (const QTextLength &l : t->format().columnWidthConstraints())
                r += QLatin1Char(' ') + QString::number(l.rawValue());
            r += QLatin1Char('\n');
            for (int l = 0; l < t->rows(); ++l)
                for (int c = 0; c < t->columns(); ++c)
                    for (QTextBlock b = t->cellAt(l, c).firstCursorPosition().block();
                         b.isValid() && b.position() <= t->cellAt(l, c).lastPosition(); b = b.next())
                        r += QStringLiteral("C%1,%2 ").arg(l).arg(c) + blocoTexto(b);
        } else if (it.currentFrame()) {
            r += descreve(it.currentFrame());
        } else {
            r += blocoTexto(it.currentBlock());
        }
    }
    return r;
}

QString descreve(QTextDocument &d)
{
    return descreve(d.rootFrame());
}

// The words of a text (letters, digits, "#"), as unrtf and the document both give them.
std::string palavras(const QString &texto)
{
    QString t;
    for (QChar c : texto)
        t += (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('#'))) ? c : QLatin1Char(' ');
    return t.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' ')).toStdString();
}

// The text unrtf reads from a file; fails the test when unrtf reports an error.
QString unrtf(const QString &arquivo, const QString &pasta)
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--nopict"), QStringLiteral("--text"), arquivo});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString erros = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_FALSE(erros.contains(QStringLiteral("rror"))) << erros.toStdString();
    // Its own notes ("### ...", the information before the rule) are not the text.
    QString saida = rtl::fromCp1252(p.readAllStandardOutput());
    const qsizetype regua = saida.indexOf(QStringLiteral("-----------------\n"));
    if (regua >= 0)
        saida = saida.mid(regua + 18);
    return saida.remove(QRegularExpression(QStringLiteral("###[^\n]*")));
}

// The document's text with the numbers of its list items, as unrtf shows them.
QString textoComNumeros(QTextDocument &d)
{
    QString r;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        if (b.textList())
            r += b.textList()->itemText(b) + QLatin1Char(' ');
        r += b.text() + QLatin1Char('\n');
    }
    return r;
}

class RtfDocumentoTest : public ::testing::Test
{
  protected:
    void SetUp() override { dir = testutil::tempDir(); }

    // Read, write, read: the same document, and the second writing the same bytes.
    QByteArray idaEVolta(const QByteArray &rtf, QTextDocument &lido)
    {
        rtfdoc::TPaginaRtf pagina;
        rtfdoc::Ler(rtf, lido, &pagina);
        const QByteArray escrito = rtfdoc::Escrever(lido, pagina);
        QTextDocument relido;
        rtfdoc::TPaginaRtf pagina2;
        rtfdoc::Ler(escrito, relido, &pagina2);
        EXPECT_EQ(descreve(relido).toStdString(), descreve(lido).toStdString());
        EXPECT_EQ(rtfdoc::Escrever(relido, pagina2), escrito);
        EXPECT_EQ(pagina2.MargL, pagina.MargL);
        EXPECT_EQ(pagina2.MargB, pagina.MargB);

        // unrtf reads the written file to the same words.
        QFile f(dir->filePath(QStringLiteral("escrito.rtf")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(escrito);
        f.close();
        EXPECT_EQ(palavras(unrtf(f.fileName(), dir->path())), palavras(textoComNumeros(lido)));
        return escrito;
    }

    std::unique_ptr<QTemporaryDir> dir;
};

TEST_F(RtfDocumentoTest, HandWrittenFileReadsEveryConstructAndSurvivesTheRoundTrip)
{
    QTextDocument d;
    const QByteArray escrito =
        idaEVolta(testutil::readFile(testutil::fixture(QStringLiteral("printing/rtf/construcoes.rtf"))), d);
    const QString tudo = descreve(d);
    SCOPED_TRACE(tudo.toStdString());

    struct Caso
    {
        const char *trecho; // a line of the description
    };
    const Caso casos[] = {
        // Title centred, spacing before and after, bold 16 pt in the default font.
        {"P a4 l0 r0 i0 t8 b16 h0/0 tabs\n  \"CONTRATO DE LOCAÇÃO\" [Times New Roman 16 b1 i0 u0 s0 fg bg]"},
        // Justified, indents, 1.5 lines; the character formats.
        {"P a8 l37.8 r18.8667 i-18.8667 t0 b0 h1/150 tabs"},
        {"\"itálico\" [Times New Roman 12 b0 i1 u0 s0 fg bg]"},
        {"\"sublinhado\" [Times New Roman 12 b0 i0 u1 s0 fg bg]"},
        {"\" e solto, \" [Times New Roman 12 b0 i0 u0 s0 fg bg]"},
        {"\"riscado\" [Times New Roman 12 b0 i0 u0 s1 fg bg]"},
        {"\"Arial\" [Arial 12 "},
        {"\"Courier 10\" [Courier New 10 "},
        {"\"vermelho\" [Times New Roman 12 b0 i0 u0 s0 fg#ff0000 bg]"},
        {"\"marcado\" [Times New Roman 12 b0 i0 u0 s0 fg bg#ffff00]"},
        {"\" fundo azul\" [Times New Roman 12 b0 i0 u0 s0 fg bg#0000ff]"},
        // Exact spacing, tab stops, tabs and a line break.
        {"P a1 l0 r0 i0 t0 b0 h2/20 tabs 75.6 189\n  \"Nome:\t#CONTATONOME#\tfim\u2028segunda linha\""},
        // At-least spacing; escapes, \' and \u with their skips.
        {"P a2 l0 r0 i0 t0 b0 h3/26.6667 tabs\n  \"Barra \\ chaves { } euro € e – traço, 中 chinês.\""},
        // The seven numbering styles.
        {"lista-4\n  \"primeiro número\""},
        {"lista-4\n  \"segundo número\""},
        {"lista-1\n  \"símbolo\""},
        {"lista-5\n  \" letra minúscula\""},
        {"lista-6\n  \" letra maiúscula\""},
        {"lista-7\n  \" romano minúsculo\""},
        {"lista-8\n  \" romano maiúsculo\""},
        // PNG and JPEG pictures at their goal sizes; the metafile copy skipped.
        {"  \"Figura PNG: \" [Times New Roman 12 b0 i0 u0 s0 fg bg]\n  imagem 80x60 8x6 #ff0000\n"
         "  \" e JPEG: \" [Times New Roman 12 b0 i0 u0 s0 fg bg]\n  imagem 40x30 8x6 #0000"},
        // The table: widths, cells, a cell of two paragraphs, alignment in a cell.
        {"TABELA 2x3 189 189 189\nC0,0 P a1"},
        {"\"Produto\" [Times New Roman 12 b1"},
        {"C0,1 P a2"},
        {"C0,2 P a1 l0 r0 i0 t0 b0 h0/0 tabs\n  \"#VALOR#\""},
        {"C1,0 P a1 l0 r0 i0 t0 b0 h0/0 tabs\n  \"Teclado\""},
        {"C1,0 P a1 l0 r0 i0 t0 b0 h0/0 tabs\n  \"segunda\""},
        {"\"Depois da tabela #REG_NOME#\""},
    };
    for (const Caso &c : casos)
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(c.trecho))) << c.trecho;
    // Unknown destinations, the style sheet and the information are not text.
    for (const char *fora : {"Escrito", "desconhecido", "Usuario", "Normal", "Paragraph"})
        EXPECT_FALSE(d.toPlainText().contains(QLatin1String(fora))) << fora;
    // The number texts of the lists are not text either.
    EXPECT_FALSE(d.toPlainText().contains(QStringLiteral("1.\t")));
    // The page margins are kept.
    EXPECT_TRUE(escrito.contains("\\margl1134\\margr1247\\margt850\\margb907"));
}

TEST_F(RtfDocumentoTest, EmptyTemplateAndDocumentsMadeInTheEditorSurviveTheRoundTrip)
{
    QTextDocument vazio;
    idaEVolta(QByteArray(RTF_MODELO_VAZIO), vazio);
    EXPECT_EQ(vazio.blockCount(), 1);
    EXPECT_TRUE(vazio.toPlainText().isEmpty());

    // A document built as the editor builds it: lists, a table, a picture,
    // text outside the code page.
    QTextDocument d;
    QTextCursor c(&d);
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    negrito.setFontPointSize(14);
    c.insertText(QStringLiteral("Título ☺ 𝄞"), negrito);
    QTextBlockFormat centro;
    centro.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centro);
    for (auto estilo : {QTextListFormat::ListDecimal, QTextListFormat::ListUpperRoman}) {
        c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        c.insertText(QStringLiteral("item"));
        c.createList(estilo);
        c.insertBlock();
        c.insertText(QStringLiteral("outro item"));
    }
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QImage img(10, 4, QImage::Format_RGB32);
    img.fill(Qt::green);
    d.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("nova")), img);
    QTextImageFormat fig;
    fig.setName(QStringLiteral("nova"));
    c.insertImage(fig);
    QTextTable *t = c.insertTable(2, 2);
    t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("célula"));
    QTextDocument lido;
    idaEVolta(rtfdoc::Escrever(d), lido);
    const QString tudo = descreve(lido);
    EXPECT_TRUE(tudo.contains(QStringLiteral("\"Título ☺ 𝄞\" [%1 14 b1").arg(d.defaultFont().family())))
        << tudo.toStdString();
    EXPECT_TRUE(tudo.contains(QStringLiteral("lista-4\n  \"outro item\""))) << tudo.toStdString();
    EXPECT_TRUE(tudo.contains(QStringLiteral("lista-8\n  \"outro item\""))) << tudo.toStdString();
    EXPECT_TRUE(tudo.contains(QStringLiteral("imagem 10x4 10x4 #00ff00"))) << tudo.toStdString();
    EXPECT_TRUE(tudo.contains(QStringLiteral("TABELA 2x2"))) << tudo.toStdString();
    EXPECT_TRUE(tudo.contains(QStringLiteral("C1,1 P a1 l0 r0 i0 t0 b0 h0/0 tabs\n  \"célula\"")))
        << tudo.toStdString();
}

TEST_F(RtfDocumentoTest, PlaceholdersAreWrittenAsOneRunByteForByte)
{
    // Bold on part of a placeholder, a colour on its end: the placeholder
    // takes its first character's format and stays whole in the file.
    QTextDocument d;
    QTextCursor c(&d);
    c.insertText(QStringLiteral("Cliente: #CONTATO"));
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("NOME# e #VEN_"), negrito);
    QTextCharFormat cor;
    cor.setForeground(Qt::red);
    c.insertText(QStringLiteral("TOTAL#D010 fim #=SE-NULO[#NOME#]# x"), cor);
    const QByteArray rtf = rtfdoc::Escrever(d);
    for (const char *p : {"#CONTATONOME#", "#VEN_TOTAL#D010", "#=SE-NULO[#", "#]#"})
        EXPECT_TRUE(rtf.contains(p)) << p << "\n" << rtf.constData();
    QTextDocument lido;
    idaEVolta(rtf, lido);
    EXPECT_EQ(lido.toPlainText(), d.toPlainText());
}

TEST_F(RtfDocumentoTest, FilesThatAreNotRtfOrAreCutShortAreRefusedAndTheDocumentKept)
{
    const QByteArray completo =
        testutil::readFile(testutil::fixture(QStringLiteral("printing/rtf/construcoes.rtf")));
    struct Caso
    {
        QByteArray rtf;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"Texto simples, sem formato.", "não está no formato RTF"},
        {"", "não está no formato RTF"},
        {"\x89PNG\r\n", "não está no formato RTF"},
        {completo.left(completo.size() / 2), "incompleto"},
        {"{\\rtf1 {\\b texto}", "incompleto"},
    };
    for (const Caso &c : casos) {
        QTextDocument d;
        d.setPlainText(QStringLiteral("texto anterior"));
        try {
            rtfdoc::Ler(c.rtf, d);
            ADD_FAILURE() << c.mensagem;
        } catch (const rtfdoc::ERtfError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem))) << e.message().toStdString();
        }
        EXPECT_EQ(d.toPlainText(), QStringLiteral("texto anterior"));
    }
    // A picture that Qt's readers cannot decode is left out, the text stays.
    QTextDocument d;
    rtfdoc::Ler("{\\rtf1 antes {\\pict\\pngblip 0badc0de} depois\\par}", d);
    EXPECT_EQ(d.toPlainText(), QStringLiteral("antes  depois"));
}

TEST_F(RtfDocumentoTest, BinaryPictureCountsBeyondTheFileAreRefusedWithAClearError)
{
    QImage figura(3, 2, QImage::Format_RGB32);
    figura.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(figura.save(&buffer, "PNG"));
    // The count is followed by one blank, the data and the two closing braces.
    const auto arquivo = [](const QByteArray &contagem, const QByteArray &dados) {
        return "{\\rtf1 {\\pict\\pngblip\\bin" + contagem + " " + dados + "}}";
    };
    const QByteArray restante = QByteArray::number(png.size() + 2);
    struct Caso
    {
        QByteArray contagem, dados;
        int figuras;           // pictures read, or -1 for an error
        const char *mensagem;  // part of the error's message
    };
    const Caso casos[] = {
        {"0", "", 0, nullptr},
        {QByteArray::number(png.size()), png, 1, nullptr},
        {"-1", png, -1, "negativa de dados binários"},
        {restante, png, -1, "incompleto: o documento termina antes de fechar"},
        {QByteArray::number(png.size() + 3), png, -1, "incompleto: uma figura declara mais dados"},
        {"2147483646", "xx", -1, "incompleto: uma figura declara mais dados"},
        {"2147483647", "xx", -1, "incompleto: uma figura declara mais dados"},
        {"99999999999999999999", "xx", -1, "incompleto: uma figura declara mais dados"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.contagem.toStdString());
        QTextDocument d;
        d.setPlainText(QStringLiteral("texto anterior"));
        try {
            rtfdoc::Ler(arquivo(c.contagem, c.dados), d);
            EXPECT_EQ(c.figuras, int(d.toPlainText().count(QChar::ObjectReplacementCharacter)));
        } catch (const rtfdoc::ERtfError &e) {
            EXPECT_EQ(c.figuras, -1);
            EXPECT_TRUE(c.mensagem && e.message().contains(QString::fromUtf8(c.mensagem))) << e.message().toStdString();
            EXPECT_EQ(d.toPlainText(), QStringLiteral("texto anterior"));
        }
    }
}

// The hand-written file and a few words it does not use, read to the stored
// description: every paragraph, run, picture and table cell with its formats,
// and the page.
TEST_F(RtfDocumentoTest, FilesReadToTheStoredDescription)
{
    const QByteArray outros =
        "{\\rtf1\\ansi\\deff0\\uc2{\\fonttbl{\\f0 Arial;}{\\f1\\fnil Courier New;}}"
        "{\\colortbl;\\red10\\green20\\blue30;}{\\*\\desconhecido fora}{\\stylesheet{Normal;}}"
        "\\paperw12240\\paperh15840\\margl1000\\margr900\\margt800\\margb700"
        "\\pard\\qr\\sl-300\\slmult0\\li100\\ri50\\fi-20\\sb10\\sa30\\tx500\\tx900 \\b negrito\\b0 "
        "\\i it\\i0 \\ul sub\\ulnone  \\strike r\\strike0 \\cf1 cor\\cb1 fundo\\highlight0 "
        "\\fs0 padrao \\f1 curso\\plain limpo \\u8364??\\'e9 \\emdash\\endash\\bullet\\lquote\\rquote"
        "\\ldblquote\\rdblquote\\~\\_\\line fim\\tab x\\par"
        "\\pard\\qj{\\*\\pn\\pnlvlblt}item\\par\\pard\\qc{\\*\\pn\\pnucrm{\\pntxta .}}romano\\par"
        "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
        "\\trowd\\cellx1500\\pard\\intbl c\\row\\pard depois\\par}";
    QString saida;
    const std::pair<const char *, QByteArray> arquivos[] = {
        {"construcoes.rtf",
         testutil::readFile(testutil::fixture(QStringLiteral("printing/rtf/construcoes.rtf")))},
        {"outros", outros},
    };
    for (const auto &[nome, rtf] : arquivos) {
        QTextDocument d;
        rtfdoc::TPaginaRtf pagina;
        rtfdoc::Ler(rtf, d, &pagina);
        saida += QStringLiteral("==== %1: página %2x%3 margens %4 %5 %6 %7\n")
                     .arg(QLatin1String(nome))
                     .arg(pagina.PaperW)
                     .arg(pagina.PaperH)
                     .arg(pagina.MargL)
                     .arg(pagina.MargR)
                     .arg(pagina.MargT)
                     .arg(pagina.MargB) +
                 descreve(d);
    }
    EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("printing/rtf/lidos.txt"), saida.toUtf8()).toStdString(),
              "");
}

} // namespace
