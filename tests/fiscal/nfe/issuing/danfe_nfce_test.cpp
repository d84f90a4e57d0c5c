// The NFC-e DANFE on the receipt printer: the NFC-e of the fixture
// authorised through the fake tax service, its receipt saved as PDF on the
// Windows models (read back with pdftotext, pdfimages, pdftoppm and zbarimg)
// and written to a file on the text models; variants of the note are made
// on the note the component holds.
#include "eventos_suporte.h"

#include "bibfiscal_xml.h"
#include "danfe_nfce.h"
#include "dfeinscricao.h"
#include "dm.h"
#include "entrypoints.h"
#include "platform/os/printers.h"
#include "platform/report/output.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "respostas_nfe.h"
#include "testutil.h"
#include "vx_relcupom.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

namespace {

class ImpressorasNFCe : public os::PrinterSystem
{
  public:
    QStringList printerNames() const override { return nomes; }
    QString defaultPrinter() const override { return nomes.value(0); }
    os::PrinterDetails details(const QString &) const override { return {u("ipp://x/ipp"), false, 800}; }
    QStringList nomes{u("Laser"), u("Termica")};
};

// A word's box on the page, in points.
struct Caixa
{
    double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    bool achada() const { return x0 >= 0; }
};

bool ferramentas()
{
    return testutil::haveTools({"pdftotext", "pdftoppm", "zbarimg", "pdfimages"});
}

QString textoPdf(const QString &pdf)
{
    return testutil::runOutput(u("pdftotext"), {u("-layout"), pdf, u("-")});
}

// The n-th (from 0) word of the page that is exactly that text.
Caixa caixa(const QString &pdf, const QString &palavra, int n = 0)
{
    const QString html = testutil::runOutput(u("pdftotext"), {u("-bbox"), pdf, u("-")});
    const QRegularExpression re(
        u("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">") +
        QRegularExpression::escape(palavra.toHtmlEscaped()) + u("</word>"));
    auto it = re.globalMatch(html);
    for (int i = 0; it.hasNext(); ++i) {
        const auto m = it.next();
        if (i == n)
            return {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                    m.captured(4).toDouble()};
    }
    return {};
}

double larguraPagina(const QString &pdf)
{
    const QString html = testutil::runOutput(u("pdftotext"), {u("-bbox"), pdf, u("-")});
    const auto m = QRegularExpression(u("<page width=\"([0-9.]+)\"")).match(html);
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

// The first page at 72 dpi, so that a pixel is a point.
QImage pagina(const QString &pdf, const QString &pasta)
{
    const QString base = pasta + u("/pagina");
    testutil::runOutput(u("pdftoppm"), {u("-r"), u("72"), u("-f"), u("1"), u("-l"), u("1"), u("-png"),
                                        u("-singlefile"), pdf, base});
    return QImage(base + u(".png"));
}

// The box of the red pixels (the test logo), in points.
QRect vermelho(const QImage &img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                r = r.united(QRect(x, y, 1, 1));
        }
    return r;
}

// The codes zbarimg reads in a part of the first page (in points), rendered
// at 288 dpi.
QStringList codigos(const QString &pdf, const QString &pasta, const QRectF &parte = QRectF())
{
    const QString base = pasta + u("/qr");
    testutil::runOutput(u("pdftoppm"), {u("-r"), u("288"), u("-f"), u("1"), u("-l"), u("1"), u("-png"),
                                        u("-singlefile"), pdf, base});
    QImage img(base + u(".png"));
    if (!parte.isNull())
        img = img.copy(QRectF(parte.topLeft() * 4, parte.size() * 4).toRect());
    img.save(base + u("-parte.png"));
    return testutil::runOutput(u("zbarimg"), {u("-q"), u("--raw"), base + u("-parte.png")})
        .split(u("\n"), Qt::SkipEmptyParts);
}

class DanfeNFCeTest : public eventosteste::EventosTest
{
  protected:
    void SetUp() override
    {
        EventosTest::SetUp();
        os::setPrinterSystem(&impressoras);
        relcupom::setImpressaoDireta([this](const vxreport::PreparedReport &r, const QString &impressora) {
            const QString pdf = pasta.filePath(QStringLiteral("impresso%1.pdf").arg(impressos.size()));
            vxreport::saveToFile(r, pdf);
            impressos << pdf;
            impressorasUsadas << impressora;
        });
        // The issue sequence's fixture put a recorder under the name.
        InstallDanfeNFCe();
        perfil(80);
    }
    void TearDown() override
    {
        relcupom::setImpressaoDireta({});
        os::setPrinterSystem(nullptr);
        entrypoints::Unregister(u("ImprimirDanfeNFCe"));
        EventosTest::TearDown();
    }

    void impressao(const QString &texto)
    {
        QFile f(pasta.filePath(u("impressao.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }
    // A Windows receipt profile of that width (medium model), printed without preview.
    void perfil(int largura, const QString &extra = QString())
    {
        impressao(u("[CUPOM_FISCAL]\nIMPRESSORA=Termica\nFORMATO=3\nLARGURA=%1\n").arg(largura) + extra);
    }
    // The NFC-e 908 authorised; the component holds it.
    QString autorizarNFCe()
    {
        const QString chave = autorizar(908);
        xml = XML_BuscarNFe(0);
        nfe().NotasFiscais().Clear();
        nfe().NotasFiscais().LoadFromString(xml, false);
        EXPECT_EQ(nfe().NotasFiscais().Count(), 1);
        return chave;
    }
    TNFe &nota() { return nfe().NotasFiscais().Items(0).NFe(); }
    // The DANFE printed with the dialogs answered and recorded.
    void imprimir(const QString &arquivo)
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        ImprimirDanfeNFCe(arquivo);
    }
    void rotina(const QVariantList &argumentos)
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        entrypoints::RunPrint(u("ImprimirDanfeNFCe"), argumentos);
    }
    // The receipt of the component's note saved as PDF; its file.
    QString pdf(const QString &nome = u("danfe.pdf"))
    {
        const QString arquivo = pasta.filePath(nome);
        QFile::remove(arquivo);
        imprimir(arquivo);
        EXPECT_TRUE(QFile::exists(arquivo)) << validacaotest::txt(dialogos + mensagens);
        return arquivo;
    }
    void config(const char *coluna, int valor)
    {
        mudar(u("UPDATE CONFIGURA SET %1 = %2").arg(u(coluna)).arg(valor));
    }
    // A red logo of 120 x 120 pixels as the store's DANFE logo.
    void logo()
    {
        const QString arquivo = pasta.filePath(u("logo.png"));
        QImage imagem(120, 120, QImage::Format_RGB32);
        imagem.fill(QColor(255, 0, 0));
        ASSERT_TRUE(imagem.save(arquivo));
        dm->LogoDanfe = arquivo;
    }

    ImpressorasNFCe impressoras;
    QString xml; // the archived XML of the note authorised
    QStringList impressos;
    QStringList impressorasUsadas;
};

// ---- layouts --------------------------------------------------------------------

// 80 mm with the QR code at the left: the logo at the left with the header
// beside it, the QR code at the left with the consumer, the identification
// and the protocol beside it, what follows below it.
TEST_F(DanfeNFCeTest, LarguraDe80mmPoeLogoEQRCodeAEsquerda)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils or zbar-tools missing";
    logo();
    config("CFG_PDV_QRCODEALIN", 0);
    autorizarNFCe();
    nota().InfAdic.infCpl = u("OBRIGADO PELA PREFERENCIA");
    const QString arquivo = pdf();
    EXPECT_TRUE(impressos.isEmpty()) << "a file name saves instead of printing";

    const QImage img = pagina(arquivo, pasta.path());
    const QRect r = vermelho(img);
    const double pt = 72.0 / 96.0; // a report pixel in points
    EXPECT_NEAR(r.width(), 60 * pt, 2);
    EXPECT_NEAR(r.height(), 60 * pt, 2);
    EXPECT_LT(r.left(), 10);
    const Caixa cnpj = caixa(arquivo, u("CNPJ:"));
    ASSERT_TRUE(cnpj.achada()) << textoPdf(arquivo).toStdString();
    EXPECT_GT(cnpj.x0, r.right());
    EXPECT_NEAR(cnpj.y0, r.top(), 4) << "the header starts at the logo's height";

    EXPECT_EQ(codigos(arquivo, pasta.path()), QStringList{nota().infNFeSupl.qrCode});
    // The consumer, identification and protocol beside the code: the code is
    // whole in the strip at their left, and the texts start at its top.
    // The first is the title's ("... DE CONSUMIDOR ELETRÔNICA").
    const Caixa consumidor = caixa(arquivo, u("CONSUMIDOR"), 1);
    ASSERT_TRUE(consumidor.achada());
    const double lado = 130 * pt;
    EXPECT_NEAR(consumidor.x0, lado + 15 * pt, 14);
    EXPECT_EQ(codigos(arquivo, pasta.path(), QRectF(0, consumidor.y0 - 10, consumidor.x0 - 1, lado + 20)),
              QStringList{nota().infNFeSupl.qrCode});
    for (const char *palavra : {"NFC-e", "Via", "Protocolo"}) {
        const Caixa c = caixa(arquivo, u(palavra));
        ASSERT_TRUE(c.achada()) << palavra;
        EXPECT_NEAR(c.x0, consumidor.x0, 1) << palavra;
        EXPECT_LT(c.y0, consumidor.y0 + lado) << palavra;
    }
    const Caixa obs = caixa(arquivo, u("OBRIGADO"));
    ASSERT_TRUE(obs.achada());
    EXPECT_GT(obs.y0, consumidor.y0 + lado - 4) << "the additional information starts below the QR code";
    EXPECT_LT(obs.x0, 15);
}

// 58 mm: the logo of 90 x 90 centred above a centred header, the QR code
// last and centred, below the protocol.
TEST_F(DanfeNFCeTest, LarguraDe58mmCentralizaLogoEQRCodeNoFim)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils or zbar-tools missing";
    logo();
    perfil(58);
    autorizarNFCe();
    const QString arquivo = pdf();
    const double meio = larguraPagina(arquivo) / 2;

    const QImage img = pagina(arquivo, pasta.path());
    const QRect r = vermelho(img);
    const double pt = 72.0 / 96.0;
    EXPECT_NEAR(r.width(), 90 * pt, 2);
    EXPECT_NEAR(r.center().x(), meio, 4);
    const Caixa doc = caixa(arquivo, u("DOCUMENTO"));
    ASSERT_TRUE(doc.achada());
    EXPECT_GT(doc.y0, r.bottom() - 4);

    // The code is whole below the last text of the protocol, and centred.
    const Caixa via = caixa(arquivo, u("Via"));
    ASSERT_TRUE(via.achada());
    EXPECT_NEAR((via.x0 + via.x1) / 2, meio, 60) << "the texts are centred";
    EXPECT_EQ(codigos(arquivo, pasta.path()), QStringList{nota().infNFeSupl.qrCode});
    const double lado = 130 * pt;
    EXPECT_EQ(codigos(arquivo, pasta.path(), QRectF(meio - lado / 2 - 4, via.y1, lado + 8, 400)),
              QStringList{nota().infNFeSupl.qrCode});
    EXPECT_TRUE(codigos(arquivo, pasta.path(), QRectF(0, via.y1, meio - lado / 4, 400)).isEmpty());
}

// ---- contents -------------------------------------------------------------------

// The items with their discount and additions, the totals, the cash paid in
// two parts on one line, a payment without line, the change of the note's
// row and the discount detail.
TEST_F(DanfeNFCeTest, ItensTotaisPagamentosTrocoEDetalheDosDescontos)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    config("CFG_NFE_IMPRIMEDESCONTO", 1);
    autorizarNFCe();
    mudar(u("UPDATE NOTASFISCAIS SET NTF_FORMATROCO = 2.5 WHERE NTF_CODIGO = 908"));
    posicionarNota(908);
    TDetCollectionItem &det = *nota().Det[0];
    det.Prod.vDesc = rtl::Currency(1.5);
    det.Prod.vFrete = rtl::Currency(2);
    det.Prod.vSeg = rtl::Currency(3);
    det.Prod.vOutro = rtl::Currency(4);
    det.infAdProd = u("LOTE 42");
    TICMSTot &t = nota().Total.ICMSTot;
    t.vDesc = rtl::Currency(1.5);
    t.vFrete = rtl::Currency(2);
    t.vSeg = rtl::Currency(3);
    t.vOutro = rtl::Currency(4);
    t.vNF = rtl::Currency(307.5);
    nota().pag.Clear();
    const struct
    {
        TdfeTPag tPag;
        double valor;
    } pagamentos[] = {{tpag03, 290}, {tpag01, 10}, {tpag90, 0}, {tpag01, 5}, {tpag17, 5}};
    for (const auto &p : pagamentos) {
        TpagCollectionItem *item = nota().pag.New();
        item->tPag = p.tPag;
        item->vPag = rtl::Currency(p.valor);
    }

    const QString t0 = textoPdf(pdf());
    const QString texto = t0.simplified();
    for (const char *s :
         {"Descrição Qtde UN Vl Unit Vl Total", "Desconto -1,50", "Frete 2,00", "Seguro 3,00",
          "Despesas 4,00", "LOTE 42", "Qtde Total de Itens 1", "Valor Total 300,00", "Descontos R$ -1,50",
          "Acréscimos R$ 9,00", "Valor a Pagar R$ 307,50", "Forma de Pagamento Valor Pago",
          "Cartão de Crédito 290,00 Dinheiro 15,00 PIX 5,00 Troco 2,50", "DESCONTOS NOS PRODUTOS",
          "NFC-e n. "})
        EXPECT_TRUE(texto.contains(u(s))) << s << "\n" << t0.toStdString();
    EXPECT_EQ(texto.count(u("Dinheiro")), 1);
    EXPECT_TRUE(texto.contains(u("NFC-e n. %1").arg(nota().Ide.nNF, 9, 10, QLatin1Char('0'))));
    // 1,50 over a quantity of 3.
    EXPECT_TRUE(texto.contains(u("0,50 1,50"))) << t0.toStdString();
}

// The eco receipt leaves the items out of a normal note only; a
// contingency note prints two copies when asked, one otherwise; model 2
// prints nothing.
TEST_F(DanfeNFCeTest, ModeloEcologicoViasDeContingenciaEModeloSemImpressao)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    autorizarNFCe();
    config("CFG_DANFE_NFCE_MODELO", 1);
    QString texto = textoPdf(pdf()).simplified();
    EXPECT_FALSE(texto.contains(u("Vl Total")));
    EXPECT_TRUE(texto.contains(u("Qtde Total de Itens 1")));
    EXPECT_FALSE(texto.contains(u("CONTINGÊNCIA")));

    nota().Ide.tpEmis = teOffLine;
    config("CFG_DANFE_NFCE_CONT", 0);
    texto = textoPdf(pdf()).simplified();
    EXPECT_EQ(texto.count(u("Vl Total")), 2) << texto.toStdString();
    EXPECT_EQ(texto.count(u("Via do Consumidor")), 1);
    EXPECT_EQ(texto.count(u("Via do Estabelecimento")), 1);
    EXPECT_LT(texto.indexOf(u("Via do Consumidor")), texto.indexOf(u("Via do Estabelecimento")));
    // The note of the fixture is a homologation note: its warning wins.
    EXPECT_EQ(texto.count(u("HOMOLOGAÇÃO - SEM VALOR FISCAL")), 4) << "divisions I and VIII of each copy";
    EXPECT_FALSE(texto.contains(u("Protocolo de"))) << "no protocol lines off-line";

    config("CFG_DANFE_NFCE_CONT", 1);
    texto = textoPdf(pdf()).simplified();
    EXPECT_EQ(texto.count(u("Vl Total")), 1);
    EXPECT_FALSE(texto.contains(u("Via do Estabelecimento")));

    config("CFG_DANFE_NFCE_MODELO", 2);
    const QString arquivo = pasta.filePath(u("nada.pdf"));
    imprimir(arquivo);
    imprimir(QString());
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_TRUE(impressos.isEmpty());
}

// A production NFC-e issued off-line, printed with the state's production
// addresses: both copies carry the contingency warning in divisions I and
// VIII, and the consultation address and the QR code are the production ones.
TEST_F(DanfeNFCeTest, ContingenciaEmProducao)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils or zbar-tools missing";
    const QString consulta = u("https://nfce.producao.teste/consulta");
    const QString qrcode = u("https://nfce.producao.teste/qrcode");
    {
        QStringList producao = fiscalteste::tabelaServicosNFe(*servico, u("PR"), u("P"));
        const qsizetype nfce = producao.indexOf(u("[NFCe_PR_P]"));
        ASSERT_GE(nfce, 0);
        producao.insert(nfce + 1, u("URL-QRCode=") + qrcode);
        producao.insert(nfce + 2, u("URL-ConsultaNFCe=") + consulta);
        QFile tabela(pasta.filePath(u("DIReVUdUvizeduz.ini")));
        ASSERT_TRUE(tabela.open(QIODevice::Append));
        tabela.write((u("\r\n") + producao.join(u("\r\n"))).toLatin1());
    }
    const QString chave = autorizarNFCe(); // the service table read again
    nota().Ide.tpAmb = taProducao;
    nota().Ide.tpEmis = teOffLine;
    nota().ProcNFe.cStat = 0;
    nota().ProcNFe.nProt.clear();
    nota().infNFeSupl.qrCode.clear(); // built from the table on printing
    config("CFG_DANFE_NFCE_CONT", 0);
    const QString arquivo = pdf();
    const QString texto = textoPdf(arquivo).simplified();
    EXPECT_EQ(texto.count(u("EMITIDA EM CONTINGÊNCIA")), 4) << texto.toStdString();
    EXPECT_EQ(texto.count(u("Pendente de autorização")), 2) << "division I of each copy";
    EXPECT_EQ(texto.count(u("Pendente de Autorização")), 2) << "division VIII of each copy";
    EXPECT_EQ(texto.count(u("Via do Estabelecimento")), 1);
    EXPECT_FALSE(texto.contains(u("HOMOLOGAÇÃO")));
    EXPECT_FALSE(texto.contains(u("Protocolo de")));
    EXPECT_TRUE(QString(texto).remove(u(" ")).contains(consulta)) << texto.toStdString();
    const QStringList lidos = codigos(arquivo, pasta.path());
    ASSERT_FALSE(lidos.isEmpty());
    for (const QString &lido : lidos)
        EXPECT_TRUE(lido.startsWith(qrcode + u("?p=") + chave + u("|2|1|"))) << lido.toStdString();
}

// The consumer's line by what identifies the consumer.
TEST_F(DanfeNFCeTest, Consumidor)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    autorizarNFCe();
    const struct
    {
        const char *documento;
        const char *estrangeiro;
        const char *endereco;
        const char *esperado;
        const char *ausente;
    } casos[] = {
        {"52998224725", "", "", "CONSUMIDOR CPF: 529.982.247-25 NFC-e", "JOSE DA SILVA"},
        {"52998224725", "", "RUA DAS FLORES",
         "CONSUMIDOR CPF: 529.982.247-25 JOSE DA SILVA RUA DAS FLORES, 10 - CURITIBA/PR", nullptr},
        {"11444777000161", "", "", "CONSUMIDOR CNPJ: 11.444.777/0001-61 NFC-e", "JOSE DA SILVA"},
        {"", "CN778899", "", "CONSUMIDOR ID Estrangeiro: CN778899 NFC-e", "JOSE DA SILVA"},
        {"", "", "", "CONSUMIDOR NÃO IDENTIFICADO NFC-e", "JOSE DA SILVA"},
    };
    for (const auto &c : casos) {
        TDest &dest = nota().Dest;
        dest.CNPJCPF = u(c.documento);
        dest.idEstrangeiro = u(c.estrangeiro);
        dest.xNome = u("JOSE DA SILVA");
        dest.enderDest.xLgr = u(c.endereco);
        dest.enderDest.nro = u("10");
        dest.enderDest.xMun = u("CURITIBA");
        dest.enderDest.UF = u("PR");
        const QString texto = textoPdf(pdf()).simplified();
        EXPECT_TRUE(texto.contains(u(c.esperado))) << c.esperado << "\n" << texto.toStdString();
        if (c.ausente) {
            EXPECT_FALSE(texto.contains(u(c.ausente))) << c.esperado;
        }
    }
}

// The issuer's header with its masks and the settings that leave the
// registration and the phone out.
TEST_F(DanfeNFCeTest, CabecalhoDoEmitente)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    config("CFG_NFE_IMPIEDANFENFCE", 0);
    config("CFG_NFE_IMPFONEDANFENFCE", 0);
    autorizarNFCe();
    TEmit &emitente = nota().Emit;
    emitente.CNPJCPF = u("11444777000161");
    emitente.IE = u("9044016688");
    emitente.xNome = u("EMPRESA TESTE LTDA");
    emitente.enderEmit.UF = u("PR");
    emitente.enderEmit.fone = u("4133334444");
    QString texto = textoPdf(pdf()).simplified();
    for (const char *s :
         {"CNPJ: 11.444.777/0001-61 / I.E: 90440166-88 EMPRESA TESTE LTDA", "FONE: (41)3333-4444",
          "DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA", "Consulte pela chave de acesso em:"})
        EXPECT_TRUE(texto.contains(u(s))) << s << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(FormatarChaveAcesso(nota().InfNFe.Id)));

    emitente.IE = u("ISENTO");
    texto = textoPdf(pdf()).simplified();
    EXPECT_TRUE(texto.contains(u("/ I.E: ISENTO EMPRESA"))) << texto.toStdString();

    config("CFG_NFE_IMPIEDANFENFCE", 1);
    config("CFG_NFE_IMPFONEDANFENFCE", 1);
    texto = textoPdf(pdf()).simplified();
    EXPECT_TRUE(texto.contains(u("CNPJ: 11.444.777/0001-61 EMPRESA TESTE LTDA"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u("FONE:")));
}

// The environment's texts, the cancellation, the protocols and the
// authority's message.
TEST_F(DanfeNFCeTest, HomologacaoCancelamentoProtocolosEMensagem)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    autorizarNFCe();
    nota().Ide.tpAmb = taHomologacao;
    nota().ProcNFe.cStat = 100;
    nota().ProcNFe.nProt = u("141000000000123");
    nota().ProcNFe.dhRecbto = QDateTime(QDate(2026, 3, 4), QTime(15, 16, 17));
    nota().ProcNFe.xMsg = u("MENSAGEM DA SEFAZ");
    QString texto = textoPdf(pdf()).simplified();
    EXPECT_EQ(texto.count(u("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")), 2)
        << texto.toStdString();
    for (const char *s :
         {"Protocolo de Autorização: 141000000000123", "Data de Autorização: 04/03/2026 - 15:16:17",
          "MENSAGEM DA SEFAZ", "Via do Consumidor"})
        EXPECT_TRUE(texto.contains(u(s))) << s << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(u("NFC-E CANCELADA")));
    const QString numero = u("NFC-e nº %1 Série %2 ")
                               .arg(nota().Ide.nNF, 9, 10, QLatin1Char('0'))
                               .arg(nota().Ide.serie, 3, 10, QLatin1Char('0'));
    EXPECT_TRUE(texto.contains(numero)) << numero.toStdString();

    nota().ProcNFe.cStat = 101;
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CANCELADA = 'S' WHERE NTF_CODIGO = 908"));
    posicionarNota(908);
    texto = textoPdf(pdf()).simplified();
    EXPECT_TRUE(texto.contains(u("NFC-E CANCELADA")));
    EXPECT_TRUE(texto.contains(u("Protocolo de Homologação de Cancelamento: 141000000000123")));

    // Denied by its status, or by the note's row.
    for (int cStat : {301, 0}) {
        nota().ProcNFe.cStat = cStat;
        if (cStat == 0) {
            mudar(u("UPDATE NOTASFISCAIS SET NTF_DENEGADA = 'S' WHERE NTF_CODIGO = 908"));
            posicionarNota(908);
        }
        texto = textoPdf(pdf()).simplified();
        EXPECT_TRUE(texto.contains(u("Protocolo de Denegação: 141000000000123"))) << cStat;
    }
}

// A note printed from the archive while the note list stands on another
// note takes nothing from that other note's row.
TEST_F(DanfeNFCeTest, NotaDoArquivoNaoUsaALinhaDeOutraNota)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    autorizarNFCe();
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CANCELADA = 'S', NTF_FORMATROCO = 7 WHERE NTF_CODIGO = 908"));
    posicionarNota(908);
    const QString arquivo = pasta.filePath(u("arquivo.pdf"));
    nfe().NotasFiscais().Clear();
    rotina({xml, arquivo});
    QString texto = textoPdf(arquivo).simplified();
    EXPECT_TRUE(texto.contains(u("NFC-E CANCELADA")));
    EXPECT_TRUE(texto.contains(u("Troco 7,00")));

    mudar(u("UPDATE NOTASFISCAIS SET NTF_CANCELADA = 'S', NTF_FORMATROCO = 7 WHERE NTF_CODIGO = 901"));
    posicionarNota(901);
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CANCELADA = 'N' WHERE NTF_CODIGO = 908"));
    rotina({xml, arquivo});
    texto = textoPdf(arquivo).simplified();
    EXPECT_FALSE(texto.contains(u("NFC-E CANCELADA")));
    EXPECT_TRUE(texto.contains(u("Troco %1").arg(rtl::FormatCurr(u(",0.00"), nota().pag.vTroco))))
        << texto.toStdString();
}

// ---- printers -------------------------------------------------------------------

// Without a file name the receipt goes to the profile's printer; a printer
// that is no longer installed stops at the start with the engine's message.
TEST_F(DanfeNFCeTest, ImprimeNaImpressoraDoPerfilOuParaNoInicio)
{
    autorizarNFCe();
    imprimir(QString());
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressorasUsadas, QStringList{u("Termica")});

    EXPECT_TRUE(dialogos.isEmpty()) << validacaotest::txt(dialogos);
    impressoras.nomes.clear();
    imprimir(QString());
    EXPECT_EQ(impressos.size(), 1);
    EXPECT_TRUE(dialogos.contains(u("Erro: A impressora selecionada não está mais instalada!")))
        << validacaotest::txt(dialogos);
}

// A workstation without any printer saves the receipt as PDF from the
// invoice list's menu, as it does an NF-e's: no printer message, the file
// written, its QR code the note's.
TEST_F(DanfeNFCeTest, SalvarEmPdfSemImpressoraInstalada)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils or zbar-tools missing";
    impressoras.nomes.clear();
    const QString chave = autorizarNFCe();
    const QString qrCode = nota().infNFeSupl.qrCode;
    ASSERT_FALSE(qrCode.isEmpty());
    posicionarNota(908);
    QAction *acao = dm->PopupMenu(u("PopNTF"))->findChild<QAction *>(u("SalvarDANFEemPDF1Click"));
    ASSERT_NE(acao, nullptr);
    const QString arquivo = pasta.filePath(u("nfce.pdf"));
    QString proposto;
    ui::ModalAnswers respostas;
    responder(respostas);
    respostas.add(u("QFileDialog"), [&](QDialog &d) {
        if (auto *campo = d.findChild<QLineEdit *>(u("fileNameEdit"))) {
            proposto = campo->text();
            campo->setText(arquivo);
        }
        return int(QDialog::Accepted);
    });
    dialogos.clear();
    acao->trigger();
    EXPECT_EQ(proposto, chave + u("-nfe.pdf"));
    EXPECT_TRUE(dialogos.isEmpty()) << validacaotest::txt(dialogos);
    ASSERT_TRUE(QFile::exists(arquivo)) << validacaotest::txt(mensagens);
    EXPECT_TRUE(impressos.isEmpty());
    EXPECT_EQ(codigos(arquivo, pasta.path()), QStringList{qrCode});
    // The page as the store sees it.
    const QString tela = testutil::buildPath() + u("/screens");
    QDir().mkpath(tela);
    testutil::runOutput(u("pdftoppm"),
                        {u("-r"), u("200"), u("-f"), u("1"), u("-l"), u("1"), u("-png"), u("-singlefile"),
                         arquivo, tela + u("/nfce_danfe_pdf_sem_impressora")});
}

// A text model writes the texts only, the consultation address cut into
// lines of the profile's width, no QR code.
TEST_F(DanfeNFCeTest, ModeloTextoSemQRCodeComEnderecoQuebrado)
{
    impressao(u("[CUPOM_FISCAL]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=40\nPORTA=danfe.txt\n"));
    autorizarNFCe();
    rotina({xml});
    EXPECT_TRUE(impressos.isEmpty());
    const QString arquivo = pasta.filePath(u("danfe.txt"));
    ASSERT_TRUE(QFile::exists(arquivo)) << validacaotest::txt(mensagens);
    const QString t = QString::fromLatin1(testutil::readFile(arquivo));
    EXPECT_TRUE(t.contains(u("CONSUMIDOR"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Consulte pela chave de acesso em:")));
    EXPECT_FALSE(t.contains(u("?p="))) << "no QR code on a text model";
    const QString url = nfe().GetURLConsultaNFCe(nota().Ide.cUF, nota().Ide.tpAmb, nota().InfNFe.GetVersao());
    ASSERT_GT(url.size(), 40);
    const QStringList linhas = danfenfce::QuebrarLinhas(url, 40);
    ASSERT_GE(linhas.size(), 2);
    for (const QString &l : linhas)
        EXPECT_TRUE(t.contains(l)) << l.toStdString() << "\n" << t.toStdString();
}

TEST(DanfeNFCeFormatos, InscricaoEstadualPelaMascaraDoEstado)
{
    const struct
    {
        const char *ie, *uf, *esperado;
    } casos[] = {
        {"9044016688", "PR", "90440166-88"},
        {"110042490114", "SP", "110.042.490.114"},
        {"0623079040081", "MG", "062.307.904/0081"},
        {"251040852", "SC", "251.040.852"},
        {"12345678", "BA", "123456-78"},
        {"123456789", "BA", "1234567-89"},
        {"ISENTO", "PR", "ISENTO"},
        {" 90.440.166-88 ", "pr", "90440166-88"},
        {"904401668", "PR", "904401668"},
        {"P-01100424.3/002", "SP", "P-01100424.3/002"},
        {"9044016688", "", "9044016688"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(dfeinscricao::FormatarIE(u(c.ie), u(c.uf)), u(c.esperado)) << c.ie << " " << c.uf;
}

TEST(DanfeNFCeFormatos, QuebraDeLinhasPorColunas)
{
    EXPECT_EQ(danfenfce::QuebrarLinhas(u("um dois tres quatro"), 8),
              (QStringList{u("um dois"), u("tres"), u("quatro")}));
    EXPECT_EQ(danfenfce::QuebrarLinhas(u("abcdefghij k"), 4), (QStringList{u("abcd"), u("efgh"), u("ij k")}));
    EXPECT_EQ(danfenfce::QuebrarLinhas(u("  "), 4), QStringList());
    EXPECT_EQ(danfenfce::QuebrarLinhas(u("abc"), 0), QStringList{u("abc")});
}

} // namespace
