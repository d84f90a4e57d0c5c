// The NF-e printer on the report engine: its settings, the choice of layout,
// the DANFE jobs and files, and the printouts of a number voiding and of the
// events of a note, read back from the PDF files with the poppler tools and
// the bar code with zbarimg.
#include "dfeeventonfe.h"
#include "dfeinutnfe.h"
#include "nfew_suporte.h"
#include "pdf_teste.h"
#include "platform/report/output.h"
#include "radunfe.h"
#include "radunfedainutrl.h"
#include "radunfedanferl.h"
#include "radunfedanferlclass.h"
#include "radunfenotasfiscais.h"
#include "testutil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>


namespace {

// The tests lean on the layout of the 44-digit access key. This one reads 35, 2612,
// 11444777000161, 55, 001, 000001234, 1, 00001234, 2, which is why an event printed without its
// note can still show "000.001.234", "12/26" and "001". Changing a digit here means changing those
// expected texts too.
const char *const kChaveA = "35261211444777000161550010000012341000012342";
const char *const kChaveB = "35261211444777000161550010000056781000056785";
const char *const kChaveSubst = "35261211444777000161550010000099991000099996";

// findExecutable gives an empty path when the program is not on the PATH, so a test can stop with
// a readable message before it tries to read the output of a tool that is not there.
bool temPrograma(const char *nome)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(nome)).isEmpty();
}

// A field of pdfinfo's answer ("Title", "Creator").
QString campoPdf(const QString &pdf, const QString &campo)
{
    // The first line starting with the name and a colon wins. For "Title" the cut drops six
    // characters, the name and its colon, and trimming removes the blanks pdfinfo pads with. A
    // field that is absent gives an empty string.
    for (const QString &l : testutil::runOutput(u("pdfinfo"), {pdf}).split(u("\n")))
        if (l.startsWith(campo + u(":")))
            return l.mid(campo.size() + 1).trimmed();
    return QString();
}

// Keeps a copy of a printout next to the screen grabs, for looking at.
void guardarTela(const QString &pdf, const QString &nome)
{
    const QString destino = pdfteste::pastaTelas() + u("/") + nome;
    // QFile::copy refuses to overwrite, so a grab left by an earlier run has to be removed first
    // or the old printout would stay. Neither result is checked, because the copy proves nothing
    // in a test.
    QFile::remove(destino);
    QFile::copy(pdf, destino);
}

// Runs f and turns the refusal into a string that EXPECT_EQ can compare. Only exceptions of type E
// are caught, so another type escapes and fails the test. If f throws nothing the result is
// "<nenhuma>", which differs from the expected messages.
template <typename E = rtl::Exception> QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const E &e) {
        return e.message();
    }
    return u("<nenhuma>");
}

// The day is fixed at 14/12/2026, the year and month also found in the keys above. The printed
// dates expected by the tests are written out from it.
QDateTime momento(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 12, 14), QTime(h, m, s));
}

// A printer writing into a temporary folder with a fixed clock.
struct Impressora
{
    // The order of the members matters: danfe keeps working with the address of nfe, and members
    // are destroyed in reverse, so danfe goes before nfe and the folder goes last, after both are
    // done with the files in it.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuNFe nfe;
    TRADuNFeDANFeRL danfe;
    Impressora()
    {
        danfe.setRADuNFe(&nfe);
        danfe.SetPathPDF(pasta->path());
        // The print time that appears on paper comes from this clock, so "14/12/2026 15:42:07" can
        // be compared literally.
        danfe.Relogio = [] { return momento(15, 42, 7); };
        // With MostraPreview on, a print needs a preview function to be set and throws without
        // one. Tests that want captured jobs turn it back on after setting up PreviewCapturado.
        danfe.MostraPreview = false;
    }
};

// Adds an event already answered with status 135 and returns a reference to the item inside the
// collection of nfe, so that the caller can fill in what is particular to its type, such as the
// justification or the correction.
TInfEventoCollectionItem &evento(TRADuNFe &nfe, const QString &tipo, const char *chave, int seq = 1)
{
    TInfEventoCollectionItem &it = *nfe.EventoNFe().InfEvento.New();
    TInfEvento &ev = it.InfEvento;
    bool ok = false;
    ev.tpEvento = StrToTpEventoDFe(ok, tipo, u("NFe"));
    ev.chNFe = QString::fromLatin1(chave);
    ev.nSeqEvento = seq;
    // This environment is what makes the printouts carry "HOMOLOGAÇÃO - SEM VALOR FISCAL".
    ev.tpAmb = taHomologacao;
    ev.verEvento = u("1.00");
    ev.dhEvento = momento(10, 5, 30);
    // The sequence is padded to two digits, so type 110111 with sequence 1 gives "ID110111", the
    // key and "01". The PDF file takes its name from this Id without the leading "ID".
    ev.Id = u("ID") + tipo + ev.chNFe + QStringLiteral("%1").arg(seq, 2, 10, QLatin1Char('0'));
    TRetInfEvento &ret = it.RetInfEvento;
    ret.cStat = 135;
    ret.xMotivo = u("Evento registrado e vinculado a NF-e");
    ret.nProt = u("135260000098765");
    ret.dhRegEvento = momento(10, 6, 1);
    return it;
}

// Adds a note to the loaded list and returns a reference to it there. An event finds its note by
// comparing keys, so the Id has to be "NFe" followed by the same key that is given to evento().
TNFe &nota(TRADuNFe &nfe, const char *chave, int numero)
{
    TNFe &n = nfe.NotasFiscais().Add().NFe();
    n.InfNFe.Id = u("NFe") + QString::fromLatin1(chave);
    n.Ide.nNF = numero;
    n.Ide.dEmi = momento(9, 0);
    n.Emit.xNome = u("INFORMÁTICA CENTRAL LTDA");
    n.Emit.CNPJCPF = u("11444777000161");
    n.Emit.IE = u("110042490114");
    n.Emit.enderEmit.xLgr = u("RUA DAS FLORES");
    n.Emit.enderEmit.nro = u("120");
    n.Emit.enderEmit.xCpl = u("SALA 2");
    n.Emit.enderEmit.xBairro = u("CENTRO");
    // The postal code is a number and loses its leading zero here. The printout is expected to
    // restore it: 1310100 becomes "01310-100".
    n.Emit.enderEmit.CEP = 1310100;
    n.Emit.enderEmit.xMun = u("SAO PAULO");
    n.Emit.enderEmit.UF = u("SP");
    n.Emit.enderEmit.fone = u("1133334444");
    n.Dest.xNome = u("JOSÉ DA SILVA");
    n.Dest.CNPJCPF = u("12345678909");
    n.Dest.enderDest.xLgr = u("AVENIDA BRASIL");
    n.Dest.enderDest.nro = u("1500");
    n.Dest.enderDest.xBairro = u("JARDIM AMÉRICA");
    n.Dest.enderDest.CEP = 1430001;
    n.Dest.enderDest.xMun = u("SAO PAULO");
    n.Dest.enderDest.UF = u("SP");
    n.Dest.enderDest.fone = u("11987654321");
    // Chosen to show both the thousands point and the padded cents: it is expected as "1.234,50"
    // in the PDF metadata.
    n.Total.ICMSTot.vNF = rtl::Currency(1234.5);
    return n;
}

QByteArray pngLogo()
{
    QImage img(150, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setBrush(QColor(20, 80, 160));
    p.drawEllipse(10, 10, 130, 80);
    // The painter has to let go of the image before the image is saved, otherwise it would still
    // be active on it.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// A small DANFE layout: the note's number on the first page, a second page
// for notes above 2000, and "n/N" in the footer.
class LayoutTeste : public TfrlDANFeRL
{
  public:
    // Builds the bands once, before a note is known. What depends on the note is left to
    // BeforePrint, which sets the caption and the visibility of the last band.
    LayoutTeste()
    {
        vxreport::Report &r = RLNFe.Relatorio;
        auto *titulo = r.addBand(vxreport::BandType::Title, 40);
        auto *numero = titulo->add<vxreport::Label>();
        numero->name = u("rllNumero");
        numero->width = 400;
        auto *cont = r.addBand(vxreport::BandType::Summary, 40);
        // The break belongs to this band, so hiding the band also removes the second page. Note
        // 1234 therefore takes one page and note 5678 takes two.
        cont->pageBreakBefore = true;
        cont->add<vxreport::Label>()->caption = u("CONTINUAÇÃO");
        auto *rodape = r.addBand(vxreport::BandType::PageFooter, 20);
        auto *folha = rodape->add<vxreport::SystemInfo>();
        folha->info = vxreport::SystemInfo::PageOfCount;
        folha->prefix = u("FOLHA ");
        folha->width = 200;
        // The lambda holds plain pointers to controls owned by the report that also holds the
        // lambda, so they live equally long. NFeImpressa and the cancelled flag are read at print
        // time, which lets the same layout code serve whichever note is being printed.
        r.BeforePrint = [this, numero, cont](vxreport::Report &) {
            numero->caption = u("NOTA ") + QString::number(NFeImpressa->Ide.nNF) +
                              (DANFeComponente->Cancelada ? u(" CANCELADA") : QString());
            cont->visible = NFeImpressa->Ide.nNF > 2000;
        };
    }
};

// The test layout stands in for the portrait one while it lives.
struct LayoutRegistrado
{
    // Stays empty when the lookup below throws, that is, when no portrait layout was registered.
    // Registering the empty function again in the destructor then leaves the registry without one,
    // as it was found.
    TRADuNFeDANFeRL::TFabricaDANFeRL anterior;
    LayoutRegistrado()
    {
        try {
            anterior = TRADuNFeDANFeRL::FabricaDoLayout(TLayoutDANFeRL::Retrato);
        } catch (const ERADuNFeException &) {
        }
        TRADuNFeDANFeRL::RegistrarLayout(TLayoutDANFeRL::Retrato,
                                         [] { return std::make_unique<LayoutTeste>(); });
    }
    // The registry is static and shared by the tests of this program. Restoring it in the
    // destructor also covers a test that returns early from a failed ASSERT.
    ~LayoutRegistrado() { TRADuNFeDANFeRL::RegistrarLayout(TLayoutDANFeRL::Retrato, anterior); }
};

// Stands in for the preview window and keeps a copy of each job, so tests can look at the pages
// after the print has ended.
struct PreviewCapturado
{
    std::vector<vxreport::PreparedReport> jobs;
    PreviewCapturado()
    {
        // The function captures this object and is kept in static state, so the destructor has to
        // clear it. Otherwise a later print would write into a dead vector.
        TRADuNFeDANFeRL::SetPreview(
            [this](const vxreport::PreparedReport &job, TDFeFiltroPDF &) { jobs.push_back(job); });
    }
    ~PreviewCapturado() { TRADuNFeDANFeRL::SetPreview(nullptr); }
};

// Returns the texts as separate items. A contains() on the result compares whole texts and not
// parts of them, unlike the same call on the string that pdfText gives.
QStringList textosDaPagina(const vxreport::Page &p)
{
    QStringList t;
    for (const vxreport::Primitive &pr : p.items)
        if (pr.kind == vxreport::Primitive::Text)
            t << pr.text;
    return t;
}

// Gives the first primitive with exactly this text, or nullptr. The pointer leads into the page
// and is valid only as long as that page is neither moved nor destroyed.
const vxreport::Primitive *textoNaPagina(const vxreport::Page &p, const QString &texto)
{
    for (const vxreport::Primitive &pr : p.items)
        if (pr.kind == vxreport::Primitive::Text && pr.text == texto)
            return &pr;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Settings and layouts

TEST(DANFeRL, PadroesEGTINSoForaDoRetrato)
{
    TRADuNFeDANFeRL d;
    EXPECT_EQ(d.LarguraCodProd, 54);
    EXPECT_EQ(d.AltLinhaComun, 30);
    EXPECT_EQ(d.EspacoEntreProdutos, 7);
    EXPECT_EQ(d.CorDestaqueProdutos, QColor(255, 255, 255));
    EXPECT_EQ(d.Fonte().objectName(), u("Fonte"));
    EXPECT_EQ(d.Fonte().Nome, nfTimesNewRoman);
    EXPECT_EQ(d.Fonte().TamanhoFonteRazaoSocial, 8);
    EXPECT_EQ(d.Fonte().TamanhoFonteEndereco, 0);
    EXPECT_EQ(d.TipoDANFE(), tiRetrato);

    // The type decides whether the flag is accepted: in portrait the request is dropped, in
    // landscape it holds, and going back to portrait switches it off again. Callers have to set
    // the type before the flag.
    d.setExibeEAN(true);
    EXPECT_FALSE(d.ExibeEAN());
    d.SetTipoDANFE(tiPaisagem);
    d.setExibeEAN(true);
    EXPECT_TRUE(d.ExibeEAN());
    d.SetTipoDANFE(tiRetrato);
    EXPECT_FALSE(d.ExibeEAN());

    EXPECT_EQ(TRADuNFeDANFeRL::LayoutDoTipo(tiPaisagem), TLayoutDANFeRL::Paisagem);
    EXPECT_EQ(TRADuNFeDANFeRL::LayoutDoTipo(tiSimplificado), TLayoutDANFeRL::Simplificado);
    // Types without a layout of their own fall back to the portrait one.
    for (TdfeTipoImpressao t : {tiSemGeracao, tiRetrato, tiNFCe, tiMsgEletronica})
        EXPECT_EQ(TRADuNFeDANFeRL::LayoutDoTipo(t), TLayoutDANFeRL::Retrato);

    EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { d.ImprimirDANFEResumido(); }),
              u("ImprimirDANFEResumido não implementado em: TRADuNFeDANFeRL"));
    EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { d.ImprimirDANFEResumidoPDF(); }),
              u("ImprimirDANFEResumidoPDF não implementado em: TRADuNFeDANFeRL"));
    // A layout taken out of the registry cannot print; it is put back afterwards.
    TNFe n;
    d.SetTipoDANFE(tiPaisagem);
    TRADuNFeDANFeRL::TFabricaDANFeRL registrada;
    // The lookup throws when nothing is registered for landscape. In that case registrada stays
    // empty, and putting it back at the end changes nothing.
    try {
        registrada = TRADuNFeDANFeRL::FabricaDoLayout(TLayoutDANFeRL::Paisagem);
    } catch (const ERADuNFeException &) {
    }
    // A null factory counts as no layout. The message expected next names the missing form, so the
    // user can tell which one is absent.
    TRADuNFeDANFeRL::RegistrarLayout(TLayoutDANFeRL::Paisagem, nullptr);
    EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { d.ImprimirDANFE(&n); }),
              u("Layout do DANFE não disponível: TfrlDANFeRLPaisagem"));
    TRADuNFeDANFeRL::RegistrarLayout(TLayoutDANFeRL::Paisagem, registrada);
}

TEST(DANFeRL, FontePassaParaAFamiliaEscolhida)
{
    TRADuNFeDANFeRL d;
    d.setMargemEsquerda(12);
    vxreport::Report r;
    auto *b = r.addBand(vxreport::BandType::Title, 40);
    auto *l = b->add<vxreport::Label>();
    l->font = vxreport::reportFont(u("Arial"), 10, true);
    struct Caso
    {
        TNomeFonte nome;
        double tamanho;
        QString familia;
    };
    // Each choice maps to a metric-compatible Liberation family. Courier New also loses a point,
    // from 10 to 9, while the other two keep their size.
    const Caso casos[] = {{nfTimesNewRoman, 10, u("Liberation Serif")},
                          {nfArial, 10, u("Liberation Sans")},
                          {nfCourierNew, 9, u("Liberation Mono")}};
    for (const Caso &c : casos) {
        // AplicarFonte changes the label in place, so the font is set anew in each round to start
        // every case from 10 points and bold.
        l->font = vxreport::reportFont(u("Arial"), 10, true);
        d.Fonte().Nome = c.nome;
        danferl::AplicarFonte(r, d);
        EXPECT_EQ(l->font.family(), c.familia);
        EXPECT_DOUBLE_EQ(l->font.pointSizeF(), c.tamanho);
        EXPECT_TRUE(l->font.bold());
    }
    // AplicarFonte also carries the left margin from the printer settings to the page of the
    // report, in millimetres.
    EXPECT_DOUBLE_EQ(r.page.marginLeftMm, 12);

    // Scaling follows NovaEscala only when asked.
    l->left = 10;
    l->width = 100;
    danferl::AjustarEscala(r, d);
    EXPECT_DOUBLE_EQ(l->width, 100);
    d.AlterarEscalaPadrao = true;
    // The scale works out as 120 / 96 = 1.25, so the width goes from 100 to 125 and the band
    // height from 40 to 50.
    d.NovaEscala = 120;
    danferl::AjustarEscala(r, d);
    EXPECT_DOUBLE_EQ(l->width, 125);
    EXPECT_DOUBLE_EQ(b->height, 50);
}

// ---------------------------------------------------------------------------
// DANFE jobs

TEST(DANFeRL, NotasNumSoTrabalhoComFolhasPorNota)
{
    LayoutRegistrado layout;
    Impressora imp;
    nota(imp.nfe, kChaveA, 1234);
    nota(imp.nfe, kChaveB, 5678);

    // No preview window: a clear refusal; a cancelled print that fails so
    // leaves the printer as it was, and the next print is not cancelled.
    imp.danfe.MostraPreview = true;
    EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { imp.danfe.ImprimirDANFE(); }),
              u("Visualização de impressão não disponível. Desligue MostraPreview para imprimir."));
    EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { imp.danfe.ImprimirDANFECancelado(); }),
              u("Visualização de impressão não disponível. Desligue MostraPreview para imprimir."));
    EXPECT_FALSE(imp.danfe.Cancelada);

    // From here on a preview exists, so the same calls that were refused above now succeed and
    // leave their jobs in this object.
    PreviewCapturado preview;
    imp.danfe.ImprimirDANFE();
    ASSERT_EQ(preview.jobs.size(), 1u);
    const vxreport::PreparedReport &job = preview.jobs[0];
    // One page for note 1234 and two for note 5678, all in a single job.
    ASSERT_EQ(job.pageCount(), 3);
    // Whole texts are compared, so a caption with " CANCELADA" behind it would not match. This
    // shows that the failed cancelled print left no trace.
    EXPECT_TRUE(textosDaPagina(job.pages[0]).contains(u("NOTA 1234")));
    EXPECT_FALSE(textosDaPagina(job.pages[0]).contains(u("CANCELADA")));
    EXPECT_TRUE(textosDaPagina(job.pages[0]).contains(u("FOLHA 1/1")));
    EXPECT_TRUE(textosDaPagina(job.pages[1]).contains(u("NOTA 5678")));
    // The sheet count starts again with each note: the second page of the job is "1/2" and not
    // "2/3".
    EXPECT_TRUE(textosDaPagina(job.pages[1]).contains(u("FOLHA 1/2")));
    EXPECT_TRUE(textosDaPagina(job.pages[2]).contains(u("FOLHA 2/2")));

    // One note given; cancelled prints carry the flag only while printing.
    imp.danfe.ImprimirDANFECancelado(&imp.nfe.NotasFiscais().Items(1).NFe());
    ASSERT_EQ(preview.jobs.size(), 2u);
    EXPECT_TRUE(textosDaPagina(preview.jobs[1].pages[0]).contains(u("NOTA 5678 CANCELADA")));
    EXPECT_FALSE(imp.danfe.Cancelada);
}

TEST(DANFeRL, PDFsDasNotasEStream)
{
    LayoutRegistrado layout;
    Impressora imp;
    nota(imp.nfe, kChaveA, 1234);
    nota(imp.nfe, kChaveB, 5678);
    const QString pasta = imp.pasta->path() + u("/");

    // Without a note given, each loaded note gets its own file named after its key, and ArquivoPDF
    // lists the paths in loading order, joined by line breaks.
    imp.danfe.ImprimirDANFEPDF();
    const QString a = pasta + QString::fromLatin1(kChaveA) + u("-nfe.pdf");
    const QString b = pasta + QString::fromLatin1(kChaveB) + u("-nfe.pdf");
    EXPECT_EQ(imp.danfe.ArquivoPDF(), a + u("\n") + b);
    ASSERT_TRUE(QFile::exists(a) && QFile::exists(b));
    EXPECT_TRUE(testutil::pdfText(b).contains(u("FOLHA 2/2")));
    // The number is padded to nine digits and grouped in threes, so 1234 becomes 000.001.234.
    EXPECT_EQ(campoPdf(a, u("Title")), u("DANFE - Nota fiscal nº 000.001.234"));
    const QString meta = testutil::runOutput(u("pdfinfo"), {u("-meta"), a});
    EXPECT_TRUE(
        meta.contains(u("Número:000.001.234; Data de emissão: 14/12/2026; Destinatário: JOSÉ DA SILVA; "
                        "CNPJ: 12345678909; Valor total: 1.234,50")))
        << meta.toStdString();

    // A name of the caller's own, without extension.
    imp.danfe.SetNomeDocumento(u("minha-nota"));
    imp.danfe.ImprimirDANFEPDF(&imp.nfe.NotasFiscais().Items(0).NFe());
    EXPECT_EQ(imp.danfe.ArquivoPDF(), pasta + u("minha-nota.pdf"));
    EXPECT_TRUE(QFile::exists(pasta + u("minha-nota.pdf")));

    // The stream ends holding the last note.
    QByteArray bytes("lixo anterior");
    QBuffer buf(&bytes);
    imp.danfe.ImprimirDANFEPDF(&buf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // pdftotext is given a file name, so the bytes go through a file, which must be closed before
    // it is read or part of them could still be unwritten.
    const QString tmp = pasta + u("stream.pdf");
    QFile f(tmp);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    EXPECT_TRUE(testutil::pdfText(tmp).contains(u("NOTA 5678")));
    EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { imp.danfe.ImprimirDANFEPDF(nullptr, nullptr); }),
              u("AStream precisa estar definido"));
}

// ---------------------------------------------------------------------------
// Voiding

TEST(DANFeRLInutilizacao, PDFComOsDadosDaInutilizacao)
{
    if (!temPrograma("pdftotext") || !temPrograma("pdffonts"))
        GTEST_FAIL() << "poppler-utils is not installed";
    // The first round uses the default font and credit in the test environment, the second a
    // fixed-pitch font and its own credit in production. A fresh printer per round keeps settings
    // from leaking over.
    for (TdfeTipoAmbiente amb : {taHomologacao, taProducao}) {
        Impressora imp;
        TinutNFe &inut = imp.nfe.InutNFe();
        // The file name expected below is this Id without "ID", followed by "-procInutNFe.pdf".
        inut.Id = u("ID35261144477700016155001000000010000000015");
        inut.xJust = u("Numeração pulada por falha no sistema de emissão da loja");
        TRetInutNFe &ret = inut.RetInutNFe;
        ret.tpAmb = amb;
        ret.cUF = 35;
        ret.ano = 26;
        ret.mod = 55;
        ret.serie = 1;
        ret.nNFIni = 10;
        ret.nNFFin = 15;
        ret.cStat = 102;
        ret.xMotivo = u("Inutilização de número homologado");
        ret.nProt = u("135260000012345");
        ret.dhRecbto = momento(11, 20, 45);
        // With no system name the printout falls back to CreditoPadrao(), which the first round
        // checks. In the second round system and user are joined as "Loja Central - MARIA".
        imp.danfe.Sistema.clear();
        if (amb == taProducao) {
            imp.danfe.Fonte().Nome = nfCourierNew;
            imp.danfe.Sistema = u("Loja Central");
            imp.danfe.Usuario = u("MARIA");
        }

        imp.danfe.ImprimirINUTILIZACAOPDF();
        const QString pdf =
            imp.pasta->path() + u("/35261144477700016155001000000010000000015-procInutNFe.pdf");
        EXPECT_EQ(imp.danfe.ArquivoPDF(), pdf);
        const QString t = testutil::pdfText(pdf);
        for (const QString &esperado :
             {u("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"),
              u("Não possui valor fiscal, simples representação do fato indicado abaixo."),
              u("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), u("10 a 15"),
              u("102 - Inutilização de número homologado"), u("135260000012345 14/12/2026 11:20:45"),
              u("Numeração pulada por falha no sistema de emissão da loja"),
              u("DATA E HORA DA IMPRESSÃO: 14/12/2026 15:42:07")})
            EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
        // pdffonts lists the fonts the PDF really uses, so a single label that missed the font
        // change would show up as a second family.
        const QString fontes = testutil::runOutput(u("pdffonts"), {pdf});
        if (amb == taHomologacao) {
            EXPECT_TRUE(t.contains(u("HOMOLOGAÇÃO - SEM VALOR FISCAL")));
            EXPECT_TRUE(t.contains(TfrmNFeDAInutRLRetrato::CreditoPadrao())) << t.toStdString();
            EXPECT_TRUE(fontes.contains(u("LiberationSerif"))) << fontes.toStdString();
            guardarTela(pdf, u("danfe_inutilizacao.pdf"));
        } else {
            guardarTela(pdf, u("danfe_inutilizacao_courier.pdf"));
            EXPECT_TRUE(t.contains(u("PRODUÇÃO")));
            EXPECT_FALSE(t.contains(u("HOMOLOGAÇÃO")));
            EXPECT_TRUE(t.contains(u("Loja Central - MARIA")));
            // The fixed-pitch family only.
            EXPECT_TRUE(fontes.contains(u("LiberationMono"))) << fontes.toStdString();
            EXPECT_FALSE(fontes.contains(u("LiberationSerif"))) << fontes.toStdString();
            EXPECT_FALSE(fontes.contains(u("LiberationSans"))) << fontes.toStdString();
        }

        // The stream overload writes the same document.
        QByteArray bytes;
        QBuffer buf(&bytes);
        imp.danfe.ImprimirINUTILIZACAOPDF(&buf);
        EXPECT_TRUE(bytes.startsWith("%PDF"));
    }
}

// ---------------------------------------------------------------------------
// Events

TEST(DANFeRLEvento, TitulosEConteudoPorTipoSemNota)
{
    if (!temPrograma("pdftotext"))
        GTEST_FAIL() << "poppler-utils is not installed";
    Impressora imp;
    imp.danfe.Sistema.clear();
    TInfEventoCollectionItem &cce = evento(imp.nfe, u("110110"), kChaveA);
    // The semicolon separates two corrections, and each half is looked for by itself further down.
    cce.InfEvento.DetEvento.xCorrecao = u("Onde se lê volume 2, leia-se volume 3;Peso bruto 12,5 kg");
    cce.InfEvento.DetEvento.SetxCondUso(QString()); // the legal text
    TInfEventoCollectionItem &canc = evento(imp.nfe, u("110111"), kChaveA);
    canc.InfEvento.DetEvento.xJust = u("Cliente desistiu da compra antes da entrega");
    TInfEventoCollectionItem &epec = evento(imp.nfe, u("110140"), kChaveA);
    epec.InfEvento.DetEvento.Destinatario.CNPJCPF = u("12345678909");
    // Printed with points between the thousands and two decimals: 1234567.8 is expected as
    // "1.234.567,80".
    epec.InfEvento.DetEvento.vNF = rtl::Currency(1234567.8);
    epec.InfEvento.DetEvento.vICMS = rtl::Currency(222.22);
    epec.InfEvento.DetEvento.vST = rtl::Currency(0);
    TInfEventoCollectionItem &subst = evento(imp.nfe, u("110112"), kChaveA);
    subst.InfEvento.DetEvento.xJust = u("Nota substituída por erro de digitação");
    subst.InfEvento.DetEvento.chNFeRef = QString::fromLatin1(kChaveSubst);

    imp.danfe.ImprimirEVENTOPDF();
    const QStringList arquivos = imp.danfe.ArquivoPDF().split(u("\n"));
    // One file per event in the order they were added: correction letter, cancellation, EPEC,
    // substitution. The indexes 0 to 3 below depend on that order.
    ASSERT_EQ(arquivos.size(), 4);
    QStringList textos;
    for (const QString &a : arquivos)
        textos << testutil::pdfText(a);

    // Common to all: the note read from the key, no issuer or recipient without a note.
    for (const QString &t : textos) {
        for (const QString &e :
             {u("Não possui valor fiscal. Simples representação do evento indicado abaixo."),
              u("NOTA FISCAL ELETRÔNICA"), u("000.001.234"), u("12/26"), u("001"),
              u("3526 1211 4447 7700 0161 5500 1000 0012 3410 0001 2342"),
              u("HOMOLOGAÇÃO - SEM VALOR FISCAL"), u("14/12/2026 10:05:30"),
              u("135 - Evento registrado e vinculado a NF-e"), u("135260000098765")})
            EXPECT_TRUE(t.contains(e)) << e.toStdString() << "\n" << t.toStdString();
        // No note is loaded, and the key alone gives neither name nor address, so both blocks have
        // to be left out altogether.
        EXPECT_FALSE(t.contains(u("EMITENTE")));
        EXPECT_FALSE(t.contains(u("DESTINATÁRIO / REMETENTE")));
        EXPECT_FALSE(t.contains(u("DATA / HORA DA IMPRESSÃO"))); // no user
    }
    // Correction letter: the conditions broken after every ": I", then the correction.
    EXPECT_TRUE(textos[0].contains(u("CARTA DE CORREÇÃO ELETRÔNICA")));
    EXPECT_TRUE(textos[0].contains(u("CONDIÇÕES DE USO")));
    EXPECT_TRUE(textos[0].contains(u("CORREÇÃO")));
    EXPECT_TRUE(textos[0].contains(u("Carta de Correcao")));
    EXPECT_TRUE(textos[0].contains(u("Onde se lê volume 2, leia-se volume 3")));
    EXPECT_TRUE(textos[0].contains(u("Peso bruto 12,5 kg")));
    EXPECT_FALSE(textos[0].contains(u("JUSTIFICATIVA")));
    {
        // Each numbered item of the legal text starts its own line.
        const QStringList linhas = textos[0].split(u("\n"));
        int itens = 0;
        for (const QString &l : linhas) {
            // pdftotext may indent the lines, hence the trimming. The three prefixes do not
            // overlap: a line starting with "II - " does not start with "I - ", so each item
            // counts once.
            const QString s = l.trimmed();
            if (s.startsWith(u("I - ")) || s.startsWith(u("II - ")) || s.startsWith(u("III - ")))
                ++itens;
        }
        EXPECT_EQ(itens, 3) << textos[0].toStdString();
    }
    // Cancellation.
    EXPECT_TRUE(textos[1].contains(u("CANCELAMENTO DE NF-E")));
    EXPECT_TRUE(textos[1].contains(u("JUSTIFICATIVA")));
    EXPECT_TRUE(textos[1].contains(u("Cliente desistiu da compra antes da entrega")));
    EXPECT_FALSE(textos[1].contains(u("CONDIÇÕES DE USO")));
    // EPEC: the recipient and the masked values, no "CORREÇÃO" heading.
    EXPECT_TRUE(textos[2].contains(u("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC")));
    EXPECT_TRUE(textos[2].contains(u("DESCRIÇÃO")));
    // (pdftotext gives the padding blanks back only approximately)
    for (const char *linha : {"Destinatário +: 12345678909", "Valor da Nota +: 1\\.234\\.567,80",
                              "Valor do ICMS +: 222,22", "Valor do ICMS ST: 0,00"})
        EXPECT_TRUE(textos[2].contains(QRegularExpression(u(linha)))) << linha;
    EXPECT_FALSE(textos[2].contains(u("CORREÇÃO")));
    EXPECT_FALSE(textos[2].contains(u("JUSTIFICATIVA")));
    // Cancellation by substitution: the substitute key under the justification.
    EXPECT_TRUE(textos[3].contains(u("CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO")));
    EXPECT_TRUE(textos[3].contains(u("Nota substituída por erro de digitação")));
    EXPECT_TRUE(textos[3].contains(QString::fromLatin1(kChaveSubst)));

    for (int i = 0; i < 4; ++i)
        guardarTela(arquivos[i], QStringLiteral("danfe_evento_%1.pdf").arg(i + 1));

    // The bar code on a rendered page reads back as the key.
    if (!temPrograma("pdftoppm") || !temPrograma("zbarimg"))
        GTEST_FAIL() << "pdftoppm or zbarimg is not installed";
    // zbarimg puts the kind of code before the digits it read, so the check covers both the
    // symbology and the whole key.
    const QString lido =
        pdfteste::codigosPDF(arquivos[0], imp.pasta->path() + u("/cce"), 192).join(QLatin1Char('\n'));
    EXPECT_TRUE(lido.contains(u("CODE-128:") + QString::fromLatin1(kChaveA))) << lido.toStdString();
}

TEST(DANFeRLEvento, ComNotaMostraAsPartesELogoAfastaOTitulo)
{
    Impressora imp;
    PreviewCapturado preview;
    // The preview is used instead of a PDF because the captured primitives give exact texts and
    // positions, which text taken out of a PDF does not.
    imp.danfe.MostraPreview = true;
    imp.danfe.Usuario = u("MARIA");
    imp.danfe.Sistema = u("TERVALO NX");
    TNFe &n = nota(imp.nfe, kChaveA, 1234);
    evento(imp.nfe, u("110111"), kChaveA).InfEvento.DetEvento.xJust = u("Cliente desistiu da compra");

    // No note is passed. The parts still appear because the loaded note has the same key as the
    // event.
    imp.danfe.ImprimirEVENTO();
    ASSERT_EQ(preview.jobs.size(), 1u);
    // This reference and the pointer titulo lead into the vector of jobs, which the next print
    // enlarges and may move. After that print the checks go through preview.jobs again and titulo
    // is looked up anew.
    const vxreport::PreparedReport &sem = preview.jobs[0];
    EXPECT_EQ(sem.title, QString::fromLatin1(kChaveA)); // with a note, the key names the job
    const QStringList t = textosDaPagina(sem.pages[0]);
    // These are whole texts, so the masks are checked too: the number and complement joined to the
    // street, and phones split by length, ten digits as "(11)3333-4444" and eleven as
    // "(11)98765-4321". The last line appears because a user is set.
    for (const QString &e :
         {u("EMITENTE"), u("INFORMÁTICA CENTRAL LTDA"), u("11.444.777/0001-61"),
          u("RUA DAS FLORES, 120 SALA 2"), u("01310-100"), u("(11)3333-4444"), u("DESTINATÁRIO / REMETENTE"),
          u("JOSÉ DA SILVA"), u("123.456.789-09"), u("(11)98765-4321"), u("TERVALO NX"),
          u("DATA / HORA DA IMPRESSÃO: 14/12/2026 15:42:07 - MARIA")})
        EXPECT_TRUE(t.contains(e)) << e.toStdString() << "\n" << t.join(u("|")).toStdString();
    const double margem = sem.setup.marginLeft();
    const vxreport::Primitive *titulo = textoNaPagina(sem.pages[0], u("CANCELAMENTO DE NF-E"));
    ASSERT_NE(titulo, nullptr);
    EXPECT_DOUBLE_EQ(titulo->clip.left(), margem + 8);

    // Logo is a string, so the PNG goes in as Latin-1, where each byte becomes the character of
    // the same value.
    imp.danfe.Logo = QString::fromLatin1(pngLogo());
    // A watermark file goes behind everything else of the page.
    QImage marca(300, 300, QImage::Format_RGB32);
    marca.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is saved below.
        QPainter p(&marca);
        p.setPen(QColor(220, 220, 220));
        p.setFont(QFont(u("DejaVu Sans"), 40, QFont::Bold));
        p.drawText(marca.rect(), Qt::AlignCenter, u("CÓPIA"));
    }
    imp.danfe.MarcadAgua = imp.pasta->path() + u("/marca.png");
    ASSERT_TRUE(marca.save(imp.danfe.MarcadAgua));
    imp.danfe.ImprimirEVENTO(&n);
    ASSERT_EQ(preview.jobs.size(), 2u);
    // Items are drawn in list order, so the first one lies behind the rest. Without a watermark
    // the page begins with something other than an image, as the next check on the earlier job
    // shows.
    EXPECT_EQ(preview.jobs[1].pages[0].items.front().kind, vxreport::Primitive::Image);
    EXPECT_NE(preview.jobs[0].pages[0].items.front().kind, vxreport::Primitive::Image);
    titulo = textoNaPagina(preview.jobs[1].pages[0], u("CANCELAMENTO DE NF-E"));
    ASSERT_NE(titulo, nullptr);
    // The logo takes room on the left: the title starts 88 units after the margin instead of 8, a
    // shift of 80.
    EXPECT_DOUBLE_EQ(titulo->clip.left(), margem + 88);
    EXPECT_DOUBLE_EQ(titulo->clip.width(), 650);
    const QImage img = vxreport::pageImage(preview.jobs[1].pages[0], 1.5);
    img.save(pdfteste::pastaTelas() + u("/danfe_evento_logo.png"));
}

TEST(DANFeRLEvento, EventosPareadosComAsNotasCarregadas)
{
    Impressora imp;
    // Only the first key has a note, so the two events cover both cases: one that finds its note
    // and one that does not.
    nota(imp.nfe, kChaveA, 1234);
    evento(imp.nfe, u("110111"), kChaveA).InfEvento.DetEvento.xJust = u("Desistência do cliente");
    evento(imp.nfe, u("110111"), kChaveB).InfEvento.DetEvento.xJust = u("Erro de preço na nota");
    const QString pasta = imp.pasta->path() + u("/");
    const QString a = pasta + u("110111") + QString::fromLatin1(kChaveA) + u("01-procEventoNFe.pdf");
    const QString b = pasta + u("110111") + QString::fromLatin1(kChaveB) + u("01-procEventoNFe.pdf");

    imp.danfe.ImprimirEVENTOPDF();
    EXPECT_EQ(imp.danfe.ArquivoPDF(), a + u("\n") + b);
    EXPECT_TRUE(testutil::pdfText(a).contains(u("INFORMÁTICA CENTRAL LTDA")));
    EXPECT_FALSE(testutil::pdfText(b).contains(u("EMITENTE")));
    EXPECT_EQ(campoPdf(a, u("Title")), u("Evento - Nota fiscal nº 000.001.234"));

    // A note given prints every event with it.
    imp.danfe.ImprimirEVENTOPDF(&imp.nfe.NotasFiscais().Items(0).NFe());
    EXPECT_TRUE(testutil::pdfText(b).contains(u("INFORMÁTICA CENTRAL LTDA")));

    // Streams: with the notes loaded each event in turn (the last one stays);
    // with a note given the event of its key.
    auto textoDoStream = [&](const QByteArray &bytes) {
        QFile f(pasta + u("s.pdf"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        return testutil::pdfText(pasta + u("s.pdf"));
    };
    QByteArray bytes;
    QBuffer buf(&bytes);
    // Both events go to the same buffer one after the other and each replaces the last, so what
    // remains is the second, which has no note.
    imp.danfe.ImprimirEVENTOPDF(&buf);
    QString t = textoDoStream(bytes);
    EXPECT_TRUE(t.contains(u("Erro de preço na nota")));
    EXPECT_FALSE(t.contains(u("EMITENTE")));
    // Here the note selects the event by its key, so the first event is written although it is not
    // the last. The same buffer is used again and its earlier content must be gone.
    imp.danfe.ImprimirEVENTOPDF(&buf, &imp.nfe.NotasFiscais().Items(0).NFe());
    t = textoDoStream(bytes);
    EXPECT_TRUE(t.contains(u("Desistência do cliente")));
    EXPECT_TRUE(t.contains(u("INFORMÁTICA CENTRAL LTDA")));
    // The cast picks the stream overload, because a bare nullptr would fit the one taking a note
    // as well.
    EXPECT_EQ(mensagemDe<ERADuNFeException>(
                  [&] { imp.danfe.ImprimirEVENTOPDF(static_cast<QIODevice *>(nullptr)); }),
              u("AStream precisa estar definido"));
}
