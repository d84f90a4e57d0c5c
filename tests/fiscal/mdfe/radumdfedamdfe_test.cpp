// The DAMDFE printer: its link with the manifest component, the operations a
// concrete printer provides, the print step of a send, and the portrait
// layout read back from its PDFs (pdftotext, pdfinfo) with the bar codes
// decoded from the rendered pages (pdftoppm, zbarimg).
#include "dfeutil.h"
#include "mdfeeventomdfe.h"
#include "mdfemodelo.h"
#include "mdfew_fixture.h"
#include "pdf_teste.h"
#include "platform/report/page.h"
#include "radudfereportfortes.h"
#include "radudfeutil.h"
#include "radumdfe.h"
#include "radumdfedaeventorl.h"
#include "radumdfedamdfe.h"
#include "radumdfedamdferlclass.h"
#include "radumdfemanifestos.h"
#include "tests/support/testutil.h"
#include "testutil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace mdfeteste;

namespace {

// Runs an operation and gives back the message of the exception it throws. With no exception the
// result is a marker text that none of the expected messages equals. An exception of a type other
// than E is not caught here and fails the test.
template <typename E = rtl::Exception> QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const E &e) {
        return e.message();
    }
    return u("<nenhuma>");
}

// pdftotext gives runs of blanks inside a line as one: texts are compared so.
QString corrido(QString t)
{
    return t.replace(QRegularExpression(u("\\s+")), u(" "));
}

// GTEST_SKIP returns from the function it stands in, so this has to be used directly in a test
// body, before any work that needs the tools. Inside a helper it would leave the helper only and
// the test would go on.
#define EXIGIR_FERRAMENTAS()                                                                                 \
    if (!pdfteste::temFerramentas())                                                                         \
    GTEST_SKIP() << "pdftotext, pdftoppm, pdfinfo or zbarimg missing"

// The pages of a PDF as text, the layout kept.
QStringList paginas(const QString &pdf)
{
    // pdftotext closes each page with a form feed, so two pages split into three pieces, the last
    // one empty. That single piece is dropped below; a blank page before it still counts as a
    // page.
    QStringList p = testutil::pdfText(pdf).split(QLatin1Char('\f'));
    if (!p.isEmpty() && p.back().trimmed().isEmpty())
        p.removeLast();
    return p;
}

// The page rendered at 96 dpi (one pixel per report unit).
QImage pagina(const QString &pdf, const QString &pasta, int numero = 1)
{
    const QString base = pasta + u("/pg") + QString::number(numero);
    // With -singlefile pdftoppm adds no page number to the name, so the picture is found at the
    // base name plus .png. If the tool fails, the image returned is null, which callers can test.
    testutil::runOutput(u("pdftoppm"), {u("-r"), u("96"), u("-f"), QString::number(numero), u("-l"),
                                        QString::number(numero), u("-png"), u("-singlefile"), pdf, base});
    return QImage(base + u(".png"));
}

// The codes zbarimg reads on the first page rendered at 192 dpi, sorted.
QStringList barras(const QString &pdf, const QString &pasta)
{
    // Twice the resolution used for the saved pictures, which gives the narrow bars more pixels
    // for zbarimg to read.
    return pdfteste::codigosPDF(pdf, pasta + u("/barras"), 192);
}

// Moments in December 2024, given by day and time. The printer's clock is set to 2026, so a date
// taken from the wrong source is easy to tell apart.
QDateTime momento(int d, int h, int m, int s = 0)
{
    return QDateTime(QDate(2024, 12, d), QTime(h, m, s));
}

// Goes into the service table only. The road manifest test expects a different consultation
// address on the page, the one fixed in the layout.
const QString kURLConsulta = QStringLiteral("https://mdfe.example.gov.br/consulta");
// The %1 is replaced by the manifest's key, so each manifest carries its own QR text and a decoded
// code can be compared in full.
const QString kQRCode = QStringLiteral("https://mdfe.example.gov.br/qrcode?chMDFe=%1&tpAmb=1");

// A printer linked to a component whose service table holds the consultation
// address, writing into a temporary folder with a fixed clock.
struct Impressora
{
    // Declared first so that it is destroyed last: members go in reverse order, the printer, then
    // the component, and the folder with the files they use only after both.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuMDFe mdfe;
    TRADuMDFeDAMDFeRL damdfe;

    // The service table has to be on disk before its path is given to the component, and the
    // component is linked to the printer once it is configured.
    Impressora()
    {
        // Both environments of SP get the same address: arg replaces each occurrence of %1, so one
        // argument fills the production and the test section.
        QFile f(caminho(u("servicos.ini")));
        f.open(QIODevice::WriteOnly);
        f.write(u("[MDFe_SP_P]\r\nURL-ConsultaMDFe=%1\r\n[MDFe_SP_H]\r\nURL-ConsultaMDFe=%1\r\n")
                    .arg(kURLConsulta)
                    .toUtf8());
        // Closing writes out what is still buffered, so the component finds the whole table when
        // it opens the file.
        f.close();
        mdfe.Configuracoes().Arquivos().setIniServicos(caminho(u("servicos.ini")));
        mdfe.Configuracoes().Arquivos().setPathSchemas(testutil::sourcePath(u("schemas/mdfe")));
        damdfe.SetRADuMDFe(&mdfe);
        damdfe.SetPathPDF(pasta->path());
        // A fixed clock makes the printing time a constant: 16/12/2026 15:42:07 in the footers
        // checked below.
        damdfe.Relogio = [] { return QDateTime(QDate(2026, 12, 16), QTime(15, 42, 7)); };
        // Asking for a preview without a handler installed raises an error, so tests that want
        // pages instead of files turn this on themselves and use PreviewCapturado.
        damdfe.MostraPreview = false;
        damdfe.Usuario = u("CAIXA 1");
    }

    QString caminho(const QString &nome) const { return QDir(pasta->path()).filePath(nome); }

    // An authorised road manifest of number `numero` in production: three
    // documents unloaded in Belo Horizonte, one in Contagem.
    TManifesto &autorizado(int numero = 1234)
    {
        // The item belongs to the component's list. The reference returned at the end holds until
        // the list is cleared, and tests keep several of them while adding more.
        TManifesto &item = mdfe.Manifestos().Add();
        TMDFe &m = item.MDFe();
        preencher(m);
        // Takes the transported manifests out of the first town, which leaves the three documents
        // whose positions the layout test checks.
        m.infDoc.infMunDescarga.Items(0)->infMDFeTransp.Clear();
        // The same key goes into the Id, the QR text and, through the printer, the file name, so
        // callers can rebuild it with chave(58, numero).
        const QString ch = chave(58, numero);
        m.infMDFe.Id = u("MDFe") + ch;
        m.infMDFe.versao = 3.0;
        m.Ide.mod = u("58");
        m.Ide.nMDF = numero;
        m.Ide.tpAmb = taProducao;
        // Mixes the two ways of breaking a line in the notes, a semicolon and an escaped br tag.
        // The printed page must show three separate lines.
        m.infAdic.infCpl = u("LINHA UM;LINHA DOIS&lt;br&gt;LINHA TRES");
        m.infMDFeSupl.qrCodMDFe = kQRCode.arg(ch);
        // Status 100 is what makes this manifest count as authorised. Tests overwrite it
        // afterwards to reach the other states.
        m.procMDFe.cStat = 100;
        m.procMDFe.xMotivo = u("Autorizado o uso do MDF-e");
        m.procMDFe.nProt = u("935240000012345");
        m.procMDFe.dhRecbto = momento(10, 10, 5);
        return item;
    }

    // Prints the given manifest alone and returns the path the printer reports. That path
    // describes the last print only, so it has to be read before another one is made.
    QString pdf(TMDFe &m)
    {
        damdfe.ImprimirDAMDFePDF(&m);
        return damdfe.ArquivoPDF();
    }
};

// A printer that records what it is asked to print.
class ImpressoraGravadora : public TRADuMDFeDAMDFeClass
{
  public:
    // Pointers to the component's own manifests, not copies: tests compare addresses to prove
    // which items were printed and in what order.
    QList<TMDFe *> impressos;
    void ImprimirDAMDFe(TMDFe *AMDFe) override { impressos << AMDFe; }
};

// Collects finished pages in memory for as long as the object lives, so layouts can be checked
// without the PDF tools.
struct PreviewCapturado
{
    std::vector<vxreport::PreparedReport> jobs;
    PreviewCapturado()
    {
        // The handler is shared by all printers of this class and captures this object's address.
        // The destructor therefore has to remove it, and two of these objects at once would
        // replace each other's handler.
        TRADuMDFeDAMDFeRL::SetPreview(
            [this](const vxreport::PreparedReport &job, TDFeFiltroPDF &) { jobs.push_back(job); });
    }
    ~PreviewCapturado() { TRADuMDFeDAMDFeRL::SetPreview(nullptr); }
};

// The texts of a page in drawing order, one entry per text primitive. A lookup in the list matches
// a whole primitive, not a part of one.
QStringList textos(const vxreport::Page &p)
{
    QStringList t;
    for (const vxreport::Primitive &pr : p.items)
        if (pr.kind == vxreport::Primitive::Text)
            t << pr.text;
    return t;
}

} // namespace

// ---------------------------------------------------------------------------
// The component

TEST(DAMDFe, OpcoesEOperacoesAbstratas)
{
    ImpressoraGravadora base;
    EXPECT_FALSE(base.ImprimeHoraSaida);
    EXPECT_TRUE(base.ImprimeHoraSaida_Hora.isEmpty());
    EXPECT_EQ(base.TipoDAMDFe, tiSemGeracao);
    EXPECT_EQ(base.TamanhoPapel, tpA4);
    EXPECT_TRUE(base.Protocolo.isEmpty());
    EXPECT_FALSE(base.Cancelada);
    EXPECT_FALSE(base.Encerrado);
    // Totals and the document list are both on by default. Removing the second is what hides the
    // documents in the message table further down.
    EXPECT_EQ(base.ImprimeDadosExtras, (TDadosExtrasMDFeSet{deValorTotal, deRelacaoDFe}));
    EXPECT_FALSE(base.ExibirMunicipioDescarregamento);
    EXPECT_EQ(base.RADuMDFe(), nullptr);
    EXPECT_TRUE(TRADuMDFeDAMDFeRL().PrintDialog);

    TRADuMDFeDAMDFeClass abstrata;
    QBuffer buffer;
    // The file and stream forms of the same operation report the same name, so the PDF entry
    // appears twice with one expected message.
    const std::pair<const char *, std::function<void()>> operacoes[] = {
        {"ImprimirDAMDFe", [&] { abstrata.ImprimirDAMDFe(); }},
        {"ImprimirDAMDFePDF", [&] { abstrata.ImprimirDAMDFePDF(); }},
        {"ImprimirDAMDFePDF", [&] { abstrata.ImprimirDAMDFePDF(&buffer); }},
        {"ImprimirEVENTO", [&] { abstrata.ImprimirEVENTO(); }},
        {"ImprimirEVENTOPDF", [&] { abstrata.ImprimirEVENTOPDF(); }},
    };
    for (const auto &[nome, operacao] : operacoes)
        EXPECT_EQ(mensagemDe<ERADuMDFeException>(operacao), u(nome));
}

// The link can be made or undone from either side and both ends must agree after each step.
// Destroying one side must clear the other's pointer, or it would be left dangling.
TEST(DAMDFe, LigacaoNosDoisSentidosDesfeitaQuandoUmLadoSai)
{
    // Held by pointer so that the component can be destroyed while the printer still exists.
    auto mdfe = std::make_unique<TRADuMDFe>();
    ImpressoraGravadora a, b;
    QObject outro;
    // The setter accepts any QObject and checks the type itself. A refused object must leave the
    // printer unlinked, as the next check shows.
    EXPECT_EQ(mensagemDe<ERADuMDFeException>([&] { a.SetRADuMDFe(&outro); }),
              u("DAMDFe deve ser do tipo TRADuMDFe"));
    EXPECT_EQ(a.RADuMDFe(), nullptr);

    a.SetRADuMDFe(mdfe.get());
    EXPECT_EQ(mdfe->DAMDFE(), &a);
    mdfe->SetDAMDFE(&a); // already linked: nothing changes
    EXPECT_EQ(a.RADuMDFe(), mdfe.get());

    // Another printer takes the component; the first loses it.
    mdfe->SetDAMDFE(&b);
    EXPECT_EQ(b.RADuMDFe(), mdfe.get());
    EXPECT_EQ(a.RADuMDFe(), nullptr);
    // Unlinking from the printer's side also empties the component's slot.
    b.SetRADuMDFe(nullptr);
    EXPECT_EQ(mdfe->DAMDFE(), nullptr);

    // A printer that goes leaves the component without one, and the other way round.
    {
        ImpressoraGravadora temporaria;
        // The printer is destroyed at the end of this block with the link still in place, so its
        // destructor path has to tell the component.
        temporaria.SetRADuMDFe(mdfe.get());
    }
    EXPECT_EQ(mdfe->DAMDFE(), nullptr);
    a.SetRADuMDFe(mdfe.get());
    // The reverse case: the component goes first and the surviving printer must report no
    // component.
    mdfe.reset();
    EXPECT_EQ(a.RADuMDFe(), nullptr);
}

// Contrasts two ways to print: one item on request, whatever its status, and the step after a
// send, which picks the confirmed ones.
TEST(DAMDFe, ImprimirDoManifestoEPassoDeImpressaoDoEnvio)
{
    Impressora imp;
    TManifesto &m1 = imp.autorizado(1);
    TManifesto &m2 = imp.autorizado(2);
    TManifesto &m3 = imp.autorizado(3);
    m2.MDFe().procMDFe.cStat = 110; // processed, not confirmed
    m3.MDFe().procMDFe.cStat = 150; // authorised out of time

    // The fixture links its own printer, so it is removed first to reach the state without one.
    imp.damdfe.SetRADuMDFe(nullptr);
    EXPECT_EQ(mensagemDe<ERADuMDFeException>([&] { m1.Imprimir(); }), u("Componente DAMDFE não associado."));
    imp.mdfe.ImprimirConfirmados(true); // no printer: nothing, no error

    ImpressoraGravadora gravadora;
    gravadora.SetRADuMDFe(&imp.mdfe);
    // The status is 110 here and the manifest is printed all the same: an explicit request does
    // not filter by status.
    m2.Imprimir();
    EXPECT_EQ(gravadora.impressos, (QList<TMDFe *>{&m2.MDFe()}));

    gravadora.impressos.clear();
    // With the flag off the step does nothing, even with a printer linked and confirmed manifests
    // in the list.
    imp.mdfe.ImprimirConfirmados(false);
    EXPECT_TRUE(gravadora.impressos.isEmpty());
    imp.mdfe.ImprimirConfirmados(true);
    // Of the statuses 100, 110 and 150 the first and last count as confirmed. They come out in
    // list order, and the printer receives the very objects in the list.
    EXPECT_EQ(gravadora.impressos, (QList<TMDFe *>{&m1.MDFe(), &m3.MDFe()}));
}

// The PDF folder stays as given until there is both a component and a manifest to take the issuer
// and date from. After that the component's separation rules extend it.
TEST(DAMDFe, PastaDosPDFsSegueAsRegrasDosArquivosDoComponente)
{
    TRADuMDFeDAMDFeRL solto;
    EXPECT_EQ(solto.GetSeparadorPathPDF(u("/tmp/pdf/")), u("/tmp/pdf/"));

    Impressora imp;
    // Linked, but the list is still empty, so there is no issuer or date and the path comes back
    // unchanged.
    EXPECT_EQ(imp.damdfe.GetSeparadorPathPDF(u("/tmp/pdf/")), u("/tmp/pdf/"));
    TMDFe &m = imp.autorizado().MDFe();
    TArquivosConfMDFe &arquivos = imp.mdfe.Configuracoes().Arquivos();
    arquivos.SepararPorCNPJ = true;
    arquivos.setSepararPorMes(true);
    arquivos.EmissaoPathMDFe = true;
    const QString base = imp.caminho(u("pdf"));
    const QString pasta = imp.damdfe.GetSeparadorPathPDF(base);
    // The expected folder is built by the component's own GetPath with the manifest's issuer and
    // issue date, so both places must apply the same rules.
    EXPECT_EQ(pasta, arquivos.GetPath(base, u("MDFe"), m.Emit.CNPJCPF, m.Emit.IE, m.Ide.dhEmi));
    EXPECT_TRUE(pasta.contains(u("11222333000181"))) << pasta.toStdString();
    // Year and month come from the issue date of 10/12/2024. The printer's clock would have given
    // 202612.
    EXPECT_TRUE(pasta.contains(u("202412"))) << pasta.toStdString();
}

// ---------------------------------------------------------------------------
// The portrait layout

TEST(DAMDFeRetrato, ManifestoRodoviarioAutorizado)
{
    EXIGIR_FERRAMENTAS();
    Impressora imp;
    imp.damdfe.ExibirMunicipioDescarregamento = true;
    imp.damdfe.Site = u("www.loja.example.com");
    imp.damdfe.Email = u("fiscal@loja.example.com");
    TMDFe &m = imp.autorizado().MDFe();
    const QString ch = chave(58, 1234);
    // Only the key's digits name the file, whatever else the Id holds.
    m.infMDFe.Id = u("../../MDFe") + ch;
    const QString pdf = imp.pdf(m);
    EXPECT_EQ(pdf, imp.caminho(ch + u("-mdfe.pdf")));

    const QStringList pgs = paginas(pdf);
    // One page is required before the text is indexed; the same count is behind the 01/01 in the
    // expected list.
    ASSERT_EQ(pgs.size(), 1);
    const QString &t = pgs[0];
    // Texts expected somewhere on the page, in no particular order. The position of the documents
    // is checked separately below.
    const QStringList esperados = {
        // issuer and the row of boxes
        u("LOJA DE INFORMATICA TESTE LTDA"), u("RUA DAS PLACAS, CENTRO, 100"), u("SALA 2"),
        u("SAO PAULO - SP   CEP: 01001-000"), u("CNPJ: 11.222.333/0001-81   IE: 111.222.333.444"),
        u("TEL.: (11)3333-4444"), u("www.loja.example.com  fiscal@loja.example.com"), u("DAMDFE"),
        u("Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais"), u("MODELO"), u("SÉRIE"),
        u("NÚMERO"), u("FOLHA"), u("DATA E HORA DE EMISSÃO"), u("UF Carrega"), u("UF Descar."), u("58"),
        u("001"), u("000.001.234"), u("01/01"), u("10/12/2024 10:00:00"),
        // totals, protocol and key
        u("MODAL RODOVIÁRIO DE CARGA"), u("QTDE CT-e"), u("QTDE NF-e"), u("PESO TOTAL (Kg)"), u("350,5000"),
        u("Protocolo de autorização de uso"), u("935240000012345   10/12/2024 10:05:00"),
        // the portal address is the layout's own, not the service table's
        u("Controle do Fisco"), u("Chave de acesso"), FormatarChaveAcesso(ch), u("Consulte em:"),
        u("https://dfe-portal.svrs.rs.gov.br/MDFe/consulta"),
        // road modal
        u("Veículo"), u("Condutor"), u("Placa"), u("RNTRC"), u("ABC-1D23 - SP"), u("REB-1A11 - MG"),
        u("REB-2B22 - MG"), u("REB-3C33 - MG"), u("87654321"), u("11223344"), u("1234-5678"),
        u("529.982.247-25"), u("JOAO DA SILVA"), u("111.444.777-35"), u("PEDRO & FILHO"), u("Vale Pedágio"),
        u("Responsável CNPJ"), u("Fornecedor CNPJ"), u("N. Comprovante"), u("11.222.333/0001-81"),
        u("11.444.777/0001-61"), u("123456"), u("987"), u("Responsável pelo Seguro - TOMADOR SERVICO"),
        u("Nome da Seguradora"), u("Número da Apólice"), u("SEGURADORA TESTE"), u("APOL-2024-1"),
        // documents
        u("Relação dos Documentos Fiscais Eletrônicos"), u("Tp. Doc."), u("Tp Doc."), u("CNPJ/CPF Emitente"),
        u("Série/Nro. Documento"), u("Município de Descarregamento: BELO HORIZONTE"),
        u("Município de Descarregamento: CONTAGEM"),
        // observations and footer
        u("Observação"), u("LINHA UM"), u("LINHA DOIS"), u("LINHA TRES"),
        u("DATA / HORA DA IMPRESSÃO: 16/12/2026 15:42:07 - CAIXA 1"), u("Emitido pelo sistema TERVALO NX")};
    // Both sides have their runs of blanks reduced to one, because pdftotext pads with spaces to
    // imitate the layout.
    for (const QString &e : esperados)
        EXPECT_TRUE(corrido(t).contains(corrido(e))) << e.toStdString() << "\n" << t.toStdString();
    for (const QString &ausente : {u("MDF-e CANCELADO"), u("HOMOLOGAÇÃO"), u("NÃO ENVIADO"), u("Embarcação")})
        EXPECT_FALSE(t.contains(ausente)) << ausente.toStdString();

    // Two columns: documents 0 and 1 on a line, document 2 alone on the next;
    // the lone document of Contagem on a line of its own.
    const QStringList linhas = t.split(QLatin1Char('\n'));
    // Finds the first line holding a text, or an empty string when there is none, in which case
    // the checks on that line fail.
    const auto linhaCom = [&linhas](const QString &a) {
        for (const QString &l : linhas)
            if (l.contains(a))
                return l;
        return QString();
    };
    const QString l1 = linhaCom(FormatarChaveAcesso(chave(57, 1)));
    EXPECT_TRUE(l1.contains(u("CT-e"))) << l1.toStdString();
    // The second document must be to the right of the first on the same line. If it were on
    // another line, indexOf would give -1 and the comparison would fail.
    EXPECT_GT(l1.indexOf(FormatarChaveAcesso(chave(57, 2))), l1.indexOf(FormatarChaveAcesso(chave(57, 1))))
        << l1.toStdString();
    const QString l2 = linhaCom(FormatarChaveAcesso(chave(55, 3)));
    EXPECT_TRUE(l2.contains(u("NF-e"))) << l2.toStdString();
    // Counting both type labels shows that the third document has the line to itself, with nothing
    // in the right-hand column.
    EXPECT_EQ(l2.count(u("NF-e")) + l2.count(u("CT-e")), 1) << l2.toStdString();
    EXPECT_EQ(linhaCom(FormatarChaveAcesso(chave(57, 5))).count(u("CT-e")), 1);

    // The Code 128 C key and the QR code's text.
    const QStringList codigos = barras(pdf, imp.pasta->path());
    // The codes arrive sorted as text, so the bar code comes before the QR code wherever they
    // stand on the page. Exact equality also rules out further codes.
    EXPECT_EQ(codigos, (QStringList{u("CODE-128:") + ch, u("QR-Code:") + kQRCode.arg(ch)}));

    // The layout as a picture, to be looked at.
    const QImage png = pagina(pdf, imp.pasta->path());
    ASSERT_FALSE(png.isNull());
    // A4 at 96 dpi: 210 mm is 793.7 pixels and 297 mm is 1122.5, each rounded up to a whole pixel.
    EXPECT_EQ(png.size(), QSize(794, 1123));
    png.save(pdfteste::pastaTelas() + u("/damdfe_retrato.png"));
}

// Fills one town with enough documents to run over several sheets, to check what repeats on each
// sheet and that no document is lost or doubled at a page break.
TEST(DAMDFeRetrato, TrezentosDocumentosEmVariasFolhas)
{
    EXIGIR_FERRAMENTAS();
    Impressora imp;
    TMDFe &m = imp.autorizado().MDFe();
    m.infDoc.infMunDescarga.Clear();
    TinfMunDescargaCollectionItem *mun = m.infDoc.infMunDescarga.New();
    mun->cMunDescarga = 3106200;
    mun->xMunDescarga = u("BELO HORIZONTE");
    QStringList chaves;
    for (int i = 1; i <= 300; ++i) {
        // The keys are kept in insertion order, which is the order the pages are later checked
        // against.
        chaves << chave(55, i);
        mun->infNFe.New()->chNFe = chaves.back();
    }
    const QString pdf = imp.pdf(m);
    const QStringList pgs = paginas(pdf);
    const int n = int(pgs.size());
    pagina(pdf, imp.pasta->path(), 2).save(pdfteste::pastaTelas() + u("/damdfe_retrato_folha2.png"));
    ASSERT_GE(n, 3);
    // The sheet number built below has one digit after a fixed zero, so the check holds only for
    // fewer than ten pages.
    ASSERT_LT(n, 10);

    for (int i = 0; i < n; ++i) {
        const QString &t = pgs[i];
        // The first of four pages, for example, must read 01/04: current sheet, then the total,
        // which the layout has to know before it draws page one.
        const QString folha = u("0%1/0%2").arg(i + 1).arg(n);
        EXPECT_TRUE(t.contains(folha)) << folha.toStdString() << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains(u("DAMDFE")));
        EXPECT_TRUE(t.contains(u("000.001.234")));
        EXPECT_TRUE(t.contains(u("Relação dos Documentos Fiscais Eletrônicos")));
        // The totals, the road modal and the observations: first page only.
        for (const QString &primeira : {u("MODAL RODOVIÁRIO DE CARGA"), u("Protocolo de autorização de uso"),
                                        u("Vale Pedágio"), u("Observação"), u("DATA / HORA DA IMPRESSÃO")})
            EXPECT_EQ(t.contains(primeira), i == 0) << primeira.toStdString() << " on page " << i + 1;
    }
    // Every document once, in order, two to a line.
    const QString tudo = pgs.join(QString());
    // Starts below any valid position. A missing key gives -1 as well and so fails the strict
    // comparison.
    qsizetype antes = -1;
    for (const QString &c : chaves) {
        const QString f = FormatarChaveAcesso(c);
        EXPECT_EQ(tudo.count(f), 1) << c.toStdString();
        EXPECT_GT(tudo.indexOf(f), antes) << c.toStdString();
        antes = tudo.indexOf(f);
    }
    // The first page's list ends before the observations footer.
    EXPECT_LT(pgs[0].indexOf(FormatarChaveAcesso(chaves[0])), pgs[0].indexOf(u("Observação")));
}

// One row of the message table: a change to the authorised manifest or its printer, and what the
// page must and must not show as a result.
struct CasoMensagem
{
    const char *nome;
    // Runs after the manifest is filled in and before it is printed, so it can undo anything the
    // fixture set.
    std::function<void(TMDFe &, TRADuMDFeDAMDFeRL &)> ajustar;
    QStringList contem;
    QStringList naoContem = {};
    // False only where the manifest has no QR text to draw.
    bool comQR = true;
    // Also makes the case one of those that are rendered, since the colour can be judged only on
    // the picture.
    bool painelPreto = false;
};

// Walks through the states that change the message box, the protocol, the notes or the codes, each
// from a fresh authorised manifest.
TEST(DAMDFeRetrato, MensagensProtocoloEQRCode)
{
    EXIGIR_FERRAMENTAS();
    const QString contingencia = u("EMISSÃO EM CONTINGÊNCIA");
    const QString cancelado = u("MDF-e CANCELADO");
    const QString encerrado = u("MDF-e ENCERRADO");
    // Besides plain states, rows cover precedence and formatting. A protocol received exactly at
    // midnight, for instance, prints its date without 00:00:00.
    const std::vector<CasoMensagem> casos = {
        {"autorizado",
         [](TMDFe &, TRADuMDFeDAMDFeRL &) {},
         {u("935240000012345   10/12/2024 10:05:00")},
         {cancelado, encerrado, contingencia, u("Autorizado o uso")}},
        {"contingencia sem protocolo",
         [](TMDFe &m, TRADuMDFeDAMDFeRL &) {
             m.Ide.tpEmis = teContingencia;
             // An empty protocol is what makes this an unsent contingency. The next row has the
             // same emission type but keeps its protocol, and loses the warning.
             m.procMDFe = TProcMDFe();
         },
         {contingencia, u("Obrigatória a autorização em 168 horas"), u("(10/12/2024 10:00)"),
          u("MDF-E NÃO ENVIADO PARA SEFAZ")},
         {u("935240000012345")},
         true,
         true},
        {"contingencia autorizada",
         [](TMDFe &m, TRADuMDFeDAMDFeRL &d) {
             m.Ide.tpEmis = teContingencia;
             // Outside contingency this text replaces the manifest's own protocol, as a later row
             // shows; here it must be ignored.
             d.Protocolo = u("IGNORADO EM CONTINGENCIA");
         },
         {u("935240000012345   10/12/2024 10:05:00")},
         {contingencia, u("IGNORADO")}},
        {"recebido a meia-noite",
         [](TMDFe &m, TRADuMDFeDAMDFeRL &) { m.procMDFe.dhRecbto = momento(11, 0, 0); },
         {u("935240000012345   11/12/2024")},
         {u("00:00:00")}},
        {"sem a relacao dos documentos",
         [](TMDFe &, TRADuMDFeDAMDFeRL &d) { d.ImprimeDadosExtras = {deValorTotal}; },
         {u("Observação"), u("LINHA TRES")},
         {u("Relação dos Documentos"), FormatarChaveAcesso(chave(57, 1)), u("Município de Descarregamento")}},
        {"protocolo da impressora",
         [](TMDFe &, TRADuMDFeDAMDFeRL &d) { d.Protocolo = u("935249999999999 PROTOCOLO INFORMADO"); },
         {u("935249999999999 PROTOCOLO INFORMADO")},
         {u("935240000012345")}},
        {"homologacao",
         [](TMDFe &m, TRADuMDFeDAMDFeRL &) { m.Ide.tpAmb = taHomologacao; },
         {u("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")}},
        {"encerrado", [](TMDFe &, TRADuMDFeDAMDFeRL &d) { d.Encerrado = true; }, {encerrado}, {cancelado}},
        {"encerrado e cancelada",
         [](TMDFe &, TRADuMDFeDAMDFeRL &d) {
             // Both flags are set to fix the precedence: closed is shown and cancelled is not.
             d.Encerrado = true;
             d.Cancelada = true;
         },
         {encerrado},
         {cancelado}},
        {"cancelada", [](TMDFe &, TRADuMDFeDAMDFeRL &d) { d.Cancelada = true; }, {cancelado}, {encerrado}},
        {"cancelado pela SEFAZ", [](TMDFe &m, TRADuMDFeDAMDFeRL &) { m.procMDFe.cStat = 101; }, {cancelado}},
        {"denegado",
         [](TMDFe &m, TRADuMDFeDAMDFeRL &d) {
             m.procMDFe.cStat = 110;
             // The status has priority over the printer's flag, so a denied manifest is not shown
             // as closed.
             d.Encerrado = true;
         },
         {u("MDF-e DENEGADO")},
         {encerrado}},
        {"rejeitado",
         [](TMDFe &m, TRADuMDFeDAMDFeRL &) {
             // A rejection is reported with the reason text from the reply, so that text is what
             // the page must carry.
             m.procMDFe.cStat = 204;
             m.procMDFe.xMotivo = u("Rejeicao: Duplicidade de MDF-e");
         },
         {u("Rejeicao: Duplicidade de MDF-e")}},
        {"nao enviado",
         [](TMDFe &m, TRADuMDFeDAMDFeRL &) { m.procMDFe = TProcMDFe(); },
         {u("MDF-E NÃO ENVIADO PARA SEFAZ")},
         {u("HOMOLOGAÇÃO")}},
        {"aquaviario",
         [](TMDFe &m, TRADuMDFeDAMDFeRL &) { m.Ide.modal = moAquaviario; },
         {u("MODAL AQUAVIÁRIO DE CARGA"), u("Código da Embarcação"), u("Nome da Embarcação"),
          u("EMB01 NAVIO TESTE"), u("Nome do Terminal de Carregamento"),
          u("Nome do Terminal de Descarregamento"), u("T1 TERMINAL 1"), u("T2 TERMINAL 2")},
         {u("Vale Pedágio"), u("ABC-1D23")}},
        {"sem QR code e peso em toneladas",
         [](TMDFe &m, TRADuMDFeDAMDFeRL &) {
             // Blanks count as no QR text, so the picture is left out altogether instead of
             // encoding spaces.
             m.infMDFeSupl.qrCodMDFe = u("   ");
             // The unit decides the label: cun02 turns the weight heading from Kg into Ton.
             m.tot.cUnid = cun02;
             // Prints as 1.234,5000, with a point between thousands, a comma for decimals and four
             // decimal places.
             m.tot.qCarga = 1234.5;
             // A count of manifests brings in its own box, and this row expects the NF-e box to be
             // gone.
             m.tot.qMDFe = 2;
         },
         {u("PESO TOTAL (Ton)"), u("1.234,5000"), u("QTDE MDF-e")},
         {u("QTDE NF-e")},
         false},
        // Only the escaped break breaks a line of the notes; a number short
        // of digits is padded with zeros before its mask.
        {"observacao e CNPJ sem zero",
         [](TMDFe &m, TRADuMDFeDAMDFeRL &) {
             // The plain BR stays as text while the escaped one breaks the line, and its letter
             // case does not matter.
             m.infAdic.infCpl = u("UM<BR>DOIS&LT;Br&GT;TRES");
             // Thirteen digits: one zero in front gives 01222333000181, which the mask turns into
             // 01.222.333/0001-81.
             m.rodo.infANTT.valePed.disp.Items(0)->CNPJPg = u("1222333000181");
         },
         {u("UM<BR>DOIS"), u("TRES"), u("01.222.333/0001-81")},
         {u("&LT;"), u("1222333000181")}},
    };
    for (const CasoMensagem &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new component, printer and folder per row, so that flags set by one case do not reach
        // the next.
        Impressora imp;
        TMDFe &m = imp.autorizado().MDFe();
        // The row edits the objects in place, so this has to come before the PDF is made.
        caso.ajustar(m, imp.damdfe);
        const QString pdf = imp.pdf(m);
        const QString t = paginas(pdf).join(QString());
        // The contingency line may wrap in its box: compared without line breaks.
        for (const QString &e : caso.contem)
            EXPECT_TRUE(corrido(t).contains(corrido(e))) << e.toStdString() << "\n" << t.toStdString();
        for (const QString &e : caso.naoContem)
            EXPECT_FALSE(t.contains(e)) << e.toStdString();
        // The pictures only where they change: rendering is the slow part.
        if (caso.comQR && !caso.painelPreto && qstrcmp(caso.nome, "autorizado") != 0)
            continue;
        // Three rows get this far: the plain authorised one, the one with the black panel and the
        // one without a QR code.
        const QStringList codigos = barras(pdf, imp.pasta->path());
        EXPECT_EQ(codigos.filter(u("QR-Code:")).size(), caso.comQR ? 1 : 0);
        // The key's bar code must be there in each rendered case, with or without a QR code.
        EXPECT_EQ(codigos.filter(u("CODE-128:")).size(), 1);

        // The contingency panel is black under its light text.
        const QImage png = pagina(pdf, imp.pasta->path());
        // A point inside the panel, counted from the margins in report units: 360 across and 187 +
        // 120 = 307 down. At 96 dpi one unit is one pixel, so it can be used on the picture
        // directly.
        const QPoint canto(int(vxreport::mmToUnits(imp.damdfe.MargemEsquerda())) + 360,
                           int(vxreport::mmToUnits(imp.damdfe.MargemSuperior())) + 187 + 120);
        // A grey level under 60 counts as black. The comparison works both ways: the other
        // rendered rows must be light at the same point.
        EXPECT_EQ(qGray(png.pixel(canto)) < 60, caso.painelPreto) << qGray(png.pixel(canto));
        if (caso.painelPreto)
            png.save(pdfteste::pastaTelas() + u("/damdfe_retrato_contingencia.png"));
    }
}

// The same two manifests go through the three outputs, which treat a list differently: one file
// for each, one preview job for both, and a stream that ends up with the last.
TEST(DAMDFeRetrato, DoisManifestosEmArquivosNumSoTrabalhoEEmStream)
{
    EXIGIR_FERRAMENTAS();
    Impressora imp;
    imp.autorizado(1234);
    imp.autorizado(5678);
    const QString a = imp.caminho(chave(58, 1234) + u("-mdfe.pdf"));
    const QString b = imp.caminho(chave(58, 5678) + u("-mdfe.pdf"));

    // Without an argument the whole list is printed. ArquivoPDF then names only the last file,
    // unlike the event printout, which lists them all.
    imp.damdfe.ImprimirDAMDFePDF();
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_EQ(imp.damdfe.ArquivoPDF(), b);
    EXPECT_TRUE(paginas(b).join(QString()).contains(u("000.005.678")));

    // The document's title and its key words (these in the XMP metadata).
    const QString info = testutil::runOutput(u("pdfinfo"), {a});
    EXPECT_TRUE(info.contains(u("DAMDFe - MDFe nº 000.001.234"))) << info.toStdString();
    const QString meta = testutil::runOutput(u("pdfinfo"), {u("-meta"), a});
    EXPECT_TRUE(meta.contains(u("Número:000.001.234; Data de emissão: 10/12/2024; CNPJ: 11222333000181")))
        << meta.toStdString();

    // One job for both, page numbers restarting per manifest.
    imp.damdfe.MostraPreview = true;
    EXPECT_EQ(mensagemDe<ERADuMDFeException>([&] { imp.damdfe.ImprimirDAMDFe(); }),
              u("Visualização de impressão não disponível. Desligue MostraPreview para imprimir."));
    PreviewCapturado preview;
    imp.damdfe.ImprimirDAMDFe();
    ASSERT_EQ(preview.jobs.size(), 1u);
    const vxreport::PreparedReport &job = preview.jobs[0];
    // One page per manifest is required here, because both pages are indexed below.
    ASSERT_EQ(job.pageCount(), 2);
    EXPECT_TRUE(textos(job.pages[0]).contains(u("000.001.234")));
    EXPECT_TRUE(textos(job.pages[1]).contains(u("000.005.678")));
    EXPECT_TRUE(textos(job.pages[0]).contains(u("01/01")));
    // The second manifest is on page two of the job and still reads 01/01, so the count belongs to
    // the manifest and not to the job.
    EXPECT_TRUE(textos(job.pages[1]).contains(u("01/01")));
    // Naming a manifest limits the job to it, even with two in the list.
    imp.damdfe.ImprimirDAMDFe(&imp.mdfe.Manifestos().Items(1).MDFe());
    ASSERT_EQ(preview.jobs.size(), 2u);
    EXPECT_EQ(preview.jobs[1].pageCount(), 1);
    EXPECT_TRUE(textos(preview.jobs[1].pages[0]).contains(u("000.005.678")));

    // A stream holds the last manifest's PDF.
    EXPECT_EQ(mensagemDe<ERADuMDFeException>([&] { imp.damdfe.ImprimirDAMDFePDF(nullptr, nullptr); }),
              u("AStream precisa estar definido"));
    QBuffer buffer;
    imp.damdfe.ImprimirDAMDFePDF(&buffer);
    // A PDF starts with this signature, so an empty or partial start is caught before the file is
    // written.
    ASSERT_TRUE(buffer.data().startsWith("%PDF"));
    // pdftotext reads from a path, so the stream's content is put on disk, and the file closed,
    // before it is read back.
    QFile f(imp.caminho(u("stream.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(buffer.data());
    f.close();
    const QStringList pgs = paginas(imp.caminho(u("stream.pdf")));
    ASSERT_EQ(pgs.size(), 1);
    EXPECT_TRUE(pgs[0].contains(u("000.005.678")));
    EXPECT_FALSE(pgs[0].contains(u("000.001.234")));

    // Nothing to print.
    imp.mdfe.Manifestos().Clear();
    EXPECT_EQ(mensagemDe<ERADuMDFeException>([&] { imp.damdfe.ImprimirDAMDFe(); }),
              u("Nenhum relatorio foi inicializado."));
}

// Checks positions on the prepared pages instead of a PDF, so it runs without the external tools.
TEST(DAMDFeRetrato, LogoExpandidoEEscala)
{
    Impressora imp;
    imp.damdfe.MostraPreview = true;
    PreviewCapturado preview;
    TMDFe &m = imp.autorizado().MDFe();
    // Prints with the current settings and returns a copy of the newest job's first page. Changing
    // a setting and calling it again gives pages that can be compared.
    const auto imprimir = [&] {
        imp.damdfe.ImprimirDAMDFe(&m);
        return preview.jobs.back().pages.at(0);
    };
    // Rectangles of the pictures in drawing order. The logo, when there is one, is expected at
    // index 0, ahead of the QR code.
    const auto imagens = [](const vxreport::Page &p) {
        std::vector<QRectF> r;
        for (const vxreport::Primitive &pr : p.items)
            if (pr.kind == vxreport::Primitive::Image)
                r.push_back(pr.rect);
        return r;
    };
    // Corner of the first primitive whose text matches exactly, or (-1, -1) when there is none.
    const auto posicao = [](const vxreport::Page &p, const QString &texto) {
        for (const vxreport::Primitive &pr : p.items)
            if (pr.kind == vxreport::Primitive::Text && pr.text == texto)
                return pr.rect.topLeft();
        return QPointF(-1, -1);
    };

    // Without a logo only the QR code is a picture.
    vxreport::Page p = imprimir();
    EXPECT_EQ(imagens(p).size(), 1u);
    EXPECT_TRUE(textos(p).contains(u("LOJA DE INFORMATICA TESTE LTDA")));
    // Position at full scale, kept for the comparison at the end once the scale has been halved.
    const QPointF fisco = posicao(p, u("Controle do Fisco"));

    QImage logo(60, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(imp.caminho(u("logo.png"))));
    imp.damdfe.Logo = imp.caminho(u("logo.png"));
    p = imprimir();
    ASSERT_EQ(imagens(p).size(), 2u);
    // The logo has to end within 140 units of the left margin, which leaves the issuer's text
    // beside it.
    EXPECT_LT(imagens(p)[0].right(), 140 + vxreport::mmToUnits(imp.damdfe.MargemEsquerda()));
    EXPECT_TRUE(textos(p).contains(u("LOJA DE INFORMATICA TESTE LTDA")));

    // Expanded: the logo takes the issuer's place.
    imp.damdfe.ExpandeLogoMarca = true;
    p = imprimir();
    ASSERT_EQ(imagens(p).size(), 2u);
    // Wider than 200 units, so the logo has outgrown the 140 it was held to before.
    EXPECT_GT(imagens(p)[0].width(), 200);
    EXPECT_FALSE(textos(p).contains(u("LOJA DE INFORMATICA TESTE LTDA")));
    // Expanded without a logo: the issuer's place stays empty.
    imp.damdfe.Logo.clear();
    p = imprimir();
    EXPECT_EQ(imagens(p).size(), 1u);
    EXPECT_FALSE(textos(p).contains(u("LOJA DE INFORMATICA TESTE LTDA")));
    EXPECT_FALSE(textos(p).contains(u("TEL.: (11)3333-4444")));
    // The logo comes back and the expansion goes off, so that the scale is measured on the normal
    // layout.
    imp.damdfe.Logo = imp.caminho(u("logo.png"));
    imp.damdfe.ExpandeLogoMarca = false;

    // NovaEscala against the engine's 96 units per inch.
    imp.damdfe.AlterarEscalaPadrao = true;
    // 48 against 96 halves the layout: text 300 units from the margin should now be 150 from it.
    imp.damdfe.NovaEscala = 48;
    const QPointF metade = posicao(imprimir(), u("Controle do Fisco"));
    const double margem = vxreport::mmToUnits(imp.damdfe.MargemEsquerda());
    // The margin itself is not scaled, so it is taken off both positions before they are compared.
    // One unit of tolerance absorbs rounding.
    EXPECT_NEAR(metade.x() - margem, (fisco.x() - margem) / 2, 1.0);
}

// ---------------------------------------------------------------------------
// The event printout

namespace {

// An answered event of the component for the manifest of number `numero`.
TInfEventoCollectionItem &evento(Impressora &imp, TdfeTpEvento tipo, int numero, TdfeTipoAmbiente amb,
                                 int seq = 1)
{
    // The event is created in the component's list, which owns it. Callers use the reference to
    // add the fields particular to their type.
    TInfEventoCollectionItem &ev = *imp.mdfe.EventoMDFe().Evento.New();
    const QString ch = chave(58, numero);
    ev.InfEvento.tpEvento = tipo;
    ev.InfEvento.tpAmb = amb;
    ev.InfEvento.CNPJ = u("11222333000181");
    ev.InfEvento.chMDFe = ch;
    ev.InfEvento.nSeqEvento = seq;
    ev.InfEvento.dhEvento = momento(12, 9, 30, 15);
    // Prefix, event type, key and a sequence of at least two digits, so sequence 1 ends in 01. The
    // printer names the file after the digits of this Id.
    ev.InfEvento.Id =
        u("ID") + ev.InfEvento.TipoEvento() + ch + QStringLiteral("%1").arg(seq, 2, 10, QLatin1Char('0'));
    ev.InfEvento.detEvento.nProt = u("935240000012345");
    // The reply is filled in along with the request, because the printout shows the status,
    // protocol and registration time that came back.
    ev.RetInfEvento.cStat = 135;
    ev.RetInfEvento.xMotivo = u("Evento registrado e vinculado a MDF-e");
    ev.RetInfEvento.chMDFe = ch;
    ev.RetInfEvento.nSeqEvento = seq;
    ev.RetInfEvento.nProt = u("935240000099999");
    ev.RetInfEvento.dhRegEvento = momento(12, 9, 31, 2);
    return ev;
}

// Checks that each text is present or, with the flag false, absent. Runs of blanks are reduced on
// both sides, so column padding has no effect.
void esperarTextos(const QString &texto, const QStringList &esperados, bool presentes = true)
{
    const QString t = corrido(texto);
    for (const QString &e : esperados)
        EXPECT_EQ(t.contains(corrido(e)), presentes) << e.toStdString() << "\n" << texto.toStdString();
}

} // namespace

// Two events in one call: one finds its manifest by the key and prints in full, the other finds
// none and prints a reduced page.
TEST(DAMDFeEvento, CancelamentoComManifestoEEncerramentoSemManifesto)
{
    EXIGIR_FERRAMENTAS();
    Impressora imp;
    imp.damdfe.Sistema = u("LOJA SISTEMA");
    imp.autorizado(1234);
    TInfEventoCollectionItem &canc = evento(imp, teCancelamento, 1234, taProducao);
    canc.InfEvento.detEvento.xJust = u("DESISTENCIA DO TRANSPORTE");
    // The closure's key matches no loaded manifest.
    TInfEventoCollectionItem &enc = evento(imp, teEncerramento, 4321, taHomologacao);
    enc.InfEvento.detEvento.dtEnc = momento(12, 0, 0);
    enc.InfEvento.detEvento.cUF = 35;
    enc.InfEvento.detEvento.cMun = 3550308;

    imp.damdfe.ImprimirEVENTOPDF();
    // Only digits are kept from the Id, so the ID prefix is gone from the file name.
    const QString a = imp.caminho(dfeutil::SomenteDigitos(canc.InfEvento.Id) + u("-procEventoMDFe.pdf"));
    const QString b = imp.caminho(dfeutil::SomenteDigitos(enc.InfEvento.Id) + u("-procEventoMDFe.pdf"));
    // Both paths are reported, in event order and separated by a line break.
    EXPECT_EQ(imp.damdfe.ArquivoPDF(), a + u("\r\n") + b);

    const QString ch = chave(58, 1234);
    const QStringList pa = paginas(a);
    ASSERT_EQ(pa.size(), 1);
    esperarTextos(pa[0],
                  {
                      u("CANCELAMENTO"),
                      u("Não possui valor fiscal, simples representação do Cancelamento indicado abaixo."),
                      u("CONSULTE A AUTENTICIDADE DO CANCELAMENTO NO SITE DA SEFAZ AUTORIZADORA."),
                      u("MANIFESTO ELETRÔNICO DE DOCUMENTOS FISCAIS- MDF-e"),
                      u("000.001.234"),
                      FormatarChaveAcesso(ch),
                      u("EMITENTE"),
                      u("LOJA DE INFORMATICA TESTE LTDA"),
                      u("11.222.333/0001-81"),
                      u("ORGÃO"),
                      u("PRODUÇÃO"),
                      u("12/12/2024 09:30:15"),
                      u("110111"),
                      u("135 - Evento registrado e vinculado a MDF-e"),
                      u("935240000099999 12/12/2024 09:31:02"),
                      u("Protocolo do MDFe Cancelado: 935240000012345"),
                      u("Motivo do Cancelamento : DESISTENCIA DO TRANSPORTE"),
                      u("DATA E HORA DA IMPRESSÃO: 16/12/2026 15:42:07"),
                      u("LOJA SISTEMA - CAIXA 1"),
                  });
    // The cancellation is in production, so the test environment notice must be missing here; the
    // closure's page must show it.
    esperarTextos(pa[0], {u("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")}, false);
    // The key is the only code on an event page. There is no QR code, unlike on the manifest
    // itself.
    EXPECT_EQ(barras(a, imp.pasta->path()), QStringList{u("CODE-128:") + ch});
    const QString info = testutil::runOutput(u("pdfinfo"), {a});
    EXPECT_TRUE(info.contains(u("DAMDFe EVENTO - MDFe ") + ch)) << info.toStdString();

    const QStringList pb = paginas(b);
    ASSERT_EQ(pb.size(), 1);
    esperarTextos(pb[0],
                  {
                      u("ENCERRAMENTO"),
                      u("Não possui valor fiscal, simples representação do Encerramento indicado abaixo."),
                      u("HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                      u("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                      u("Protocolo do MDFe Encerrado: 935240000012345"),
                      u("Data do Encerramento : 12/12/2024"),
                      u("Código da UF : 35"),
                      u("Código do Município : 3550308"),
                      u("DATA E HORA DA IMPRESSÃO"),
                  });
    // Title, event, description and footer only.
    esperarTextos(pb[0],
                  {u("MANIFESTO ELETRÔNICO"), u("EMITENTE"), u("LOJA DE INFORMATICA"), u("Chave de acesso")},
                  false);
    // The bar code belongs to the manifest's block, so it goes when no manifest matches.
    EXPECT_TRUE(barras(b, imp.pasta->path()).isEmpty());
    pagina(a, imp.pasta->path()).save(pdfteste::pastaTelas() + u("/damdfe_evento_cancelamento.png"));
    pagina(b, imp.pasta->path()).save(pdfteste::pastaTelas() + u("/damdfe_evento_encerramento.png"));

    // With a manifest given, every event prints with it.
    imp.damdfe.ImprimirEVENTOPDF(&imp.mdfe.Manifestos().Items(0).MDFe());
    // This rewrites the file of the closure with key number 4321, which now shows manifest 1234:
    // the argument replaces the lookup by key.
    esperarTextos(paginas(b)[0], {u("EMITENTE"), u("000.001.234")});
}

// Checks titles and descriptions through the layout's static functions, then the pairing of events
// with manifests through the preview, so no external tool is needed.
TEST(DAMDFeEvento, InclusoesPagamentoEPreviewPorChave)
{
    Impressora imp;
    imp.autorizado(1234);
    // The sequence differs from the default on purpose: it is the number that appears in the job's
    // title at the end.
    TInfEventoCollectionItem &cond = evento(imp, teInclusaoCondutor, 1234, taProducao, 2);
    cond.InfEvento.detEvento.CPF = u("12345678909");
    cond.InfEvento.detEvento.xNome = u("JOSE MOTORISTA");
    // The key for number 9999 matches nothing loaded, so this event covers the missing manifest in
    // the preview below.
    TInfEventoCollectionItem &dfe = evento(imp, teEvento110115, 9999, taProducao, 3);
    dfe.InfEvento.detEvento.xMunCarrega = u("SAO PAULO");
    // Two documents, to show that the description gives each its own line after the heading.
    for (int i : {1, 2}) {
        TInfDocCollectionItem &d = *dfe.InfEvento.detEvento.infDoc.New();
        d.chNFe = chave(55, i);
        d.xMunDescarga = u("CAMPINAS");
    }
    TInfEventoCollectionItem &pag = evento(imp, teEvento110116, 1234, taProducao, 4);

    struct Caso
    {
        TInfEventoCollectionItem *ev;
        QStringList titulos;
        QStringList linhas;
    };
    const Caso casos[] = {
        {&cond,
         {u("INCLUSÃO DE CONDUTOR"),
          u("Não possui valor fiscal, simples representação da Inclusão de Condutor indicada abaixo."),
          u("CONSULTE A AUTENTICIDADE DA INCLUSÃO DE CONDUTOR NO SITE DA SEFAZ AUTORIZADORA."),
          u("INCLUSÃO DE CONDUTOR")},
         {u("Dados do Motorista"), u("CPF : 12345678909"), u("Nome: JOSE MOTORISTA")}},
        {&dfe,
         {u("INCLUSÃO DE DOCUMENTOS FISCAIS ELETRÔNICOS"),
          u("Não possui valor fiscal, simples representação da Inclusão de DF-e indicada abaixo."),
          u("CONSULTE A AUTENTICIDADE DA INCLUSÃO DE DF-e NO SITE DA SEFAZ AUTORIZADORA."),
          u("INCLUSÃO DE DF-e")},
         {u("Chaves das NF-e - Local de Carregamento: SAO PAULO"), chave(55, 1) + u(" - CAMPINAS"),
          chave(55, 2) + u(" - CAMPINAS")}},
        {&pag,
         {u("PAGAMENTO DA OPERAÇÃO DE TRANSPORTE"),
          u("Não possui valor fiscal, simples representação do Pagamento da Operação de Transporte indicada "
            "abaixo."),
          u("CONSULTE A AUTENTICIDADE DO PAGAMENTO DA OPERAÇÃO NO SITE DA SEFAZ AUTORIZADORA."),
          u("PAGAMENTO DA OPERAÇÃO DE TRANSPORTE")},
         {u("Protocolo do MDFe Pago: 935240000012345")}},
    };
    for (const Caso &c : casos) {
        const auto t = TfrmMDFeDAEventoRLRetrato::TextosEvento(c.ev->InfEvento.TipoEvento());
        EXPECT_EQ((QStringList{t.titulo1, t.titulo2, t.titulo3, t.evento}), c.titulos);
        // The whole description is compared line by line, so a missing, extra or reordered line
        // fails.
        EXPECT_EQ(TfrmMDFeDAEventoRLRetrato::Descricao(*c.ev).split(u("\n")), c.linhas);
    }
    // A type the layout does not know has no title and no description.
    EXPECT_TRUE(TfrmMDFeDAEventoRLRetrato::TextosEvento(u("110110")).titulo1.isEmpty());

    // The preview: one job per event, the manifest found by the key.
    PreviewCapturado preview;
    imp.damdfe.MostraPreview = true;
    imp.damdfe.ImprimirEVENTO();
    // Unlike the manifests, which share one job, each event gets a job of its own, in list order.
    ASSERT_EQ(preview.jobs.size(), 3u);
    // Needs the text to be a whole primitive on the job's first page; a part of a longer text does
    // not match.
    const auto tem = [&](int job, const QString &texto) {
        return textos(preview.jobs[job].pages[0]).contains(texto);
    };
    // The description can be a text of several lines, so the primitives are joined and searched
    // for a part instead of using tem.
    EXPECT_TRUE(textos(preview.jobs[0].pages[0]).join(u("\n")).contains(u("Nome: JOSE MOTORISTA")));
    EXPECT_TRUE(tem(0, u("EMITENTE")));
    EXPECT_FALSE(tem(1, u("EMITENTE"))); // key of no loaded manifest
    EXPECT_TRUE(tem(2, u("EMITENTE")));
    // The number is the event's sequence, 2, padded to nine digits in groups of three; the
    // manifest's would have been 000.001.234.
    EXPECT_EQ(preview.jobs[0].title, u("Evento: 000.000.002"));
}
