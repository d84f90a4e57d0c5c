// Issuing slips from a configuration of the database: one title alone, a
// queued batch numbered 1/n, the PDF names, the banner above the slip, the
// refused bank and the queue emptied whatever happened. The bank is the test
// layout of the harness (no real bank layout is needed to print).
#include "boletofixture.h"

#include "bancoteste.h"

#include "platform/os/printers.h"
#include "platform/ui/modal.h"
#include "testutil.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

using boletoteste::BoletoDbTest;
using boletoteste::paginaPng;
using boletoteste::textoPorPagina;
using teste::u8;

namespace {

// Slips printed here go through the program's own bol_emitir, with only the bank layout replaced.
// SetUp changes a global factory and the shared component, so TearDown has to undo the factory,
// and files made outside the test's own folder are listed for removal.
class EmitirBoletoTest : public BoletoDbTest
{
  protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so this fixture's own steps run while
        // the base's set-up is in place.
        BoletoDbTest::SetUp();
        // The one-title component and the queue print with the test layout:
        // it stays when the configuration's bank ("001") selects its kind again.
        vxboleto::setCriarComponente([] {
            auto c = std::make_unique<TRADuBoleto>();
            ComLayoutDeTeste(*c);
            return c;
        });
        // The factory only reaches components created through it, so the one BolComponente() hands
        // out gets the test layout directly as well.
        ComLayoutDeTeste(BolComponente());
        pasta = testutil_pasta();
    }

    void TearDown() override
    {
        // The factory is global and would otherwise keep giving the test layout to the tests that
        // follow.
        vxboleto::setCriarComponente(nullptr);
        for (const QString &f : criados)
            QFile::remove(f);
        BoletoDbTest::TearDown();
    }

    static void ComLayoutDeTeste(TRADuBoleto &b)
    {
        // The kind is set before the layout and matches bank 001 of the configurations. Selecting
        // that same kind again during issuing leaves the test layout in place. The layout belongs
        // to the bank object, which receives it through the unique_ptr.
        b.Banco().setTipoCobranca(cobBancoDoBrasil);
        b.Banco().DefinirLayout(std::make_unique<teste::TBancoTeste>(&b.Banco()));
    }

    static QString testutil_pasta()
    {
        // The same folder, beside the test program, in which bol_emitir puts a PDF when it is
        // given no file name.
        return QCoreApplication::applicationDirPath() + QStringLiteral("/boletos/");
    }

    // Fixed dates and address keep the slips the same on every run. Only the name, number and
    // value vary, and these are what the tests look for in the PDF and in its file name.
    TVXBolDados Dados(const QString &nome, const QString &numero, double valor = 150)
    {
        TVXBolDados d;
        d.DataDocumento = QDate(2026, 3, 2);
        d.Vencimento = QDate(2026, 3, 20);
        d.Valor = rtl::Currency(valor);
        d.NumeroDocumento = numero;
        d.Pagador.Nome = nome;
        d.Pagador.CPFCNPJ = QStringLiteral("529.982.247-25");
        d.Pagador.EndRua = QStringLiteral("RUA DAS FLORES");
        d.Pagador.EndNumero = QStringLiteral("100");
        d.Pagador.EndCidade = QStringLiteral("SOROCABA");
        d.Pagador.EndUF = QStringLiteral("SP");
        return d;
    }

    // A file the test makes beside the test program, removed afterwards.
    QString criado(const QString &arquivo)
    {
        // Noted before anything is printed, so TearDown removes the file even if an assertion ends
        // the test early. Deleting an old copy first keeps a file from a previous run from
        // satisfying an exists check.
        criados << arquivo;
        QFile::remove(arquivo);
        return arquivo;
    }

    QString pasta;
    QStringList criados;
};

QByteArray imagem(int largura, int altura, const char *formato)
{
    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(QColor(0, 90, 200));
    // The middle third turns yellow and the rest stays blue: with a height of 60, rows 20 to 39
    // are yellow. The banner test looks for these two colours from the top down.
    for (int x = 0; x < largura; ++x)
        for (int y = altura / 3; y < 2 * altura / 3; ++y)
            img.setPixelColor(x, y, QColor(255, 200, 0));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

QStringList Parcelas(const QString &texto)
{
    // Accepts the varying spaces after the slash and rebuilds the number without them, so "001 /
    // 003" becomes "001/003".
    static const QRegularExpression parcela(QStringLiteral("(\\d{3}) /\\s+(\\d{3})"));
    QStringList vistas;
    for (auto it = parcela.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        vistas << m.captured(1) + QLatin1Char('/') + m.captured(2);
    }
    // A number printed more than once on a slip counts once, which leaves one entry per instalment
    // in order of appearance.
    vistas.removeDuplicates();
    return vistas;
}

TEST_F(EmitirBoletoTest, FilaVaziaImprimeOsDadosComoUmDeUm)
{
    const int codigo = configPadrao(QStringLiteral("CARNE"), {{"CFB_COMPONENTEBOL", "RADUC"}});
    const QString pdf = criado(pasta + QStringLiteral("JOSE_DA_SILVA_bol15.pdf"));

    // A file name made only of spaces counts as none, so the name is built from the payer and the
    // document number: JOSE DA SILVA and 15 give JOSE_DA_SILVA_bol15.pdf.
    bol_emitir(Dados(QStringLiteral("JOSE DA SILVA"), QStringLiteral("15")), codigo, true,
               QStringLiteral("  "), false);

    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QStringList paginas = textoPorPagina(pdf);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_EQ(Parcelas(paginas[0]), QStringList{"001/001"}) << paginas[0].toStdString();
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("JOSE DA SILVA")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("150,00")));
    EXPECT_TRUE(paginas[0].contains(u8("Não receber após 30 dias do vencimento")));
    EXPECT_EQ(BolComponente().ListadeBoletos().Count(), 0);
    // The printing object is detached from the component once the slip is done, so the component
    // keeps no pointer to it between calls.
    EXPECT_EQ(BolComponente().RADuBoletoFC(), nullptr);

    // A named file in folders that do not exist yet: they are made.
    const QString fundo = dir->filePath(QStringLiteral("a/b/c/boleto.pdf"));
    bol_emitir(Dados(QStringLiteral("JOSE DA SILVA"), QStringLiteral("16")), codigo, true, fundo, false);
    EXPECT_TRUE(QFileInfo::exists(fundo));
}

TEST_F(EmitirBoletoTest, TresNaFilaImprimemUmATresDeTresEIgnoramOsDados)
{
    const int codigo = configPadrao(QStringLiteral("CARNE"), {{"CFB_COMPONENTEBOL", "RADUC"}});
    // Gives documents 101, 102 and 103 worth 10, 20 and 30, each with its own payer, so that the
    // text of the PDF shows which ones were printed.
    for (int i = 1; i <= 3; ++i)
        bol_addprecarga(Dados(QStringLiteral("PAGADOR %1").arg(i), QString::number(100 + i), 10.0 * i),
                        codigo);
    ASSERT_EQ(BolComponente().ListadeBoletos().Count(), 3);
    const QString pdf = criado(dir->filePath(QStringLiteral("lote.pdf")));

    // With titles waiting in the queue, the data passed here is not printed at all; it counts only
    // when the queue is empty. The total in 001/003 is the size of the queue.
    bol_emitir(Dados(QStringLiteral("IGNORADO"), QStringLiteral("999")), codigo, true, pdf, false);

    const QString texto = textoPorPagina(pdf).join(QString());
    EXPECT_EQ(Parcelas(texto), QStringList({"001/003", "002/003", "003/003"})) << texto.toStdString();
    for (const char *nome : {"PAGADOR 1", "PAGADOR 2", "PAGADOR 3"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(nome))) << nome;
    EXPECT_FALSE(texto.contains(QStringLiteral("IGNORADO")));
    EXPECT_EQ(BolComponente().ListadeBoletos().Count(), 0);
}

TEST_F(EmitirBoletoTest, NomeComBarrasEPontosFicaNaPastaBoletos)
{
    const int codigo = configPadrao();
    // The payer's name becomes part of a file name, so its dots and slashes must not act as a
    // path: "../../x" comes out as "____x" and the file stays in this folder.
    const QString esperado = criado(pasta + QStringLiteral("____x_bol7.pdf"));
    bol_emitir(Dados(QStringLiteral("../../x"), QStringLiteral("7")), codigo, true, QString(), false);
    EXPECT_TRUE(QFileInfo::exists(esperado));
    // Where the PDF would land, two folders up, if the name were used unchanged.
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("../../x_bol7.pdf")));
}

TEST_F(EmitirBoletoTest, BannerDaConfiguracaoAcimaDoBoleto)
{
    // A BMP here, while the configuration tests store PNG: the banner must print from this format
    // too.
    const int codigo = configPadrao(QStringLiteral("COM BANNER"), {{"CFB_BANNER", imagem(600, 60, "BMP")}});
    const QString pdf = criado(dir->filePath(QStringLiteral("banner.pdf")));
    bol_emitir(Dados(QStringLiteral("MARIA"), QStringLiteral("21")), codigo, true, pdf, false);
    ASSERT_TRUE(QFileInfo::exists(pdf));

    // The page as a picture: the banner's blue and yellow stripes at the top,
    // above the slip (saved under build/screens for a look).
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    const QString png = paginaPng(pdf, 1, testutil::buildPath(QStringLiteral("screens/boleto_banner.png")), 72);
    QImage pagina(png);
    ASSERT_FALSE(pagina.isNull()) << png.toStdString();
    int azul = -1, amarelo = -1;
    // Only the top quarter of the page is scanned, where the banner belongs, and the loop stops
    // once both colours were seen. A colour not found stays at -1 and fails the checks below.
    for (int y = 0; y < pagina.height() / 4 && (azul < 0 || amarelo < 0); ++y)
        for (int x = 0; x < pagina.width(); ++x) {
            const QColor c = pagina.pixelColor(x, y);
            // The limits are loose because drawing the page may blend colours slightly. The
            // banner's blue is 0, 90, 200 and its yellow 255, 200, 0, both well inside them.
            if (azul < 0 && c.blue() > 150 && c.red() < 60)
                azul = y;
            if (amarelo < 0 && c.red() > 200 && c.green() > 150 && c.blue() < 90)
                amarelo = y;
        }
    EXPECT_GE(azul, 0);
    // Strictly greater: the banner starts with a blue band, so yellow must first appear on a lower
    // row.
    EXPECT_GT(amarelo, azul);
    EXPECT_TRUE(textoPorPagina(pdf).join(QString()).contains(QStringLiteral("MARIA")));
}

TEST_F(EmitirBoletoTest, BancoNaoSuportadoAbortaComSuaMensagem)
{
    const int codigo = configPadrao(QStringLiteral("X"), {{"CFB_CONTA_BANCO", "777"}});
    const QString pdf = criado(dir->filePath(QStringLiteral("nao.pdf")));
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Erro"), 1);
    // The user is told the reason in the "Erro" window, and EAbort then only stops the caller. A
    // single opened window confirms that the exception adds no second message.
    EXPECT_THROW(bol_emitir(Dados(QStringLiteral("A"), QStringLiteral("1")), codigo, true, pdf, false),
                 rtl::EAbort);
    ASSERT_EQ(respostas.opened().size(), 1);
    EXPECT_EQ(respostas.opened()[0].title, "Erro");
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(EmitirBoletoTest, FilaEsvaziadaMesmoQuandoAImpressaoFalha)
{
    const int codigo = configPadrao();
    bol_addprecarga(Dados(QStringLiteral("A"), QStringLiteral("1")), codigo);
    bol_addprecarga(Dados(QStringLiteral("B"), QStringLiteral("2")), codigo);
    // A free field of the wrong size gives a barcode the final check refuses.
    teste::Banco(BolComponente()).CampoLivre = QStringLiteral("curto");
    const QString pdf = criado(dir->filePath(QStringLiteral("falha.pdf")));
    // Which exception comes out does not matter here; what counts is the state left behind. Titles
    // still queued after a failure would be printed together with the next customer's slip.
    EXPECT_ANY_THROW(bol_emitir(Dados(QStringLiteral("C"), QStringLiteral("3")), codigo, true, pdf, false));
    EXPECT_EQ(BolComponente().ListadeBoletos().Count(), 0);
    EXPECT_EQ(BolComponente().RADuBoletoFC(), nullptr);

    // A configuration that does not print with the component prints nothing,
    // and also empties the queue.
    const int outro = configPadrao(QStringLiteral("OUTRO"), {{"CFB_COMPONENTEBOL", "OUTRO"}});
    bol_addprecarga(Dados(QStringLiteral("A"), QStringLiteral("1")), outro);
    bol_emitir(Dados(QStringLiteral("C"), QStringLiteral("3")), outro, true, pdf, false);
    // The same path served both calls, so this shows that neither the failed printing nor the
    // skipped one left a file.
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(BolComponente().ListadeBoletos().Count(), 0);
}

TEST_F(EmitirBoletoTest, PreviewComONomeBoleto)
{
    const int codigo = configPadrao(QStringLiteral("ENTREGA"), {{"CFB_COMPONENTEBOL", "RADUE"}});
    // The list is replaced so that the preview does not depend on the printers of the machine. It
    // is global, hence the reset to nullptr further down.
    vxpreview::setPrinterList([] { return QStringList{QStringLiteral("PDF")}; });
    ui::ModalAnswers respostas;
    int paginas = -1;
    QString tipo;
    respostas.add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
        // Copied out while the preview is open, since the form is only at hand inside the answer.
        // The initial -1 would show that the answer never ran.
        paginas = static_cast<TFrmPreviewFR &>(d).Prepared().pageCount();
        tipo = static_cast<TFrmPreviewFR &>(d).TipoEmail;
        return 2;
    });
    bol_emitir(Dados(QStringLiteral("A"), QStringLiteral("1")), codigo, false, QString(), false);
    ASSERT_EQ(respostas.opened().size(), 1);
    EXPECT_EQ(respostas.opened()[0].title, "Visualizando boleto");
    vxpreview::setPrinterList(nullptr);
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(tipo, "boleto");
    EXPECT_TRUE(preview_tipoemail.isEmpty()) << "the preview clears the mail kind it was given";
}

} // namespace

namespace {

// Printers of a test: two queues, the second the default.
struct TImpressorasTeste : os::PrinterSystem
{
    QStringList printerNames() const override
    {
        // The order matters, as BolImpressora is an index into this list: 0 is Escritorio and 1 is
        // Boletos-Laser, which is also the default.
        return {QStringLiteral("Escritorio"), QStringLiteral("Boletos-Laser")};
    }
    QString defaultPrinter() const override { return QStringLiteral("Boletos-Laser"); }
    os::PrinterDetails details(const QString &) const override { return {}; }
};

TEST(ImpressoraDoPrograma, EscolheAImpressoraPeloIndiceEPeloNomeEGravaPdfOuHtml)
{
    TImpressorasTeste impressoras;
    os::setPrinterSystem(&impressoras);
    struct TVolta
    {
        // Runs on every way out of the test, including a failed ASSERT. It is declared after the
        // printers and so destroyed before them, which clears the global pointer while the object
        // still exists.
        ~TVolta()
        {
            os::setPrinterSystem(nullptr);
            BolImpressora = 0;
        }
    } volta;
    auto pasta = testutil::tempDir();

    TRADuBoleto boleto;
    teste::PrepararBoleto(boleto);
    teste::NovoTitulo(boleto, QStringLiteral("4561"), QDate(2026, 5, 10), rtl::Currency(99.9))
        .Sacado->NomeSacado = QStringLiteral("PAGADOR DO TESTE");
    TVX_RADuBoletoFCFortes impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.Filtro = fiPDF;
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("um.pdf")));

    // An index past the list leaves the selection; a valid one selects.
    BolImpressora = 5;
    impressora.Imprimir();
    // With two printers only 0 and 1 are valid, so 5 is ignored and the default, 1, remains
    // selected.
    EXPECT_EQ(os::selectedPrinter(), 1);
    BolImpressora = 0;
    impressora.Imprimir();
    EXPECT_EQ(os::selectedPrinter(), 0);
    // The printer's name wins, in any letter case.
    impressora.PrinterName = QStringLiteral("BOLETOS-laser");
    impressora.Imprimir();
    // BolImpressora is still 0 at this point, so a result of 1 can only come from the name.
    EXPECT_EQ(os::selectedPrinter(), 1);
    EXPECT_TRUE(textoPorPagina(impressora.NomeArquivo())
                    .join(QString())
                    .contains(QStringLiteral("PAGADOR DO TESTE")));

    impressora.Filtro = fiHTML;
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("um.html")));
    impressora.Imprimir();
    EXPECT_TRUE(testutil::readFile(impressora.NomeArquivo()).contains("PAGADOR DO TESTE"));

    // Straight to the printer with its set-up dialog: cancelling prints nothing.
    impressora.Filtro = fiNenhum;
    // With the preview off, the set-up dialog is the only window expected, which the count of one
    // below confirms.
    impressora.MostrarPreview = false;
    impressora.MostrarSetup = true;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("QPrintDialog"), 2);
    impressora.Imprimir();
    ASSERT_EQ(respostas.opened().size(), 1);
    EXPECT_EQ(respostas.opened()[0].className, "QPrintDialog");
}

} // namespace
