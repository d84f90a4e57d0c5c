// Sheet documents assembled at run time: placement rules read back from the
// prepared pages (the preview's own preparation), the paper, and a sheet
// rendered to a picture.
#include "platform/report/output.h"
#include "platform/ui/modal.h"
#include "testutil.h"
#include "vx_dadosbase.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"
#include "vx_relmontado.h"

#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>

using namespace vxreport;

namespace {

// The match is on kind and exact text, so a caption drawn with other text around it isn't found.
// The pointer leads into the page itself and holds only while the PreparedReport it came from
// lives.
const Primitive *textoMontado(const Page &p, const QString &texto)
{
    for (const Primitive &it : p.items)
        if (it.kind == Primitive::Text && it.text == texto)
            return &it;
    return nullptr;
}

// Each test builds a document with the montarel_ calls and ends it through termina, which gives
// back the prepared pages. The header texts are globals, so SetUp gives them known values and
// TearDown empties them for the next test.
class MontadoTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // With no logo and a blank fourth line, the header holds only the three texts set here.
        dados_logotipo.clear();
        dados_cabecalho1 = QStringLiteral("LOJA DE INFORMÁTICA EXEMPLO LTDA");
        dados_cabecalho2 = QStringLiteral("Rua das Placas, 100 - Centro - Campinas/SP");
        dados_cabecalho3 = QStringLiteral("CNPJ 12.345.678/0001-95");
        dados_cabecalho4.clear();
    }
    void TearDown() override
    {
        // The logo and the fourth line were left empty by SetUp, so only these three need
        // clearing.
        for (QString *s : {&dados_cabecalho1, &dados_cabecalho2, &dados_cabecalho3})
            s->clear();
    }
    // Ends the document through the preview and gives what the preview prepared.
    PreparedReport termina(const QString &email = QString())
    {
        // The answer must be registered before montarel_end, because the preview opens and closes
        // inside that call. The lambda copies the pages and the address out of the form while the
        // form still exists.
        ui::ModalAnswers respostas;
        PreparedReport paginas;
        respostas.add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
            auto &f = static_cast<TFrmPreviewFR &>(d);
            paginas = f.Prepared();
            emailVisto = f.EmailDestino;
            return 2;
        });
        montarel_end(false, email);
        // Once ended there is no current document, so anything read through MontadoAtual() has to
        // be read before termina is called.
        EXPECT_EQ(MontadoAtual(), nullptr);
        return paginas;
    }
    // The address the preview form held, filled in by termina.
    QString emailVisto;
};

} // namespace

TEST_F(MontadoTest, LabelWidthsAreClampedToTheBand)
{
    // The labels start 20 from the left of a band 718 wide, which leaves 718 - 20 = 698. Width 0
    // takes all of that, 900 is cut down to it, 300 stays as given, and 698 is the largest width
    // that fits unchanged.
    const struct
    {
        int width;
        double esperado;
    } casos[] = {{0, 698}, {900, 698}, {300, 300}, {698, 698}};
    montarel_start(QStringLiteral("Recibo"), QString(), false, QString(), false);
    // The expected widths are worked out from this number, so the test stops here if the band
    // changes.
    ASSERT_EQ(MontadoAtual()->LarguraBanda(), 718);
    // The width is part of the text, which makes each label unique and lets the second loop find
    // it.
    for (const auto &c : casos)
        montarel_createlabel(QStringLiteral("largura %1").arg(c.width), true, 20, c.width, 0, false, false, 0);
    const PreparedReport p = termina();
    for (const auto &c : casos) {
        const Primitive *t = textoMontado(p.pages[0], QStringLiteral("largura %1").arg(c.width));
        ASSERT_TRUE(t) << c.width;
        // Page positions include the paper's margin while the label's left counts from the band,
        // hence the subtraction.
        EXPECT_EQ(t->clip.left() - p.setup.marginLeft(), 20) << c.width;
        EXPECT_EQ(t->clip.width(), c.esperado) << c.width;
    }
}

TEST_F(MontadoTest, LineSpacingMovesTextsSignaturesAndBandsButNotBarcodes)
{
    montarel_start(QStringLiteral("Termo de garantia"), QString(), false, QString(), false);
    // The spacing is set before any control is created, and the positions checked below already
    // include it.
    montarel_setlinespace(10);
    montarel_createassina(QStringLiteral("Cliente"), true, 100, 250, 50, false, true, false,
                          QStringLiteral("CPF 123.456.789-09"));
    // Read while the document is open, for the position of the line under the name.
    const int aaa = MontadoAtual()->AlturaFonte();
    // Taken now because the barcode that follows starts another band, and the current band would
    // then no longer be the signature's.
    Band *assinatura = MontadoAtual()->BandaAtual();
    montarel_createbarcode(QStringLiteral("ABCDEFGHIJ"), true, 600, 5, 40, true);
    montarel_createbarcode(QStringLiteral("OS-12"), false, 20, 5, 40, false);
    montarel_createassina(QStringLiteral("Loja"), true, 0, 200, 0, true, false, false, QString());
    MontadoAtual()->RlMontado.prepare(); // the bands fit themselves as they print

    // The line at 50 + 10, the name under its 4 pixels plus the spacing once more.
    const auto &itens = assinatura->controls();
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[0]->top, 60);
    EXPECT_EQ(itens[1]->top, 74);
    // The second text sits one font height plus one pixel under the name.
    EXPECT_EQ(itens[2]->top, 74 + aaa + 1);
    // The band fits its lowest control, plus the spacing and its bottom border.
    EXPECT_EQ(assinatura->height, itens[2]->bottom() + 1 + 10 + 1);

    // Barcodes take their top as given; one past the band's edge moves left to end there.
    std::vector<const Barcode *> codigos;
    // The controls come in the order they were created, so codigos[0] is the long barcode and
    // codigos[1] the short one.
    for (const Control *c : MontadoAtual()->RlMontado.allControls())
        if (const auto *b = dynamic_cast<const Barcode *>(c))
            codigos.push_back(b);
    ASSERT_EQ(codigos.size(), 2u);
    EXPECT_EQ(codigos[0]->width, 191); // 12 characters of 16 modules, less the last gap
    // Starting at 600 it would end at 600 + 191 = 791, past 718, so its left becomes 527.
    EXPECT_EQ(codigos[0]->left, 718 - 191);
    EXPECT_EQ(codigos[0]->top, 5);
    // The short one fits where it was asked for and keeps its left.
    EXPECT_EQ(codigos[1]->left, 20);

    const PreparedReport p = termina();
    const Primitive *nome = textoMontado(p.pages[0], QStringLiteral("Cliente"));
    ASSERT_TRUE(nome);
    // The name's top within the band is 74, so taking that from its top on the page gives the
    // band's own top.
    const double topoBanda = nome->rect.top() - 74;
    bool linha = false;
    // The line control is at 60 and 4 pixels high, and the stroke is drawn through its middle, at
    // 62. Left and width are those asked for, 100 and 250.
    for (const Primitive &it : p.pages[0].items)
        linha = linha || (it.kind == Primitive::Line && it.rect.top() == topoBanda + 62 &&
                          it.rect.left() - p.setup.marginLeft() == 100 && it.rect.width() == 250);
    EXPECT_TRUE(linha);
    EXPECT_TRUE(textoMontado(p.pages[0], QStringLiteral("ABCDEFGHIJ")));
    // A centred signature line sits in the middle of the band.
    const Primitive *loja = textoMontado(p.pages[0], QStringLiteral("Loja"));
    ASSERT_TRUE(loja);
    // Half of what the 200 wide signature leaves free: (718 - 200) / 2 = 259.
    EXPECT_EQ(loja->clip.left() - p.setup.marginLeft(), 259);
}

TEST_F(MontadoTest, HeaderHidesBlankSubtitleAndConditionAndSetsTheSubtitleLevelWithTheTitle)
{
    // Subtitle and condition are blank together or filled together, so the single flag preenchido
    // serves for both. The blank subtitle is two spaces, not an empty string, to show that blanks
    // alone also count as nothing.
    const struct
    {
        const char *subtitulo;
        const char *condicao;
    } casos[] = {{"  ", ""}, {"Nº 000123", "Período: 01/03/2026 a 31/03/2026"}};
    for (const auto &c : casos) {
        montarel_start(QStringLiteral("Ordem de serviço"), QString::fromUtf8(c.subtitulo), false,
                       QString::fromUtf8(c.condicao), false);
        montarel_createlabel(QStringLiteral("corpo"), true, 0, 0, 0, false, false, 0);
        const PreparedReport p = termina();
        const bool preenchido = QString::fromUtf8(c.subtitulo).trimmed().size() > 0;
        // The search uses the untrimmed text, so a subtitle printed as two spaces would be found
        // and fail the first case.
        const Primitive *tSub = textoMontado(p.pages[0], QString::fromUtf8(c.subtitulo));
        const Primitive *tCond = textoMontado(p.pages[0], QString::fromUtf8(c.condicao));
        EXPECT_EQ(tSub != nullptr, preenchido) << c.subtitulo;
        EXPECT_EQ(tCond != nullptr, preenchido) << c.condicao;
        ASSERT_TRUE(textoMontado(p.pages[0], QStringLiteral("Ordem de serviço")));
        if (preenchido) {
            const Primitive *tTitulo = textoMontado(p.pages[0], QStringLiteral("Ordem de serviço"));
            EXPECT_EQ(tSub->clip.top(), tTitulo->clip.top());
            // The subtitle is aligned right: its text ends exactly at the band's right edge, 718
            // from the margin.
            EXPECT_EQ(tSub->rect.right(), p.setup.marginLeft() + 718.0);
            EXPECT_TRUE(textoMontado(p.pages[0], dados_cabecalho1));
        }
    }
}

TEST_F(MontadoTest, HalfSheetLandscapeAndABandThatDoesNotFitMovesWhole)
{
    montarel_start(QStringLiteral("Recibo de pagamento"), QStringLiteral("Nº 42"), true,
                   QStringLiteral("Quitação da parcela 3/10"), true);
    // Set before the blocks, so that they are created in this font.
    montarel_setfont(QStringLiteral("Arial"), 11, false, false);
    for (int i = 1; i <= 12; ++i) {
        // Bands of three lines: one of them meets the foot of the first page.
        montarel_createlabel(QStringLiteral("bloco %1 linha 1").arg(i), true, 0, 0, 0, false, false, 0);
        // The false keeps this line in the band the label above started; 20 and then 40 are the
        // tops inside it. Both %1 in the memo's text take the same number.
        montarel_createlabel(QStringLiteral("bloco %1 linha 2").arg(i), false, 0, 0, 20, false, false, 0);
        montarel_creatememo(QStringLiteral("bloco %1 linha 3\nbloco %1 linha 4").arg(i), false, true, 0, 0, 40,
                            i == 12, false, 2);
    }
    montarel_createbarcode(QStringLiteral("REC-42"), true, 300, 10, 40, true);
    montarel_createassina(QStringLiteral("Loja de Informática Exemplo"), true, 0, 300, 40, true, false, false,
                          QStringLiteral("CNPJ 12.345.678/0001-95"));
    const PreparedReport p = termina(QStringLiteral("cliente@exemplo.test"));
    EXPECT_EQ(emailVisto, QStringLiteral("cliente@exemplo.test"));
    // The address reached the form, and the global holds nothing afterwards that a later preview
    // could pick up.
    EXPECT_TRUE(preview_emaildestino.isEmpty());
    // With a single page the check below would pass without proving anything.
    ASSERT_GE(p.pageCount(), 2);
    // Every band lies whole on one page.
    for (int i = 1; i <= 12; ++i) {
        int pagina = -1;
        // Four texts for three controls, because the memo's two lines are printed as separate
        // texts. The first one found sets the page and the other three must be on it.
        for (int n = 1; n <= 4; ++n) {
            const QString linha = QStringLiteral("bloco %1 linha %2").arg(i).arg(n);
            int achada = -1;
            for (int pg = 0; pg < p.pageCount(); ++pg)
                if (textoMontado(p.pages[static_cast<size_t>(pg)], linha))
                    achada = pg;
            ASSERT_GE(achada, 0) << linha.toStdString();
            if (pagina < 0)
                pagina = achada;
            EXPECT_EQ(achada, pagina) << linha.toStdString();
        }
    }

    auto dir = testutil::tempDir();
    const QString pdf = dir->filePath(QStringLiteral("meia.pdf"));
    savePdf(p, pdf);
    QProcess info;
    // pdfinfo comes with poppler; if it can't be started, the wait returns false and the test ends
    // here.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString saida = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(saida);
    ASSERT_TRUE(m.hasMatch()) << saida.toStdString();
    // PDF sizes are in points of 1/72 inch: about 595.3 x 25.4 / 72 gives 210 mm across, and about
    // 396.9 gives 140 mm down. The half millimetre of tolerance absorbs rounding.
    EXPECT_NEAR(m.captured(1).toDouble() * 25.4 / 72, 210, 0.5) << saida.toStdString();
    EXPECT_NEAR(m.captured(2).toDouble() * 25.4 / 72, 140, 0.5) << saida.toStdString();
    EXPECT_EQ(p.setup.orientation, Orientation::Landscape);

    // The folder has to exist first, since pdftoppm doesn't create it. It takes the last argument
    // as a prefix and adds the page number and the extension itself.
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    QProcess ppm;
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf,
                                           testutil::buildPath(QStringLiteral("screens/montado_meiafolha"))});
    EXPECT_TRUE(ppm.waitForFinished(60000));
}
