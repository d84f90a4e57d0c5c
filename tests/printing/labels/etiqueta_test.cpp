// The label sheet: layout lines and their tags read back from the prepared
// pages, and a sheet of every symbology read by an outside bar-code reader.
#include "platform/report/output.h"
#include "platform/report/textlayout.h"
#include "testutil.h"
#include "vx_etiqueta_imprimir.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <functional>

using namespace vxreport;

namespace {

// Returns the first text item whose whole string equals texto, or null when there is none, so a
// cut or wrapped text is not found by its full value. The pointer goes into the page's own items
// and is good only while that page lives.
const Primitive *textoEtiqueta(const Page &p, const QString &texto)
{
    for (const Primitive &it : p.items)
        if (it.kind == Primitive::Text && it.text == texto)
            return &it;
    return nullptr;
}

// Keeps the order of the page's items, so comparing the list with an expected one checks the order
// of the cells and lines as well as their texts.
QStringList textosEtiqueta(const Page &p)
{
    QStringList t;
    for (const Primitive &it : p.items)
        if (it.kind == Primitive::Text)
            t << it.text;
    return t;
}

// A sheet of cells that many units wide, without margins, 200 units high.
void folhaTeste(TFrmEtiqueta &f, int celula, int colunas)
{
    // The paper is exactly as wide as its columns and has no margins, so column n starts at n *
    // celula and the expected positions can be written as plain sums.
    PageSetup &p = f.RlEtiqueta.page;
    p.paper = PaperSize::Custom;
    p.customMm = QSizeF(unitsToMm(celula * colunas), 297);
    p.marginLeftMm = p.marginRightMm = p.marginTopMm = p.marginBottomMm = 0;
    f.RlEtiquetaBand1->columns = colunas;
    f.RlEtiquetaBand1->columnSpacingMm = 0;
    f.RlEtiquetaBand1->height = 200;
}

// Asks the form for the line height instead of fixing a number, so the expected tops follow the
// font this machine gives for Arial.
int alturaArial10()
{
    return TFrmEtiqueta::AlturaLinha(reportFont(QStringLiteral("Arial"), 10));
}

} // namespace

// Each case puts one label on a one-column sheet and hands the prepared page to its own check.
TEST(EtiquetaFolha, LayoutTagsOnThePreparedPage)
{
    QStringList vinteCinco;
    // Five lines more than the 20 a label takes.
    for (int i = 1; i <= 25; ++i)
        vinteCinco << QStringLiteral("[E]L%1").arg(i);
    const int h = alturaArial10();
    const struct
    {
        const char *caso;
        QStringList layout;
        QStringList valores;
        int celula;
        // Returns void because the ASSERT_ macros leave by a plain return. Inside a lambda that
        // ends the check of this case only, and the loop goes on to the next one.
        std::function<void(const Page &)> confere;
    } casos[] = {
        {"only the first 20 lines",
         vinteCinco,
         {QStringLiteral("X=1")},
         300,
         [](const Page &p) {
             EXPECT_TRUE(textoEtiqueta(p, QStringLiteral("L20")));
             EXPECT_FALSE(textoEtiqueta(p, QStringLiteral("L21")));
             // The count also catches a surplus line that had been printed under some other text.
             EXPECT_EQ(textosEtiqueta(p).size(), 20);
         }},
        {"an empty line leaves 10",
         {QStringLiteral("[E]A"), QStringLiteral("  "), QStringLiteral("[E]B")},
         {QStringLiteral("X=1")},
         300,
         [h](const Page &p) {
             const Primitive *a = textoEtiqueta(p, QStringLiteral("A"));
             const Primitive *b = textoEtiqueta(p, QStringLiteral("B"));
             ASSERT_TRUE(a && b);
             EXPECT_EQ(a->clip.top(), 3);
             // The first line starts 3 units down and takes its height plus 1; the line of blanks
             // then adds 10. With a height of 16, B would start at 3 + 16 + 1 + 10 = 30.
             EXPECT_EQ(b->clip.top(), 3 + h + 1 + 10);
         }},
        {"caption and value side by side",
         {QStringLiteral("[N][E][NT][WIDTH45]DATA:"), QStringLiteral("[E][NT][LEFT47][WIDTH80][DATA]"),
          QStringLiteral("[N][E][NT][LEFT129][WIDTH45]HORA:"), QStringLiteral("[E][LEFT176][WIDTH70][HORA]"),
          QStringLiteral("[E]SEGUINTE")},
         {QStringLiteral("DATA=14/03/2026"), QStringLiteral("HORA=09:30")},
         300,
         [h](const Page &p) {
             // The first three layout lines carry [NT] and keep the next one on the same row; the
             // fourth has none and ends it. Without [LEFT] a text starts at 2, so DATA: covers 2
             // to 47, where the date begins.
             const struct
             {
                 const char *texto;
                 double left, width;
             } lado[] = {{"DATA:", 2, 45}, {"14/03/2026", 47, 80}, {"HORA:", 129, 45}, {"09:30", 176, 70}};
             for (const auto &l : lado) {
                 const Primitive *t = textoEtiqueta(p, QLatin1String(l.texto));
                 ASSERT_TRUE(t) << l.texto;
                 EXPECT_EQ(t->clip, QRectF(l.left, 3, l.width, h)) << l.texto;
             }
             const Primitive *s = textoEtiqueta(p, QStringLiteral("SEGUINTE"));
             ASSERT_TRUE(s);
             // One row below the top, not four: the lines joined by [NT] count as a single row.
             EXPECT_EQ(s->clip.top(), 3 + h + 1);
         }},
        {"a width past the cell is cut",
         {QStringLiteral("[E][LEFT100][WIDTH200]CORTADO")},
         {QStringLiteral("X=1")},
         150,
         [](const Page &p) {
             const Primitive *t = textoEtiqueta(p, QStringLiteral("CORTADO"));
             ASSERT_TRUE(t);
             EXPECT_EQ(t->clip.left(), 100);
             // The usable width ends 2 units before the cell's edge: 150 - 2 = 148, and 148 - 100
             // leaves 48 of the 200 asked for.
             EXPECT_EQ(t->clip.width(), 48);
         }},
        {"the largest size wins, a size out of range is text",
         {QStringLiteral("[12][20][4]X")},
         {QStringLiteral("Y=1")},
         300,
         [](const Page &p) {
             // [12] and [20] are taken as sizes and removed, while [4] is no valid size and stays
             // in front of the X as ordinary text.
             const Primitive *t = textoEtiqueta(p, QStringLiteral("[4]X"));
             ASSERT_TRUE(t);
             EXPECT_EQ(t->font.pointSizeF(), 20);
             EXPECT_FALSE(t->font.bold());
         }},
        {"no alignment tag centres, bold with [N]",
         {QStringLiteral("[N]MEIO")},
         {QStringLiteral("X=1")},
         300,
         [](const Page &p) {
             const Primitive *t = textoEtiqueta(p, QStringLiteral("MEIO"));
             ASSERT_TRUE(t);
             // rect is the box of the text itself and clip the area given to the line, so equal
             // centres mean centred text whatever the font's width.
             EXPECT_NEAR(t->rect.center().x(), t->clip.center().x(), 0.01);
             EXPECT_TRUE(t->font.bold());
         }},
        {"a value is split at its first =, and never acts as a tag",
         {QStringLiteral("[D][NOME]"), QStringLiteral("[E][OUTRO]")},
         {QStringLiteral("NOME=A=B"), QStringLiteral("sem igual"), QStringLiteral("OUTRO=[N][BARRAS]")},
         300,
         [](const Page &p) {
             // Cutting at the last = would give B, and cutting at each one would give A. The entry
             // "sem igual" has no = at all, and OUTRO after it must still be found.
             const Primitive *t = textoEtiqueta(p, QStringLiteral("A=B"));
             ASSERT_TRUE(t);
             EXPECT_NEAR(t->rect.right(), t->clip.right(), 0.01);
             // The value looks like the tags for bold and for a bar code; it has to come out
             // letter for letter, in normal weight and without bars.
             const Primitive *o = textoEtiqueta(p, QStringLiteral("[N][BARRAS]"));
             ASSERT_TRUE(o);
             EXPECT_FALSE(o->font.bold());
             for (const Primitive &it : p.items)
                 EXPECT_NE(it.kind, Primitive::FillRects);
         }},
        {"a rule of 161 units is 20 dashes in Courier New 10",
         {QStringLiteral("[N][20][WIDTH161][LINHA]")},
         {QStringLiteral("X=1")},
         300,
         [](const Page &p) {
             // A Courier New character is 0.6 of its size wide: 6 points, or 8 units, at size 10.
             // In 161 units 20 whole dashes fit, since 20 x 8 = 160.
             const Primitive *t = textoEtiqueta(p, QString(20, QLatin1Char('-')));
             ASSERT_TRUE(t);
             EXPECT_EQ(t->font.family(), reportFont(QStringLiteral("Courier New"), 10).family());
             // The rule has its own font, so the [N] and [20] in front of it change neither its
             // weight nor its size.
             EXPECT_EQ(t->font.pointSizeF(), 10);
             EXPECT_FALSE(t->font.bold());
         }},
        {"two bar-code lines: the last one's code where the last one puts it",
         {QStringLiteral("[BARRAS]"), QStringLiteral("[CODBARRAS]"), QStringLiteral("[E]DEPOIS")},
         {QStringLiteral("BARRAS=111"), QStringLiteral("CODBARRAS=222")},
         300,
         [h](const Page &p) {
             int barras = 0;
             for (const Primitive &it : p.items)
                 if (it.kind == Primitive::FillRects) {
                     // One FillRects item holds all the bars of a code, so counting the items
                     // counts the codes.
                     ++barras;
                     // The first bar-code line prints nothing but still takes 35 + 1 units, which
                     // puts the second one at 3 + 36 = 39.
                     EXPECT_EQ(it.rects.first().top(), 3 + 35 + 1);
                 }
             EXPECT_EQ(barras, 1);
             EXPECT_TRUE(textoEtiqueta(p, QStringLiteral("222")));
             EXPECT_FALSE(textoEtiqueta(p, QStringLiteral("111")));
             const Primitive *d = textoEtiqueta(p, QStringLiteral("DEPOIS"));
             ASSERT_TRUE(d);
             // The two bar-code lines take different heights, 36 for the first and 46 for the
             // second, so the next text starts at 3 + 36 + 46 = 85.
             EXPECT_EQ(d->clip.top(), 3 + 36 + 46);
             (void)h;
         }},
        {"a code its symbology cannot write leaves the label without bars",
         {QStringLiteral("[EAN13][BARRAS]"), QStringLiteral("[E][NOME]")},
         {QStringLiteral("BARRAS=ABC"), QStringLiteral("NOME=SEM BARRAS")},
         300,
         [](const Page &p) {
             // EAN-13 holds digits only, so ABC gives no bars; the other lines of the label must
             // print all the same.
             EXPECT_TRUE(textoEtiqueta(p, QStringLiteral("SEM BARRAS")));
             for (const Primitive &it : p.items)
                 EXPECT_NE(it.kind, Primitive::FillRects);
         }},
    };
    for (const auto &c : casos) {
        // The checks are shared lambdas and helpers, so a failure would not tell which case it
        // came from without this.
        SCOPED_TRACE(c.caso);
        // A new form for each case, because every added value makes one more label on the same
        // sheet.
        TFrmEtiqueta f;
        folhaTeste(f, c.celula, 1);
        f.EtiquetaModelo(c.layout.join(QStringLiteral("\r\n")));
        f.EtiquetaAddValor(c.valores.join(QStringLiteral("\r\n")));
        const PreparedReport p = f.RlEtiqueta.prepare();
        // The check reads pages[0], so the page count is asserted before it is called.
        ASSERT_EQ(p.pageCount(), 1);
        c.confere(p.pages[0]);
    }
}

TEST(EtiquetaFolha, SkippedAndBlankLabelsLeaveTheirCellsEmpty)
{
    TFrmEtiqueta f;
    folhaTeste(f, 200, 2);
    // The second line needs no value, so its absence from a skipped cell shows that the whole
    // label is left out and not just its empty fields.
    f.EtiquetaModelo(QStringLiteral("[E][NOME]\n[E]FIXO"));
    for (int i = 0; i < 3; ++i)
        f.EtiquetaAddValor(QString());
    f.EtiquetaAddValor(QStringLiteral("NOME=QUARTA"));
    // Blanks and line breaks alone count as an empty label, which still uses up its cell.
    f.EtiquetaAddValor(QStringLiteral(" \r\n "));
    f.EtiquetaAddValor(QStringLiteral("NOME=SEXTA"));
    const PreparedReport p = f.RlEtiqueta.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    // Only the fourth cell (second row, second column) and the sixth print.
    EXPECT_EQ(textosEtiqueta(p.pages[0]), (QStringList{QStringLiteral("QUARTA"), QStringLiteral("FIXO"),
                                                       QStringLiteral("SEXTA"), QStringLiteral("FIXO")}));
    const Primitive *quarta = textoEtiqueta(p.pages[0], QStringLiteral("QUARTA"));
    // Cells fill row by row: label n, counted from 0, stands in column n % 2 and row n / 2. The
    // fourth has n = 3, so column 1 and row 1, at (200, 200) plus the text's offset of 2 and 3.
    EXPECT_EQ(quarta->clip.topLeft(), QPointF(200 + 2, 200 + 3));
    const Primitive *sexta = textoEtiqueta(p.pages[0], QStringLiteral("SEXTA"));
    // n = 5 gives column 1 and row 2, at (200, 400) before the offset.
    EXPECT_EQ(sexta->clip.topLeft(), QPointF(200 + 2, 400 + 3));
}

TEST(EtiquetaFolha, ValuesKeepOnlyTheLettersOfTheCodePage)
{
    TFrmEtiqueta f;
    folhaTeste(f, 300, 1);
    f.EtiquetaModelo(QStringLiteral("[E][NOME]"));
    // The accented letters and the euro sign must survive. The omega and U+2603 are one UTF-16
    // unit each, while U+1F600 is a surrogate pair and so gives two question marks.
    f.EtiquetaAddValor(QStringLiteral("NOME=AÇÃO € 5Ω \u2603 \U0001F600"));
    const PreparedReport p = f.RlEtiqueta.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    // A character outside the code page is '?' (one for each half of a pair).
    EXPECT_EQ(textosEtiqueta(p.pages[0]), QStringList{QStringLiteral("AÇÃO € 5? ? ??")});
}

// A value far longer than the page is cut before the cell is laid out: the
// single-line text starts as the value does, the word-wrapping text still
// runs past the bottom of the page (nothing the page could show is lost), and
// what reaches the page is a page's worth, not the value's length.
TEST(EtiquetaFolha, AValueLongerThanThePageIsCutToWhatThePageCanShow)
{
    TFrmEtiqueta f;
    folhaTeste(f, 300, 1);
    const qsizetype limite = f.LimiteValor();
    // The bounds below are multiples of this limit, so they would say little if it came out tiny.
    ASSERT_GT(limite, 1000);
    QString valor;
    // The numbered words make each stretch of the text different, so a piece taken from the wrong
    // place fails the startsWith checks. The spaces give the wrapping line its break points.
    for (int i = 0; valor.size() < 8 * limite; ++i)
        valor += QStringLiteral("palavra%1 ").arg(i % 1000);
    // The same value twice: the first line stays a single text item, the second wraps with [Q]
    // into one item for each printed line. textos[0] is therefore the single line and textos[1]
    // the first wrapped one.
    f.EtiquetaModelo(QStringLiteral("[E][NOME]\r\n[Q][E][NOME]"));
    f.EtiquetaAddValor(QStringLiteral("CODIGO=1\r\nNOME=") + valor);
    const PreparedReport p = f.RlEtiqueta.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    const QStringList textos = textosEtiqueta(p.pages[0]);
    // More than two items means that the second line really wrapped, and it guards the two indexes
    // used below.
    ASSERT_GT(textos.size(), 2);
    EXPECT_TRUE(valor.startsWith(textos[0]));
    EXPECT_LE(textos[0].size(), limite);
    // The added space demands a break at the end of a word: a line ending in "palavra1" out of
    // "palavra10" would otherwise pass as a prefix.
    EXPECT_TRUE(valor.startsWith(textos[1] + QLatin1Char(' '))) << textos[1].toStdString();
    double fundo = 0;
    qsizetype letras = 0;
    for (const Primitive &it : p.pages[0].items)
        if (it.kind == Primitive::Text) {
            // Keeps the lowest edge reached by a text, while letras adds up the characters of both
            // lines.
            fundo = std::max(fundo, it.rect.bottom());
            letras += it.text.size();
        }
    EXPECT_GT(fundo, f.RlEtiqueta.page.pageHeight());
    // Each of the two lines may bring at most one cut value. Uncut, the wrapped line alone would
    // bring close to 8 times the limit.
    EXPECT_LE(letras, 2 * limite);
}

TEST(EtiquetaFolha, EverySymbologyIsReadBackFromThePrintedSheet)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "zbarimg or pdftoppm missing";
    // Appends the check digit to a code given without it: 789100031550 becomes 7891000315507.
    auto comDigito = [](const char *base) {
        const QString d = QLatin1String(base);
        return d + QString::number(eanCheckDigit(d));
    };
    // The reader names UPC-A as the EAN-13 with a leading zero.
    const struct
    {
        const char *tag;
        QString codigo;
        // The reader's output, symbology and data joined by a colon; empty where it is expected to
        // find nothing.
        QString lido;
    } casos[] = {
        {"", QStringLiteral("ETQ-39"), QStringLiteral("CODE-39:ETQ-39")},
        {"[EAN13]", comDigito("789100031550"), QStringLiteral("EAN-13:") + comDigito("789100031550")},
        {"[EAN8]", comDigito("9638507"), QStringLiteral("EAN-8:") + comDigito("9638507")},
        {"[UPCA]", comDigito("03600029145"), QStringLiteral("EAN-13:0") + comDigito("03600029145")},
        {"[CODE128A]", QStringLiteral("ETIQ A1"), QStringLiteral("CODE-128:ETIQ A1")},
        {"[CODE128B]", QStringLiteral("Etiq b2"), QStringLiteral("CODE-128:Etiq b2")},
        {"[CODE128C]", QStringLiteral("12345678"), QStringLiteral("CODE-128:12345678")},
        {"[CODE25IND]", QStringLiteral("123456"), QString()},
    };
    // One report for each case, joined in table order, so that page i of the PDF belongs to
    // casos[i].
    std::vector<PreparedReport> folhas;
    for (const auto &c : casos) {
        TFrmEtiqueta f;
        folhaTeste(f, 400, 1);
        f.EtiquetaModelo(QLatin1String(c.tag) + QStringLiteral("[CODBARRAS]\n[E][NOME]"));
        f.EtiquetaAddValor(QStringLiteral("CODBARRAS=") + c.codigo + QStringLiteral("\nNOME=") + c.codigo);
        folhas.push_back(f.RlEtiqueta.prepare());
        int barras = 0;
        for (const Primitive &it : folhas.back().pages[0].items)
            barras += it.kind == Primitive::FillRects;
        // Needed beside the reading below: for the industrial 2 of 5 an empty reading is expected,
        // and a page without any bars would give that too.
        EXPECT_EQ(barras, 1) << c.tag;
    }
    auto dir = testutil::tempDir();
    const QString pdf = dir->filePath(QStringLiteral("simbologias.pdf"));
    savePdf(joinReports(std::move(folhas)), pdf);
    // At 300 dots per inch one sheet unit, 1/96 inch, is a little over 3 pixels, which keeps
    // narrow bars distinct for the reader.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                 dir->filePath(QStringLiteral("pagina"))}),
              0);
    const QStringList paginas =
        QDir(dir->path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
    // A label that spilled onto a second page would shift all later pages against their cases, so
    // the count must match first.
    ASSERT_EQ(paginas.size(), 8);
    for (int i = 0; i < 8; ++i) {
        QProcess zbar;
        // -q drops the statistics. The exit code is not looked at because zbarimg reports failure
        // when it finds no code, which is the expected end of the last case.
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), dir->filePath(paginas[i])});
        ASSERT_TRUE(zbar.waitForFinished(30000));
        // Trimming removes only the outer line breaks, so a second code found on the page would
        // still show and fail the comparison.
        const QString lido = QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
        // The reader has no industrial 2 of 5; it must at least not misread it.
        EXPECT_EQ(lido, casos[i].lido) << casos[i].tag;
    }
}

TEST(EtiquetaFolha, UntaggedProductCodesPrintAsCode39)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "zbarimg or pdftoppm missing";
    // The product label's layout names no symbology: every code prints as
    // Code 39, a whole EAN (check digit right) too.
    const struct
    {
        QString codigo;
        QString lido;
    } casos[] = {
        {QStringLiteral("7891000315507"), QStringLiteral("CODE-39:7891000315507")},
        {QStringLiteral("96385074"), QStringLiteral("CODE-39:96385074")},
        {QStringLiteral("7891000315508"), QStringLiteral("CODE-39:7891000315508")},
        {QStringLiteral("96385075"), QStringLiteral("CODE-39:96385075")},
        {QStringLiteral("789100031550"), QStringLiteral("CODE-39:789100031550")},
        {QStringLiteral("PRD-0042"), QStringLiteral("CODE-39:PRD-0042")},
    };
    // These two pin down the table: 7891000315507 and 96385074 are whole EANs, and the ones ending
    // in 8 and 5 have a wrong check digit. For 9638507 the weighted sum is 27 + 6 + 9 + 8 + 15 + 0
    // + 21 = 86, and 4 brings it to 90.
    ASSERT_EQ(eanCheckDigit(QStringLiteral("789100031550")), 7);
    ASSERT_EQ(eanCheckDigit(QStringLiteral("9638507")), 4);
    std::vector<PreparedReport> folhas;
    for (const auto &c : casos) {
        TFrmEtiqueta f;
        folhaTeste(f, 400, 1);
        // No symbology tag at all, so the form of the code is the one thing that could lead it to
        // something other than Code 39.
        f.EtiquetaModelo(QStringLiteral("[CODBARRAS]\n[E][NOME]"));
        f.EtiquetaAddValor(QStringLiteral("CODBARRAS=") + c.codigo + QStringLiteral("\nNOME=X"));
        folhas.push_back(f.RlEtiqueta.prepare());
    }
    auto dir = testutil::tempDir();
    const QString pdf = dir->filePath(QStringLiteral("produtos.pdf"));
    savePdf(joinReports(std::move(folhas)), pdf);
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                 dir->filePath(QStringLiteral("pagina"))}),
              0);
    const QStringList paginas =
        QDir(dir->path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
    // Pages and cases are paired by index in the loop below.
    ASSERT_EQ(paginas.size(), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i) {
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"),
                   {QStringLiteral("-q"), dir->filePath(paginas[static_cast<int>(i)])});
        ASSERT_TRUE(zbar.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), casos[i].lido)
            << casos[i].codigo.toStdString();
    }
}
