// The receipt engine on the Windows models: the receipt report's geometry
// read back from the prepared pages, its paper, and whole receipts printed,
// previewed and saved as PDF (read back with pdftotext, pdfinfo and zbarimg).
#include "cupomfixture.h"
#include "pdf.h"
#include "platform/os/printers.h"
#include "platform/report/output.h"
#include "testutil.h"
#include "vx_relcupom.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

using namespace vxreport;

namespace {

// Page heights of a PDF in millimetres, page by page.
QList<double> alturasPdfMm(const QString &pdf)
{
    // Without a page range pdfinfo gives a single size for the document; with one it gives a line
    // for each page, here up to page 99.
    const QString info =
        testutil::runOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                        QStringLiteral("-l"), QStringLiteral("99"), pdf});
    QList<double> r;
    const QRegularExpression re(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    // The second capture is the height in points, 72 to the inch: 841.89 points give 841.89 * 25.4
    // / 72 = 297 mm.
    for (auto it = re.globalMatch(info); it.hasNext();)
        r << it.next().captured(2).toDouble() * 25.4 / 72;
    return r;
}

// Finds the first text equal to the one given, not one that merely contains it, and gives null
// when there is none. The pointer leads into the page's own list, so the prepared report must
// outlive it.
const Primitive *textoJanela(const Page &p, const QString &texto)
{
    for (const Primitive &it : p.items)
        if (it.kind == Primitive::Text && it.text == texto)
            return &it;
    return nullptr;
}

// Two queues where the default is the first, so that a test which chooses index 1 can tell the
// chosen queue from the default one. Index 2 is the first that does not exist.
class Filas : public os::PrinterSystem
{
  public:
    QStringList printerNames() const override { return {QStringLiteral("Laser"), QStringLiteral("Termica")}; }
    QString defaultPrinter() const override { return QStringLiteral("Laser"); }
    os::PrinterDetails details(const QString &) const override { return {}; }
};

// A paper whose band is that many units wide between the form's 3 mm margins.
double papelParaBanda(int unidades)
{
    return unitsToMm(unidades) + 6;
}

} // namespace

// Puts a fixed list of printers and a recording function in place of the real ones: what a receipt
// would print lands in impressos, with the name of its queue, and no paper is needed.
class CupomJanelaTest : public CupomTest
{
  protected:
    // Holds the pages by value, since they are examined after the receipt has been closed.
    struct Impresso
    {
        PreparedReport paginas;
        QString impressora;
    };

    void SetUp() override
    {
        CupomTest::SetUp();
        os::setPrinterSystem(&filas);
        relcupom::setImpressaoDireta([this](const PreparedReport &p, const QString &nome) {
            impressos.push_back({p, nome});
        });
    }
    void TearDown() override
    {
        // Both hooks point into this fixture, one through the captured "this" and the other at
        // filas. They are taken back before the object goes, or a later test would call into a
        // dead one.
        relcupom::setImpressaoDireta({});
        os::setPrinterSystem(nullptr);
        CupomTest::TearDown();
    }
    // CupomConfig() is shared, so a test that needs another value, such as a different printer
    // index, sets it after this call.
    void configura(int modelo, bool quebra = true)
    {
        TCupomConfig &c = CupomConfig();
        c.Modelo = modelo;
        c.PrinterIndex = 1;
        c.Largura = 78;
        c.MgInferior = 10;
        c.QuebraPagina = quebra;
    }
    // pdftotext of the pages, "-layout".
    QString textoPdf(const PreparedReport &p, const QString &nome)
    {
        // The file stays in the test's folder under the given name, and a caller may use it again:
        // the screenshot of the test receipt is made from "teste1.pdf".
        const QString pdf = caminho(nome);
        savePdf(p, pdf);
        return testutil::runOutput(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }

    Filas filas;
    std::vector<Impresso> impressos;
};

TEST(RelCupomJanela, EveryAdvanceIsTheNewBottomLessFour)
{
    const struct
    {
        int espaco;
        int avanco;
    } casos[] = {{5, 1}, {3, -1}, {40, 36}, {4, 0}};
    // The form is new for each case, so that no position is carried from one to the next.
    for (const auto &c : casos) {
        TFormRelCupom r;
        r.SetMargins(0, 78);
        r.PrintText(QStringLiteral("antes"), 0, 0, 0);
        // A text moves the position by its own height less four, just as a space does. The
        // distance between the two texts is therefore the sum of both advances, and a space of 3
        // pulls the second text up by one.
        const int fimAntes = r.GetHeightAutoStretchText2(QStringLiteral("antes"), r.BandWidth()) - 4;
        r.PrintSpace(c.espaco);
        r.PrintText(QStringLiteral("depois"), 0, 0, 0);
        const PreparedReport p = r.RelCupom.prepare();
        const Primitive *a = textoJanela(p.pages[0], QStringLiteral("antes"));
        const Primitive *d = textoJanela(p.pages[0], QStringLiteral("depois"));
        ASSERT_TRUE(a && d);
        EXPECT_EQ(d->rect.top() - a->rect.top(), fimAntes + c.avanco) << c.espaco;
    }

    // A held element leaves the position where it was, once.
    TFormRelCupom r;
    // From 100, the first space is held and changes nothing; the second is not, and gives 100 + 40
    // - 4 = 136.
    r.PrintSetAtualHeight(100);
    r.PrintDontIncreaseNextField();
    r.PrintSpace(40);
    EXPECT_EQ(r.PrintGetAtualHeight(), 100);
    r.PrintSpace(40);
    EXPECT_EQ(r.PrintGetAtualHeight(), 136);
}

TEST(RelCupomJanela, ColumnsFillLinesAndMissingPictures)
{
    TFormRelCupom r;
    r.SetMargins(0, papelParaBanda(280));
    // The figures below hold for a band of 280 units and no other, so the test stops here if the
    // paper gives a different one.
    ASSERT_EQ(r.BandWidth(), 280);
    // 30 % of 280 is 84, and five units are left free as the gap to the next column: 79.
    EXPECT_EQ(r.GetPercent(30), 79);
    r.PrintTextCols({QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("tres")}, {30, 30, 40},
                    {0, 1, 2});
    const int depoisColunas = r.PrintGetAtualHeight();
    r.PrintLogo(QStringLiteral("/nao/existe/logo.png"), 137, 73, 2, true, true, false);
    EXPECT_EQ(r.PrintGetAtualHeight(), depoisColunas); // a missing picture adds nothing
    r.PrintLine(1, false, QStringLiteral("="));
    const PreparedReport p = r.RelCupom.prepare();
    const Page &pg = p.pages[0];
    // Positions on a page count from the paper's edge, so the left margin is taken off to compare
    // them with the band.
    const double x0 = p.setup.marginLeft();
    const struct
    {
        const char *texto;
        // A column starts at the sum of the full percentages before it: 0, 84 and 168. The first
        // two are five units narrower than their share, while the last keeps its whole 112 and
        // ends at 280, the edge of the band.
        double left, width;
    } colunas[] = {{"um", 0, 79}, {"dois", 84, 79}, {"tres", 168, 112}};
    for (const auto &c : colunas) {
        const Primitive *t = textoJanela(pg, QString::fromLatin1(c.texto));
        ASSERT_TRUE(t) << c.texto;
        EXPECT_EQ(t->clip.left() - x0, c.left) << c.texto;
        EXPECT_EQ(t->clip.width(), c.width) << c.texto;
    }
    // The fill row stops one character short of the band; the line itself is gone.
    const Primitive *fill = nullptr;
    for (const Primitive &it : pg.items) {
        EXPECT_NE(it.kind, Primitive::Line);
        if (it.kind == Primitive::Text && it.text.startsWith(QLatin1Char('=')))
            fill = &it;
    }
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->text, QString(fill->text.size(), QLatin1Char('=')));
    // Together with the next check this fixes the number of characters without naming it: the row
    // stays under 280 and one more "=" would reach it, whatever font is installed.
    EXPECT_LT(textWidth(fill->font, fill->text), 280);
    EXPECT_GE(textWidth(fill->font, fill->text + QLatin1Char('=')), 280);
    // The exact count also shows that the missing picture left no empty box behind.
    EXPECT_EQ(pg.items.size(), 3 * 2 + 1u); // three memos (box and text) and the fill row
}

TEST_F(CupomJanelaTest, WordWrapBreaksBetweenCharactersInTheCurrentFont)
{
    // Both results agree with 96 pixels to the inch: 78 * 96 / 25.4 = 294.8 and 58 * 96 / 25.4 =
    // 219.2, each rounded to the nearest.
    EXPECT_EQ(cupom_convertMMtoPixels(78), 295);
    EXPECT_EQ(cupom_convertMMtoPixels(58), 219);
    const QString texto =
        QStringLiteral("Tributos aproximados: federais R$ 1,23 estaduais R$ 4,56 (fonte IBPT)");
    QString linhas;
    cupom_wordwrap(texto, 50, linhas);
    EXPECT_EQ(linhas, texto); // no Windows receipt open: the text as it is

    configura(2);
    // From here on a receipt is open, and the wrapping measures with its font; the call above had
    // none to measure with.
    cupom_start();
    for (const int percent : {0, 30, 50}) {
        // A percentage of 0 stands for the whole width, so the limit to compare with is that of
        // 100.
        const int largura = GetPercent(percent < 1 ? 100 : percent);
        cupom_wordwrap(texto, percent, linhas);
        // The lines are parted by a carriage return alone, without a line feed.
        const QStringList partes = linhas.split(QLatin1Char('\r'));
        ASSERT_GT(partes.size(), 1) << percent;
        EXPECT_EQ(partes.join(QString()), texto) << percent; // nothing lost, nothing added
        const QFont f = CupomJanela()->Fonte();
        for (qsizetype i = 0; i < partes.size(); ++i) {
            EXPECT_LE(textWidth(f, partes[i]), largura) << percent;
            // A line is as full as it can be: the first character of the next one would already
            // pass the width. This holds even when the break falls inside a word. The last line
            // has no next one to compare with.
            if (i + 1 < partes.size()) {
                EXPECT_GT(textWidth(f, partes[i] + partes[i + 1].front()), largura) << percent;
            }
        }
    }
    // Closes the receipt opened above by saving it to a file, so none is left open for the next
    // test and nothing goes to a printer.
    cupom_end(false, true, caminho(QStringLiteral("ww.pdf")));
}

TEST(RelCupomJanela, PaperFollowsTheContentOrSplitsIntoA4Pages)
{
    auto dir = testutil::tempDir();
    // The margins are set before the first line, since the texts are laid out in the width they
    // give.
    const auto recibo = [](TFormRelCupom &r, int linhas) {
        r.SetMargins(10, 78);
        for (int i = 0; i < linhas; ++i)
            r.PrintText(QStringLiteral("linha %1").arg(i + 1), 0, 0, 0);
    };

    // Off: one page as long as its content, the margins and one millimetre.
    {
        TFormRelCupom r;
        // Set before any line is added, because the content is split while it is being added: in
        // the second half two bands stand before prepare() is called.
        r.QuebraPagina = false;
        recibo(r, 120);
        // Taken before prepare(), which in the paged case moves the position on.
        const int posicao = r.PrintGetAtualHeight();
        const QString pdf = dir->filePath(QStringLiteral("longo.pdf"));
        savePdf(r.RelCupom.prepare(), pdf);
        EXPECT_TRUE(r.PaginaUnica());
        EXPECT_EQ(r.PrintGetAtualHeight(), posicao); // no end space of its own
        const double esperado = r.Bnd2->height / r.PixelsPorMm() + 5 + 0 + 1;
        // Guards the case itself: 120 lines must be longer than an A4 page, or a single page would
        // prove nothing about the setting.
        EXPECT_GT(esperado, 297);
        const QList<double> alturas = alturasPdfMm(pdf);
        ASSERT_EQ(alturas.size(), 1);
        // The tolerance covers the rounding of the paper size to points in the PDF.
        EXPECT_NEAR(alturas[0], esperado, 0.3);
    }

    // On: a new band on a new page once the content passes 297 mm; pages of
    // A4 height, bottom margin 0, and the end space added once more.
    {
        TFormRelCupom r;
        recibo(r, 120);
        ASSERT_FALSE(r.PaginaUnica());
        ASSERT_EQ(r.RelCupom.bands().size(), 2u);
        const int posicao = r.PrintGetAtualHeight();
        const PreparedReport p = r.RelCupom.prepare();
        r.RelCupom.prepare(); // preparing again fits nothing twice
        // The end space is the bottom margin of 10 mm turned into units, less four as for any
        // other advance. It is counted once although prepare() ran twice; a second count would
        // push the position on again.
        EXPECT_EQ(r.PrintGetAtualHeight(), posicao + std::lround(r.PixelsPorMm() * 10) - 4);
        EXPECT_EQ(p.setup.marginBottomMm, 0);
        const QString pdf = dir->filePath(QStringLiteral("paginas.pdf"));
        savePdf(p, pdf);
        const QList<double> alturas = alturasPdfMm(pdf);
        ASSERT_EQ(alturas.size(), 2);
        for (const double a : alturas)
            EXPECT_NEAR(a, 297, 0.3);
        // Nothing is lost at the break: the last line of the first band opens nothing on page 1.
        EXPECT_TRUE(textoJanela(p.pages[1], QStringLiteral("linha 120")));
        EXPECT_TRUE(textoJanela(p.pages[0], QStringLiteral("linha 1")));
    }
}

TEST_F(CupomJanelaTest, TestReceiptOnEachModelPrintsEveryLineInOrderOnTheChosenQueue)
{
    // The texts in the order they must appear. The column captions stand twice because two rows
    // print them, and the search below must find a separate place for each.
    const QStringList linhas{
        QStringLiteral("CUPOM TESTE"),
        QStringLiteral("Linha 1, alinhada à esquerda"),
        QStringLiteral("Linha 2, alinhada no centro"),
        QStringLiteral("Linha 3, alinhada à direita"),
        QStringLiteral("coluna 1"),
        QStringLiteral("coluna 4"),
        QStringLiteral("coluna 1"),
        QStringLiteral("coluna 4"),
        QStringLiteral("açúcar, algodão, abóbora, você"),
        QStringLiteral("Nome"),
        QStringLiteral("fim da impressão, será impressa uma linha abaixo"),
    };
    // The font size of models 1, 2 and 3, in that order.
    const int tamanhos[] = {10, 9, 8};
    for (int modelo = 1; modelo <= 3; ++modelo) {
        // Emptied for each model, so that the count of one below speaks of this receipt and not of
        // the earlier ones.
        impressos.clear();
        configura(modelo);
        cupom_test(false);
        ASSERT_EQ(impressos.size(), 1u) << modelo; // one call, one copy
        // The name at index 1 of the fixture's list, not the default queue.
        EXPECT_EQ(impressos[0].impressora, QStringLiteral("Termica"));
        const PreparedReport &p = impressos[0].paginas;
        ASSERT_EQ(p.pageCount(), 1);
        const Primitive *l1 = textoJanela(p.pages[0], linhas[1]);
        ASSERT_TRUE(l1);
        EXPECT_EQ(l1->font.pointSizeF(), tamanhos[modelo - 1]);
        EXPECT_EQ(l1->clip.left(), std::lround(mmToUnits(1))); // left margin 0 prints at 1 mm
        // Wrapped lines join again once the spacing is evened out.
        const QString texto = textoPdf(p, QStringLiteral("teste%1.pdf").arg(modelo)).simplified();
        // A picture to look at, for one model; no check depends on it. It needs the PDF that
        // textoPdf() has just saved.
        if (modelo == 1) {
            QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
            testutil::runOutput(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                 QStringLiteral("-singlefile"), caminho(QStringLiteral("teste1.pdf")),
                                 testutil::buildPath(QStringLiteral("screens/cupom_teste"))});
        }
        qsizetype de = 0;
        for (const QString &l : linhas) {
            // Searching on from the end of the last find checks the order and keeps a repeated
            // caption from matching the same place twice. A line that is not found leaves the
            // start where it was, so the lines after it are still judged.
            const qsizetype onde = texto.indexOf(l, de);
            EXPECT_GE(onde, 0) << modelo << ": " << l.toStdString() << "\n" << texto.toStdString();
            if (onde >= 0)
                de = onde + l.size();
        }
    }
    // Printing also closes the receipt, on each of the three models.
    EXPECT_EQ(CupomJanela(), nullptr);
}

TEST_F(CupomJanelaTest, BarcodesAndTheQrCodeReadBackFromTheSavedPdf)
{
    const QString url = QStringLiteral(
        "https://www.fazenda.sp.gov.br/nfce/qrcode?p=35241012345678000195650010000001231000001234|2|1|1|"
        "A1B2C3D4E5F60718293A4B5C6D7E8F9012345678");
    configura(1);
    cupom_start();
    cupom_titulo(QStringLiteral("DANFE NFC-e"), true);
    // The check digit weighs the digits 3 and 1 in turn from the right: 18 + 5 + 12 + 3 + 6 + 1 =
    // 45, and 5 more make 50.
    cupom_barcode(QStringLiteral("123456"), 45, 3, 1);   // digits: the modulo-10 digit 5 follows
    cupom_barcode(QStringLiteral("PED-77"), 45, 3, 1);   // not digits: printed as it is
    cupom_barcode(QStringLiteral("12345678"), 26, 7, 0); // Code 128 C
    QrOptions opcoes;
    // A blank border of four modules around the code, which a reader needs to find it on the page.
    opcoes.quietZone = 4;
    cupom_qrcode_nfe(qrImage(encodeQr(url, opcoes), 4), 0, true);
    const int topoQr = cupom_getatualheight(); // held: the text beside starts level with the code
    cupom_text(QStringLiteral("Consulte pela chave de acesso"), 0, 55, 45);
    // The code was held, so the position is still near its top after the short text beside it. It
    // is moved down by hand, or the lines that follow would print over the code.
    cupom_setatualheight(topoQr + 130);
    cupom_space(10);
    cupom_text(QStringLiteral("fim"), 2);
    cupom_logofile(caminho(QStringLiteral("sem_logo.png")), 100, 50, 2); // missing: skipped
    cupom_end(false, true, caminho(QStringLiteral("nfce.pdf")));
    EXPECT_TRUE(impressos.empty()); // saved, not printed
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    testutil::runOutput(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), caminho(QStringLiteral("nfce.pdf")),
                         testutil::buildPath(QStringLiteral("screens/cupom_nfce"))});
    QString erro;
    QStringList codigos = teste::CodigosDoPdf(caminho(QStringLiteral("nfce.pdf")), &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    // The reader finds the codes in an order of its own, so both lists are sorted and the
    // comparison is of content and number.
    codigos.sort();
    QStringList esperado{QStringLiteral("1234565"), QStringLiteral("PED-77"), QStringLiteral("12345678"),
                         url};
    esperado.sort();
    EXPECT_EQ(codigos, esperado);
    const QString texto = testutil::runOutput(QStringLiteral("pdftotext"),
                                              {caminho(QStringLiteral("nfce.pdf")), QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("Consulte pela chave"))) << texto.toStdString();

    // The code's picture stays beside the program until the next code, which
    // removes it on every model, a text one included.
    const QImage salva(caminho(QStringLiteral("qr_codetmp.bmp")));
    // The file is compared by size with a picture built again from the same text, options and
    // scale.
    EXPECT_EQ(salva.size(), qrImage(encodeQr(url, opcoes), 4).size());
    configura(0);
    cupom_qrcode_sat(QImage(), 0, false);
    EXPECT_FALSE(QFileInfo::exists(caminho(QStringLiteral("qr_codetmp.bmp"))));
}

TEST_F(CupomJanelaTest, PrinterNoLongerInstalledShowsTheMessageAndPrintsNothing)
{
    configura(2);
    // One past the fixture's two queues, as when a printer was removed after it had been chosen.
    // It comes after configura(), which sets the index to 1.
    CupomConfig().PrinterIndex = 2;
    cupom_test(false);
    EXPECT_TRUE(impressos.empty());
    // The refused receipt must not stay open, or the next one would start on top of it.
    EXPECT_EQ(CupomJanela(), nullptr);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("A impressora selecionada não está mais instalada!")));
    erros.clear();
}

TEST_F(CupomJanelaTest, PreviewRaisesTheReceiptMarkAndClearsItOnEveryWayOut)
{
    configura(3);
    bool marcadoNaVisualizacao = false;
    // This answer runs while the preview window is up, the one moment at which the mark can be
    // seen raised; after cupom_test() returns it is down again.
    respostas->add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
        marcadoNaVisualizacao = CupomEmVisualizacao;
        return d.result();
    });
    cupom_test(true);
    EXPECT_TRUE(marcadoNaVisualizacao);
    EXPECT_FALSE(CupomEmVisualizacao);
    EXPECT_TRUE(impressos.empty());

    // Saving to an extension the engine cannot write raises its error, and the mark stays down.
    cupom_start();
    cupom_text(QStringLiteral("x"), 0);
    // The error reaches the caller, yet the receipt is closed on the way out: the two checks below
    // would fail if the exception skipped the cleaning up.
    EXPECT_THROW(cupom_end(false, true, caminho(QStringLiteral("cupom.xyz"))), EReportError);
    EXPECT_FALSE(CupomEmVisualizacao);
    EXPECT_EQ(CupomJanela(), nullptr);
}
