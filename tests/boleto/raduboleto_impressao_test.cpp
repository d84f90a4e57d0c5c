// The print base and the printed slips: settings and file names, the PDF
// operations and their errors, and the A4 slip and carnê read back from the
// PDF (text, page size, barcodes and QR codes decoded from 300 dpi pages).
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancoteste.h"
#include "febraban.h"
#include "pdf.h"
#include "testutil.h"

#include "platform/report/output.h"
#include "platform/rtl/formatting.h"
#include "raduutil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

using namespace teste;

namespace {

// A printer of the tests: prints the form of its layout to the file of the
// filter (PDF or HTML) and records what the print saw.
class TImpressoraTeste : public TRADuBoletoFCClass
{
  public:
    // Counts only prints that passed the base class's checks, because Registrar runs after the
    // base call. A refused print leaves it at zero.
    int Impressoes = 0;
    QString NomeVisto;
    // This value and those below start as something a print under test should not leave: -2 is
    // neither a title index nor the -1 that means no single title.
    TRADuBoletoFCFiltro FiltroVisto = fiNenhum;
    bool PreviewVisto = true;
    bool SetupVisto = true;
    QString ImpressoraVista;
    int IndiceVisto = -2;
    // Makes Registrar throw once it has recorded the settings, so a test can look at both the
    // values during the failed print and those restored after it.
    bool Falhar = false;
    // Called by Imprimir between building the renderer and preparing its pages, the point where a
    // band can still be added. ImprimirStream does not call it.
    std::function<void(TRADuBoletoFCFortesFr &)> AoMontar;

    void Imprimir() override
    {
        // The base call throws when there is no component or the list is empty, so it must come
        // first: nothing is recorded or drawn for a refused print.
        TRADuBoletoFCClass::Imprimir();
        Registrar();
        // The renderer is built anew inside each print, while the layout, title index and filter
        // of that output are in force.
        TRADuBoletoFCFortesFr fr(*this);
        if (AoMontar)
            AoMontar(fr);
        // Pages are prepared whatever the filter is, but only PDF and HTML write a file. With
        // fiJPG the print ends normally and leaves nothing on disk.
        const vxreport::PreparedReport paginas = fr.Preparar();
        if (Filtro == fiPDF)
            vxreport::savePdf(paginas, NomeArquivo());
        else if (Filtro == fiHTML)
            vxreport::saveHtml(paginas, NomeArquivo());
    }

    void ImprimirStream(QIODevice *Stream) override
    {
        // The stream form writes PDF without looking at the filter, and the caller's stream must
        // already be open for writing when it gets here.
        TRADuBoletoFCClass::ImprimirStream(Stream);
        Registrar();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), Stream);
    }

  private:
    // Copies the settings while the output is running. The output methods put them back before
    // they return, so a test could not read them from the printer afterwards.
    void Registrar()
    {
        ++Impressoes;
        NomeVisto = NomeArquivo();
        FiltroVisto = Filtro;
        PreviewVisto = MostrarPreview;
        SetupVisto = MostrarSetup;
        ImpressoraVista = PrinterName;
        IndiceVisto = IndiceImprimirIndividual;
        if (Falhar)
            throw ERADuBoletoException(QStringLiteral("falha da impressora"));
    }
};

// The text of each page of a PDF, with the typographic ligatures the text
// shaper puts in ("fi" of "insuficiente") spelt out.
QStringList TextoPorPagina(const QString &pdf)
{
    // The "-" sends the text to standard output, and -layout keeps words printed side by side on
    // the same text line, which the searches for whole phrases need.
    QString texto = testutil::runOutput(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    texto.replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
    QStringList paginas = texto.split(QLatin1Char('\f'));
    // Each page ends in a form feed, so three pages split into four pieces with the last one
    // empty. Dropping that piece makes the list size equal the page count.
    if (!paginas.isEmpty() && paginas.back().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

// The component with three titles of 1.234,56 of the test bank, as a carnê
// of three instalments.
struct TCenario
{
    // The printer keeps a pointer to this component, so the component is declared first: members
    // are destroyed in reverse order and the printer goes before what it points to.
    TRADuBoleto Boleto;
    TImpressoraTeste Impressora;
    std::unique_ptr<QTemporaryDir> Pasta = testutil::tempDir();

    explicit TCenario(TRADuBolLayOut layout = lPadrao, int titulos = 3)
    {
        PrepararBoleto(Boleto);
        // With the standard message off, the instructions on the slip are the ones that the tests
        // set themselves.
        Boleto.ImprimirMensagemPadrao = false;
        TRADuCedente &c = Boleto.Cedente();
        c.Logradouro = QStringLiteral("Av. Brasil");
        c.NumeroRes = QStringLiteral("1500");
        c.Bairro = QStringLiteral("Centro");
        c.Cidade = QStringLiteral("Campinas");
        c.UF = QStringLiteral("SP");
        c.CEP = QStringLiteral("13010-000");
        c.Telefone = QStringLiteral("(19) 3232-0000");
        Impressora.LayOut = layout;
        Impressora.setRADuBoleto(&Boleto);
        Impressora.setDirLogo(Pasta->path());
        // Each title gets its own document number, due date, payer and instalment, so its text can
        // be told apart. For i = 1 they are 4562, 11/05/2026, "Pagador Numero 2" and instalment 2.
        for (int i = 0; i < titulos; ++i) {
            TRADuTitulo &t = NovoTitulo(Boleto, QStringLiteral("%1").arg(4561 + i), QDate(2026, 5, 10 + i),
                                        rtl::Currency::fromRaw(12345600));
            t.DataDocumento = QDate(2026, 3, 16);
            t.DataProcessamento = QDate(2026, 3, 17);
            t.Sacado->NomeSacado = QStringLiteral("Pagador Numero %1").arg(i + 1);
            t.Sacado->Endereco->Logradouro = QStringLiteral("Rua das Flores");
            t.Sacado->Endereco->Numero = QStringLiteral("100");
            t.Sacado->Endereco->Bairro = QStringLiteral("Jardim");
            t.Sacado->Endereco->Cidade = QStringLiteral("Sorocaba");
            t.Sacado->Endereco->UF = QStringLiteral("SP");
            t.Sacado->Endereco->CEP = QStringLiteral("18000000");
            t.Mensagem = {QStringLiteral("Não receber após 30 dias do vencimento")};
            t.setTotalParcelas(titulos);
            t.setParcela(i + 1);
        }
        Impressora.setNomeArquivo(Pasta->filePath(QStringLiteral("boletos.pdf")));
    }

    TRADuTitulo &Titulo(int i) { return Boleto.ListadeBoletos()[i]; }
    // The expected barcode and digit line come from the component's own calculation, so comparing
    // them with the PDF proves only the printing. The febraban checks in the slip test cover the
    // calculation itself.
    QString CodigoBarras(int i) { return Boleto.Banco().MontarCodigoBarras(Titulo(i)); }
    QString LinhaDigitavel(int i) { return Boleto.Banco().MontarLinhaDigitavel(CodigoBarras(i), Titulo(i)); }
};

// Codes are not required to come out of the pages in title order. Sorting both lists compares
// their contents and still notices a missing, extra or repeated code.
QStringList Ordenada(QStringList l)
{
    l.sort();
    return l;
}

// ------------------------------------------------------------- print base

TEST(BasePreImpressao, PropriedadesEPadroes)
{
    TImpressoraTeste fc;
    EXPECT_EQ(fc.LayOut, lPadrao);
    EXPECT_EQ(fc.Filtro, fiNenhum);
    EXPECT_TRUE(fc.MostrarPreview && fc.MostrarSetup && fc.MostrarProgresso);
    EXPECT_EQ(fc.NumCopias(), 1);
    EXPECT_TRUE(fc.CalcularNomeArquivoPDFIndividual);
    EXPECT_FALSE(fc.AlterarEscalaPadrao);
    EXPECT_EQ(fc.NovaEscala, 96);
    EXPECT_EQ(fc.IndiceImprimirIndividual, -1);
    // A negative number of copies is stored as zero, not refused.
    fc.setNumCopias(-3);
    EXPECT_EQ(fc.NumCopias(), 0);
    fc.setNumCopias(2);
    EXPECT_EQ(fc.NumCopias(), 2);

    // The program folder ends in a slash, so the expected paths below are plain concatenations.
    const QString app = TRADuBoletoFCClass::PastaAplicacao();
    EXPECT_TRUE(app.endsWith(QLatin1Char('/')));
    EXPECT_EQ(fc.DirLogo(), app + QStringLiteral("Logos"));
    // Outer blanks and all trailing slashes are removed, so a file name can be joined to the
    // folder with one slash.
    fc.setDirLogo(QStringLiteral("  /opt/logos//  "));
    EXPECT_EQ(fc.DirLogo(), QStringLiteral("/opt/logos"));

    // A blank name becomes "boleto" in the program folder, a bare file name goes to that folder,
    // and a path ending in a slash gets "boleto" added. No extension is added yet; the output
    // methods do that.
    const struct
    {
        const char *escrito;
        QString lido;
    } nomes[] = {
        {"", app + QStringLiteral("boleto")},
        {"   ", app + QStringLiteral("boleto")},
        {"  /tmp/saida/boletos.pdf  ", QStringLiteral("/tmp/saida/boletos.pdf")},
        {"carne.pdf", app + QStringLiteral("carne.pdf")},
        {"/tmp/saida/", QStringLiteral("/tmp/saida/boleto")},
    };
    for (const auto &n : nomes) {
        fc.setNomeArquivo(QString::fromUtf8(n.escrito));
        EXPECT_EQ(fc.NomeArquivo(), n.lido) << n.escrito;
    }
}

TEST(BasePreImpressao, GerarPDFTituloNomeiaPeloDocumentoSemMudarDePasta)
{
    TCenario c;
    // Only the digits of the document number reach the file name: "NF-123/1" gives "_1231" before
    // the extension. A slash left in would have pointed to another folder.
    c.Titulo(2).NumeroDocumento = QStringLiteral("NF-123/1");
    const QString base = c.Pasta->filePath(QStringLiteral("boletos.pdf"));
    const QString esperado = c.Pasta->filePath(QStringLiteral("boletos_1231.pdf"));

    // The index counts from zero, so 2 is the third title, the one whose payer is looked for in
    // the single page.
    EXPECT_EQ(c.Impressora.GerarPDFTitulo(2), esperado);
    EXPECT_TRUE(QFile::exists(esperado));
    EXPECT_EQ(c.Impressora.NomeVisto, esperado);
    EXPECT_EQ(c.Impressora.IndiceVisto, 2);
    // The one-title name and index hold only during the print. Both are put back, so a later
    // GerarPDF writes the full list under the original name.
    EXPECT_EQ(c.Impressora.NomeArquivo(), base);
    EXPECT_EQ(c.Impressora.IndiceImprimirIndividual, -1);
    const QStringList paginas = TextoPorPagina(esperado);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Pagador Numero 3")));

    // Without the one-title name, the call writes every title under the name.
    c.Impressora.setNomeArquivo(c.Pasta->filePath(QStringLiteral("todos")));
    c.Impressora.CalcularNomeArquivoPDFIndividual = false;
    const QString todos = c.Pasta->filePath(QStringLiteral("todos.pdf"));
    // Title 1 is asked for, yet all three pages are written. The missing ".pdf" is added, and here
    // the changed name stays set after the call.
    EXPECT_EQ(c.Impressora.GerarPDFTitulo(1), todos);
    EXPECT_EQ(c.Impressora.NomeArquivo(), todos);
    EXPECT_EQ(TextoPorPagina(todos).size(), 3);
}

TEST(BasePreImpressao, NomeVazioGravaBoletoPdfNaPastaDoPrograma)
{
    TCenario c(lPadrao, 1);
    c.Impressora.setNomeArquivo(QString());
    const QString esperado = TRADuBoletoFCClass::PastaAplicacao() + QStringLiteral("boleto.pdf");
    // This file lands in the program folder, outside the temporary one. It is removed first, so
    // that an old copy cannot satisfy the check, and again at the end.
    QFile::remove(esperado);
    EXPECT_EQ(c.Impressora.GerarPDF(), esperado);
    EXPECT_TRUE(QFile::exists(esperado));
    QFile::remove(esperado);
}

TEST(BasePreImpressao, LogoPngAntesDoBmpEEventoNoLugarDoArquivo)
{
    TImpressoraTeste fc;
    auto pasta = testutil::tempDir();
    fc.setDirLogo(pasta->path() + QLatin1Char('/'));
    QImage verde(8, 4, QImage::Format_RGB32);
    verde.fill(Qt::green);
    QImage azul(8, 4, QImage::Format_RGB32);
    azul.fill(Qt::blue);

    // The image starts with one pixel, so finding it null afterwards proves that CarregarLogo
    // cleared it and did not just leave it alone.
    QImage logo(1, 1, QImage::Format_RGB32);
    fc.CarregarLogo(logo, 341);
    EXPECT_TRUE(logo.isNull()) << "sem arquivo o logo fica vazio";
    EXPECT_EQ(fc.ArquivoLogo(341), pasta->filePath(QStringLiteral("341.bmp")));

    // The two files differ in colour, so the pixel read back tells which one was loaded: green for
    // the PNG, blue for the BMP once the PNG is gone.
    ASSERT_TRUE(azul.save(pasta->filePath(QStringLiteral("341.bmp"))));
    ASSERT_TRUE(verde.save(pasta->filePath(QStringLiteral("341.png"))));
    EXPECT_EQ(fc.ArquivoLogo(341), pasta->filePath(QStringLiteral("341.png")));
    // Bank numbers are padded to three digits, so bank 1 looks for "001". With no PNG there, the
    // BMP name is returned although that file does not exist either.
    EXPECT_EQ(fc.ArquivoLogo(1), pasta->filePath(QStringLiteral("001.bmp")));
    fc.CarregarLogo(logo, 341);
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.pixelColor(0, 0), QColor(Qt::green));
    QFile::remove(pasta->filePath(QStringLiteral("341.png")));
    fc.CarregarLogo(logo, 341);
    EXPECT_EQ(logo.pixelColor(0, 0), QColor(Qt::blue));

    int pedido = 0;
    // The folder has no logo for bank 237, so the green pixel can only come from the event, which
    // fills the image passed by reference.
    fc.OnObterLogo = [&](QImage &img, int banco) {
        pedido = banco;
        img = verde;
    };
    fc.CarregarLogo(logo, 237);
    EXPECT_EQ(pedido, 237);
    EXPECT_EQ(logo.pixelColor(0, 0), QColor(Qt::green));
}

TEST(BasePreImpressao, ErrosComAsMensagensDoComponente)
{
    TImpressoraTeste solto;
    QBuffer buffer;
    const QString semComponente = u8("Componente não está associado a RADuBoleto");
    // The buffer is never opened, which does not matter here: the missing component is reported
    // before any output tries to write.
    EXPECT_EQ(mensagemDe([&] { solto.Imprimir(); }), semComponente);
    EXPECT_EQ(mensagemDe([&] { solto.ImprimirStream(&buffer); }), semComponente);
    EXPECT_EQ(mensagemDe([&] { solto.GerarPDF(); }), semComponente);
    EXPECT_EQ(mensagemDe([&] { solto.GerarPDFStream(&buffer); }), semComponente);

    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    solto.setRADuBoleto(&boleto);
    // The stream is checked before the list.
    EXPECT_EQ(mensagemDe([&] { solto.ImprimirStream(nullptr); }), u8("Stream não pode ser nulo"));
    const QString vazia = u8("Lista de Boletos está vazia");
    EXPECT_EQ(mensagemDe([&] { solto.ImprimirStream(&buffer); }), vazia);
    EXPECT_EQ(mensagemDe([&] { solto.GerarPDF(); }), vazia);
    EXPECT_EQ(mensagemDe([&] { solto.GerarPDFTitulo(0); }), vazia);
    EXPECT_EQ(mensagemDe([&] { solto.GerarHTML(); }), vazia);
    // One title makes the list non-empty, so the call gets past that check and index 4 is refused
    // by its own message; only index 0 exists now.
    NovoTitulo(boleto, QStringLiteral("1"), QDate(2026, 5, 10), rtl::Currency::fromRaw(10000));
    EXPECT_EQ(mensagemDe([&] { solto.GerarPDFTitulo(4); }),
              u8("Boleto de índice 4 não existe na lista de boletos"));
    // All the refusals came from the base class before Registrar, so this printer counted no print
    // at all.
    EXPECT_EQ(solto.Impressoes, 0);
}

TEST(BasePreImpressao, SaidasRestauramAConfiguracaoMesmoQuandoAImpressaoFalha)
{
    TCenario c(lPadrao, 1);
    TImpressoraTeste &fc = c.Impressora;
    fc.PrinterName = QStringLiteral("Laser do caixa");
    fc.Falhar = true;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Each output is wrapped in a function so that one loop can run them all. They hold references
    // to the printer and the buffer, which outlive the loop.
    const std::pair<const char *, std::function<void()>> saidas[] = {
        {"GerarPDF", [&] { fc.GerarPDF(); }},
        {"GerarPDFTitulo", [&] { fc.GerarPDFTitulo(0); }},
        {"GerarPDFStream", [&] { fc.GerarPDFStream(&buffer); }},
        {"GerarPDFTituloStream", [&] { fc.GerarPDFTituloStream(0, &buffer); }},
        {"GerarHTML", [&] { fc.GerarHTML(); }},
        {"GerarJPG", [&] { fc.GerarJPG(); }},
    };
    for (const auto &[nome, saida] : saidas) {
        // The name is set again in each round because an output may leave its own extension on it,
        // as the HTML and JPG cases below show.
        fc.setNomeArquivo(c.Pasta->filePath(QStringLiteral("saida")));
        EXPECT_EQ(mensagemDe(saida), QStringLiteral("falha da impressora")) << nome;
        EXPECT_EQ(fc.Filtro, fiNenhum) << nome;
        EXPECT_TRUE(fc.MostrarPreview && fc.MostrarSetup) << nome;
        EXPECT_EQ(fc.PrinterName, QStringLiteral("Laser do caixa")) << nome;
        EXPECT_EQ(fc.IndiceImprimirIndividual, -1) << nome;
        // These are the values seen during the print: no preview and no setup dialog may open
        // while a file is made, even though both are switched on again afterwards.
        EXPECT_FALSE(fc.PreviewVisto || fc.SetupVisto) << nome;
    }

    // What each output sets for its call, and the name it leaves.
    fc.Falhar = false;
    // The extension of the output replaces the one given: "saida.txt" becomes "saida.html" and
    // then "saida.jpg", and the printer keeps the new name.
    fc.setNomeArquivo(c.Pasta->filePath(QStringLiteral("saida.txt")));
    fc.GerarHTML();
    EXPECT_EQ(fc.FiltroVisto, fiHTML);
    EXPECT_TRUE(fc.ImpressoraVista.isEmpty());
    EXPECT_EQ(fc.NomeArquivo(), c.Pasta->filePath(QStringLiteral("saida.html")));
    EXPECT_TRUE(QFile::exists(fc.NomeArquivo()));
    fc.GerarJPG();
    EXPECT_EQ(fc.FiltroVisto, fiJPG);
    EXPECT_EQ(fc.NomeArquivo(), c.Pasta->filePath(QStringLiteral("saida.jpg")));
    EXPECT_FALSE(QFile::exists(fc.NomeArquivo())) << "the renderer prints nothing for JPG";
    fc.GerarPDFTituloStream(0, &buffer);
    EXPECT_EQ(fc.FiltroVisto, fiPDF);
    EXPECT_EQ(fc.PrinterName, QStringLiteral("Laser do caixa")) << "the stream keeps the printer";
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
}

TEST(BasePreImpressao, AceiteDaLetraDoBanco)
{
    TCenario c(lPadrao, 1);
    c.Titulo(0).Aceite = atSim;
    EXPECT_EQ(c.Impressora.DefinirAceiteSN(c.Titulo(0)), QStringLiteral("S"));
    c.Titulo(0).Aceite = atNao;
    EXPECT_EQ(c.Impressora.DefinirAceiteSN(c.Titulo(0)), QStringLiteral("N"));
}

// ------------------------------------------------------------ the slips

struct TLayoutCaso
{
    // Also the suffix of the generated test's name, so it may hold only letters, digits and
    // underscores and must differ between cases.
    const char *Nome;
    TRADuBolLayOut LayOut;
};

class BoletoImpresso : public ::testing::TestWithParam<TLayoutCaso>
{
};

TEST_P(BoletoImpresso, TresTitulosComTextosPaginasECodigosDeBarras)
{
    TCenario c(GetParam().LayOut);
    const QString pdf = c.Impressora.GerarPDF();
    const QStringList paginas = TextoPorPagina(pdf);
    const bool carne = GetParam().LayOut == lCarne;
    const bool entrega = GetParam().LayOut == lPadraoEntrega;

    const QString info = testutil::runOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    // The two slip layouts give each title a page of its own. Carnê leaves may share a page, so
    // there the page count is left open and each title is looked for in the whole text.
    if (!carne) {
        ASSERT_EQ(paginas.size(), 3);
    }
    const QString tudo = paginas.join(QString());
    for (int i = 0; i < 3; ++i) {
        const QString &texto = carne ? tudo : paginas[i];
        const TRADuTitulo &t = c.Titulo(i);
        // The digit line, our number, due date and payer belong to one title. The amount, the
        // payee and the instruction are common to all, so on a carnê they only prove that the text
        // was printed at least once.
        for (const QString &esperado :
             {c.LinhaDigitavel(i), c.Boleto.Banco().MontarCampoNossoNumero(t),
              QStringLiteral("%1/05/2026").arg(10 + i), QStringLiteral("1.234,56"), t.Sacado->NomeSacado,
              u8("Loja de Informática Ltda - CNPJ: 11.222.333/0001-81"), QStringLiteral("123.456.789-09"),
              QStringLiteral("999-0"), u8("Não receber após 30 dias")})
            EXPECT_TRUE(texto.contains(esperado))
                << GetParam().Nome << " title " << i << ": " << esperado.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("16/03/2026")) &&
                    texto.contains(QStringLiteral("17/03/2026")));
        if (!carne) {
            // This return reason is printed only on the delivery layout, so its count per page
            // tells the two slip layouts apart.
            EXPECT_EQ(paginas[i].count(u8("Não procurado")), entrega ? 1 : 0);
        }
    }
    if (carne) {
        // The instalment of each leaf: "001 /" "003" to "003 /" "003".
        QStringList parcelas;
        // The spacing depends on how pdftotext places the words, so any run of blanks or line
        // breaks is accepted before "003". Matches come in reading order, so the list also checks
        // the order of the leaves.
        const QRegularExpression parcela(QStringLiteral("(00\\d) /\\s+003"));
        for (auto m = parcela.globalMatch(tudo); m.hasNext();)
            parcelas << m.next().captured(1);
        EXPECT_EQ(parcelas, QStringList({"001", "002", "003"})) << tudo.toStdString();
        EXPECT_FALSE(tudo.contains(QStringLiteral("Comprovante de Entrega")));
    } else {
        EXPECT_EQ(tudo.count(QStringLiteral("Comprovante de Entrega")), entrega ? 3 : 0);
        if (entrega) {
            for (const char *motivo :
                 {"Mudou-se", "Recusado", "Desconhecido", "Ausente", "Não procurado", "Falecido",
                  "Não existe nº. indicado", "Endereço insuficiente", "Outros (anotar no verso)"})
                EXPECT_EQ(tudo.count(u8(motivo)), 3) << motivo;
        }
    }

    QString erro;
    const QStringList codigos = CodigosDoPdf(pdf, &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    QStringList esperados;
    for (int i = 0; i < 3; ++i) {
        esperados << c.CodigoBarras(i);
        // The barcode is checked against the standard with bank 999, the title's due date and
        // 123456 cents, and then the digit line against the barcode, so a wrong calculation cannot
        // pass by being printed faithfully.
        EXPECT_EQ(febraban::ConferirCodigoBarras(c.CodigoBarras(i), 999, c.Titulo(i).Vencimento(), 123456),
                  QString());
        EXPECT_EQ(febraban::ConferirLinhaDigitavel(c.LinhaDigitavel(i), c.CodigoBarras(i)), QString());
    }
    // Equal lists also mean that nothing else was decoded: titles without a Pix payload must not
    // print a QR code.
    EXPECT_EQ(Ordenada(codigos), Ordenada(esperados));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BoletoImpresso,
                         ::testing::Values(TLayoutCaso{"padrao", lPadrao},
                                           TLayoutCaso{"entrega", lPadraoEntrega},
                                           TLayoutCaso{"carne", lCarne}),
                         [](const auto &info) { return std::string(info.param.Nome); });

TEST(BoletoImpressoPix, QrCodeDoPayloadSoNoTituloQueOTem)
{
    for (const TRADuBolLayOut layout : {lPadrao, lCarne}) {
        TCenario c(layout, 2);
        // Only the second title gets a payload, so exactly three codes are expected: two barcodes
        // and one QR code. A QR code on the first title would make a fourth.
        c.Titulo(1).QrCode().GerarQRCodeDinamico(QStringLiteral("pix.banco.example/qr/v2/cobv/abc123"),
                                                 QStringLiteral("TX123"), c.Titulo(1));
        const QString payload = c.Titulo(1).QrCode().Emv;
        // An empty payload would put an empty text among the expected codes and make the later
        // failure hard to read, so the test stops here.
        ASSERT_FALSE(payload.isEmpty());
        const QString pdf = c.Impressora.GerarPDF();
        QString erro;
        const QStringList codigos = CodigosDoPdf(pdf, &erro);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        EXPECT_EQ(Ordenada(codigos), Ordenada({c.CodigoBarras(0), c.CodigoBarras(1), payload}))
            << codigos.join(QLatin1Char('|')).toStdString();
    }
}

TEST(BoletoImpressoDetalhes, DigitoXDataDeHojeAvalistaLogoEMargens)
{
    TCenario c(lPadraoEntrega, 1);
    // A bank check digit of 10 does not fit in one position and is printed as X, giving "999-X".
    Banco(c.Boleto).Digito = 10;
    Banco(c.Boleto).OrientacoesBanco = {QStringLiteral("Orientação do banco ao pagador")};
    TRADuTitulo &t = c.Titulo(0);
    // With no processing date set, the slip shows the current date, which is why today's date is
    // among the expected texts.
    t.DataProcessamento = QDate();
    t.Sacado->CNPJCPF = QStringLiteral("11222333000181");
    t.Sacado->SacadoAvalista->NomeAvalista = QStringLiteral("Avalista Final");
    // The kind of person chooses both label and mask: pFisica turns 52998224725 into "CPF:
    // 529.982.247-25".
    t.Sacado->SacadoAvalista->Pessoa = pFisica;
    t.Sacado->SacadoAvalista->CNPJCPF = QStringLiteral("52998224725");
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // The scenario's logo folder is the temporary one, so a file named after bank 999 is picked up
    // as the bank's logo.
    ASSERT_TRUE(logo.save(c.Pasta->filePath(QStringLiteral("999.png"))));
    t.Emissao->ArquivoLogoEmp = c.Pasta->filePath(QStringLiteral("empresa.png"));
    ASSERT_TRUE(logo.save(t.Emissao->ArquivoLogoEmp));
    c.Impressora.SoftwareHouse = QStringLiteral("Sistema de Loja Teste");
    c.Impressora.MargemEsquerda = 12;
    c.Impressora.MargemSuperior = 3;

    vxreport::PreparedReport preparado;
    // Runs inside GerarPDF, after the renderer has built its bands and before the pages are
    // prepared; a band added later would not be in the PDF.
    c.Impressora.AoMontar = [&](TRADuBoletoFCFortesFr &fr) {
        // The next issue's banner: a band the caller adds at run time.
        vxreport::Band *banner = fr.RelatorioDoLayout().addBand(vxreport::BandType::PageHeader, 20);
        banner->add<vxreport::Label>()->caption = QStringLiteral("FAIXA DO CHAMADOR");
    };
    const QString pdf = c.Impressora.GerarPDF();
    const QString texto = TextoPorPagina(pdf).join(QString());
    const QString hoje = rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataAtual());
    for (const QString &esperado :
         {QStringLiteral("999-X"), hoje, QStringLiteral("11.222.333/0001-81"),
          QStringLiteral("Avalista Final - CPF: 529.982.247-25"), u8("Orientação do banco ao pagador"),
          QStringLiteral("Sistema de Loja Teste"), QStringLiteral("FAIXA DO CHAMADOR"),
          QStringLiteral("Av. Brasil,1500 Centro, Campinas/SP 13010-000 Fone: (19) 3232-0000")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("CIP")));

    // The bank's logo in the three bands, the company's in the receipt.
    TRADuBoletoFCFortesFr fr(c.Impressora);
    preparado = fr.Preparar();
    ASSERT_EQ(preparado.pageCount(), 1);
    int imagens = 0;
    double menorX = 1e9;
    for (const vxreport::Primitive &p : preparado.pages[0].items) {
        if (p.kind == vxreport::Primitive::Image)
            ++imagens;
        // FillRects items are left out of the minimum, so the left margin is checked on the other
        // kinds of item only.
        if (p.kind != vxreport::Primitive::FillRects)
            menorX = std::min(menorX, p.rect.left());
    }
    // Three bank logos and one company logo make four; a logo missing from one band would give
    // three.
    EXPECT_EQ(imagens, 4);
    EXPECT_EQ(fr.LayoutBoleto.page.marginLeftMm, 12);
    EXPECT_GE(menorX, vxreport::mmToUnits(12));
}

TEST(BoletoImpressoDetalhes, CamposCIPSoNaCobrancaBradesco)
{
    // The first two kinds must show the CIP field and its value, and cobItau is the counter-case:
    // CIP is filled in there too but must not be printed.
    for (const TRADuTipoCobranca cobranca : {cobBradesco, cobBradescoSICOOB, cobItau}) {
        for (const TRADuBolLayOut layout : {lPadrao, lCarne}) {
            TCenario c(layout, 1);
            c.Boleto.Banco().setTipoCobranca(cobranca);
            // The test bank's digits with the kind of collection under test.
            c.Boleto.Banco().DefinirLayout(std::make_unique<TBancoTeste>(&c.Boleto.Banco()));
            c.Boleto.Banco().CIP = QStringLiteral("865");
            const bool bradesco = cobranca != cobItau;
            const QString texto = TextoPorPagina(c.Impressora.GerarPDF()).join(QString());
            EXPECT_EQ(texto.contains(QStringLiteral("CIP")), bradesco) << int(cobranca) << " " << int(layout);
            if (bradesco) {
                EXPECT_TRUE(texto.contains(QStringLiteral("865")));
            }
        }
    }
}

TEST(BoletoImpressoDetalhes, EscalaDaImpressoraContraOsPontosDaTela)
{
    TCenario c(lPadrao, 1);
    // The scale is applied while the renderer is built, so this one must exist before
    // AlterarEscalaPadrao is switched on, or both would be scaled.
    TRADuBoletoFCFortesFr normal(c.Impressora);
    c.Impressora.AlterarEscalaPadrao = true;
    const QScreen *tela = QGuiApplication::primaryScreen();
    const double dpi = tela ? tela->logicalDotsPerInch() : 96;
    c.Impressora.NovaEscala = static_cast<int>(dpi / 2);
    TRADuBoletoFCFortesFr escalado(c.Impressora);
    // The factor uses the truncated setting, not a plain half: at 101 dots per inch NovaEscala is
    // 50 and the factor 50/101, about 0.495. At 96 it is exactly 0.5, and the 432 wide barcode
    // becomes 216.
    const double fator = c.Impressora.NovaEscala / dpi;
    EXPECT_NEAR(escalado.RLBand2->height, normal.RLBand2->height * fator, 0.01);
    EXPECT_NEAR(escalado.imgCodigoBarra->width, 432 * fator, 0.01);
    EXPECT_NEAR(escalado.txtLinhaDigitavel->font.pointSizeF(),
                normal.txtLinhaDigitavel->font.pointSizeF() * fator, 0.01);
}

} // namespace

// A final beneficiary given by name alone still takes the address joiners on
// the carnê leaf, as every other address there does.
TEST(BoletoImpressoDetalhes, CarneComAvalistaSemEndereco)
{
    TCenario c(lCarne, 1);
    TRADuTitulo &t = c.Titulo(0);
    // Only name, kind of person and document are given. The text expected below therefore ends in
    // " - " with nothing after it, the joiner that would come before an address.
    t.Sacado->SacadoAvalista->NomeAvalista = QStringLiteral("Avalista Final");
    t.Sacado->SacadoAvalista->Pessoa = pFisica;
    t.Sacado->SacadoAvalista->CNPJCPF = QStringLiteral("52998224725");
    const QString pdf = c.Impressora.GerarPDF();
    const QString texto = TextoPorPagina(pdf).join(QString());
    EXPECT_TRUE(texto.contains(QStringLiteral("Avalista Final - CPF: 529.982.247-25 - ")))
        << texto.toStdString();
    // The scenario's folder is temporary, so the PDF is copied to the build folder to be looked at
    // after the run. The old copy is removed first because QFile::copy does not overwrite a file.
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_carne_avalista.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_carne_avalista.pdf")));
}
