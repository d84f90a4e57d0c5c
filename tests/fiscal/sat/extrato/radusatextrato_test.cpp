// The CF-e extract: the base's selection of the CF-e, its app message and QR
// content, and the extract printer's full, summarised and cancellation
// extracts written to PDF (read back with pdftotext, pdfinfo, and pdftoppm
// with zbarimg for the codes), HTML and a stream, and handed to the preview.
#include "cfe_exemplos.h"
#include "dfecfecanc.h"
#include "platform/report/page.h"
#include "radunfedanferlclass.h"
#include "radusat.h"
#include "radusatextratofortesfr.h"
#include "tests/fiscal/support/pdf_teste.h"
#include "testutil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both keys have 44 digits and no prefix. The tests cut them after 22 digits for the two bar
// codes, and in groups of four for the printed text and the file names.
const char *const kChave = "35261211222333000181599000012340001231234567";
const char *const kChaveCanc = "35270111222333000181599000012340001251234560";

// Page size in millimetres.
QSizeF tamanhoPDF(const QString &pdf)
{
    static const QRegularExpression re(u("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    // A point is 1/72 inch and an inch is 25.4 mm, so a width of 226.77 pts gives 226.77 x 25.4 /
    // 72 = 80 mm. Without a match the size returned is an invalid one with negative sides, which
    // fails the callers' checks.
    const auto m = re.match(testutil::runOutput(u("pdfinfo"), {pdf}));
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

// The first text missing or out of order; empty when all appear in order.
std::string foraDeOrdem(const QString &texto, const QStringList &esperados)
{
    // Each search starts after the end of the previous match. A text listed twice must therefore
    // be printed twice: "-10,00" in the full extract is first the ISSQN deduction and later the
    // discount on the subtotal.
    qsizetype desde = 0;
    for (const QString &e : esperados) {
        const qsizetype i = texto.indexOf(e, desde);
        if (i < 0)
            return e.toStdString();
        desde = i + e.size();
    }
    return std::string();
}

// A copy of the printout and of its page as a picture beside the screen
// grabs, for looking at.
void guardarImagem(const QString &pdf, const QString &nome)
{
    const QString pasta = pdfteste::pastaTelas();
    // QFile::copy refuses to replace an existing file, so the copy left by an earlier run has to
    // go first or the folder would keep showing the old printout.
    QFile::remove(pasta + u("/") + nome + u(".pdf"));
    QFile::copy(pdf, pasta + u("/") + nome + u(".pdf"));
    testutil::runOutput(u("pdftoppm"),
                        {u("-png"), u("-r"), u("150"), u("-singlefile"), pdf, pasta + u("/") + nome});
}

// A sale of four items in production: a long description, a short one, one
// with discounts and surcharges, an ISSQN service with a deduction.
void Venda(TCFe &cfe)
{
    using namespace dfeCFe;
    cfeteste::PreencherCabecalho(cfe, RTSimplesNacional);
    cfeteste::PreencherDispositivo(cfe);
    cfe.infCFe.ID = QString::fromLatin1(kChave); // as the reader leaves it, without "CFe"
    cfe.ide.tpAmb = taProducao;
    // The blanks and punctuation are deliberate input: the QR code content drops the outer blanks
    // but keeps the dots and the dash.
    cfe.dest.CNPJCPF = u(" 111.444.777-35 ");
    cfe.dest.xNome = u("Maria Compradora");

    // This description is too long for one line, so the one-line layout has to cut it and the
    // two-line layout has to wrap it.
    TDetCollectionItem &i1 = cfeteste::NovoItem(
        cfe, u("001"), u("Placa de video com oito gigabytes de memoria dedicada e ventoinha dupla"));
    // The semicolon is a line break in print: "Nota dois" is expected on a line of its own. The
    // same holds for infCpl below.
    i1.infAdProd = u("Garantia 1 ano;Nota dois");
    cfeteste::NovoItem(cfe, u("002"), u("Mouse"));
    TDetCollectionItem &i3 = cfeteste::NovoItem(cfe, u("003"), u("Teclado"));
    // These three values produce the lines under the item: "-1,50" as discount, "+0,25" as
    // surcharge and "-2,00" as its share of the subtotal discount.
    i3.prod.vDesc = rtl::Currency(1.5);
    i3.prod.vOutro = rtl::Currency(0.25);
    i3.prod.vRatDesc = rtl::Currency(2);
    TDetCollectionItem &i4 = cfeteste::NovoItem(cfe, u("004"), u("Instalacao"));
    // Each item is 2 units at 150.50, which makes 301.00; less the deduction of 10 this leaves the
    // ISSQN base of 291.
    i4.imposto.ISSQN.vDeducISSQN = rtl::Currency(10);
    i4.imposto.ISSQN.vBC = rtl::Currency(291);

    // The shared totals come first so that the assignments after them have the last word. They fit
    // the four items: 4 x 301.00 = 1204.00, less 1.50, plus 0.25, less the 10.00 of subtotal
    // discount printed by the full extract, gives 1192.75.
    cfeteste::PreencherTotaisEPagamento(cfe);
    cfe.total.ICMSTot.vProd = rtl::Currency(1204);
    cfe.total.ICMSTot.vDesc = rtl::Currency(1.5);
    cfe.total.ICMSTot.vOutro = rtl::Currency(0.25);
    cfe.total.vCFe = rtl::Currency(1192.75);

    TobsFiscoCollectionItem &obs = *cfe.obsFisco.New();
    obs.xCampo = u("xCampo1");
    obs.xTexto = u("Texto do fisco");
    cfe.infAdic.infCpl = u("Linha um;Linha dois");
    cfe.entrega.xLgr = u("Avenida Paulista");
    cfe.entrega.nro = u("1000");
    cfe.entrega.xBairro = u("Bela Vista");
    cfe.entrega.xMun = u("Sao Paulo");
    cfe.entrega.UF = u("SP");
}

// The cancellation has its own key, its own time of 15:00:30 and a consumer number without
// punctuation, so the tests can tell its bar codes, date and QR code from those of the sale.
// chCanc holds the key of the sale being cancelled.
void Cancelamento(TCFeCanc &canc)
{
    canc.infCFe.ID = QString::fromLatin1(kChaveCanc);
    canc.infCFe.chCanc = QString::fromLatin1(kChave);
    canc.ide.cUF = 35;
    canc.ide.nserieSAT = 900001234;
    canc.ide.nCFe = 12;
    canc.ide.dhEmi = QDateTime(QDate(2026, 12, 15), QTime(15, 0, 30));
    // Eight characters forty times make a signature of 320 characters. The cancellation test
    // expects all of them back from the QR code.
    canc.ide.assinaturaQRCODE = u("Q0FOQw==").repeated(40);
    canc.dest.CNPJCPF = u("11144477735");
    canc.total.vCFe = rtl::Currency(1192.75);
}

// A printer writing into a temporary folder, with no credit lines and the
// message left for the component to choose.
struct Extrato
{
    // Declared first and so destroyed last: the folder is removed only after the printer that
    // writes into it is gone.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuSATExtratoFortes extrato;
    TCFe cfe;
    TCFeCanc canc;

    Extrato()
    {
        Venda(cfe);
        Cancelamento(canc);
        extrato.Sistema.clear();
        // With the preview off and a PDF filter the output goes straight to a file in the
        // temporary folder, without touching any preview handler.
        extrato.MostraPreview = false;
        extrato.Filtro = TRADuSATExtratoFiltro::fiPDF;
        extrato.setPathPDF(pasta->path());
    }
    // Runs the given print call and then reads the name of the file it produced. The name must be
    // read afterwards, since printing sets it; with the HTML filter the same property returns the
    // HTML file.
    QString pdf(const std::function<void(TRADuSATExtratoFortes &)> &imprimir)
    {
        imprimir(extrato);
        return extrato.ArquivoPDF();
    }
    QString completo()
    {
        // The sale is passed explicitly, so no component has to be linked.
        return pdf([this](TRADuSATExtratoFortes &e) { e.ImprimirExtrato(&cfe); });
    }
};

// The texts of the prepared pages, in print order.
struct PreviewCapturado
{
    // Jobs pile up over the life of the object and textos() looks at the last one, so a test may
    // print several times and read after each print. At least one print must have reached the
    // preview before textos() is called.
    std::vector<vxreport::PreparedReport> jobs;
    PreviewCapturado()
    {
        // The handler is set on the DANFE class, yet the SAT extract's previews arrive here too.
        // It keeps a pointer to this object, so the object must stay where it is while the handler
        // is set.
        TRADuNFeDANFeRL::SetPreview(
            [this](const vxreport::PreparedReport &job, TDFeFiltroPDF &) { jobs.push_back(job); });
    }
    // The handler outlives the test unless it is removed; a later preview would then write into a
    // destroyed object.
    ~PreviewCapturado() { TRADuNFeDANFeRL::SetPreview(nullptr); }
    QStringList textos() const
    {
        QStringList t;
        for (const vxreport::Page &p : jobs.back().pages)
            for (const vxreport::Primitive &pr : p.items)
                if (pr.kind == vxreport::Primitive::Text)
                    t << pr.text;
        return t;
    }
};

// Turns an error into its message, and no error into an empty string. Only rtl::Exception is
// caught, so an exception of another kind still reaches the test framework and fails the test.
template <typename F> QString erroSAT(F &&f)
{
    try {
        f();
    } catch (const rtl::Exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

// ---- Base ---------------------------------------------------------------------------

TEST(SATExtratoClass, ConteudoDoQRCode)
{
    const QDateTime quando(QDate(2026, 12, 15), QTime(14, 30, 5));
    // Just the consumer's document is trimmed; the key and the signature keep their blanks. The
    // total has two decimals and a point, so 1192.755 becomes 1192.76, and an empty document
    // leaves two bars side by side.
    struct Caso
    {
        double total;
        const char *doc, *esperado;
    } casos[] = {
        {12.5, " 111.444.777-35 ", " CHAVE |20261215143005|12.50|111.444.777-35| ASS "},
        {1192.755, "", " CHAVE |20261215143005|1192.76|| ASS "},
        {0, "11222333000181", " CHAVE |20261215143005|0.00|11222333000181| ASS "},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(
            TRADuSATExtratoClass::CalcularConteudoQRCode(u(" CHAVE "), u(c.doc), u(" ASS "), c.total, quando),
            u(c.esperado));
}

// One printer goes through all the steps in sequence, and each step builds on the state left by
// the one before: the message, the link and the output stream. Moving a block changes what the
// following ones prove.
TEST(SATExtratoClass, SelecaoDoCFeMensagemDoAppELigacao)
{
    TCFe cfe;
    Venda(cfe);
    TRADuSATExtratoClass extrato;

    // No CF-e and no component: the error; an explicit CF-e without a
    // component prints with no default message.
    EXPECT_EQ(erroSAT([&] { extrato.ImprimirExtrato(); }), u("Componente RADuSAT não atribuído"));
    // Giving the sale is not enough here, because the cancellation itself would have to come from
    // the component. When both are given, as in the cancellation test further down, no component
    // is needed.
    EXPECT_EQ(erroSAT([&] { extrato.ImprimirExtratoCancelamento(&cfe); }),
              u("Componente RADuSAT não atribuído"));
    EXPECT_EQ(erroSAT([&] { extrato.ImprimirExtratoResumido(&cfe); }), QString());
    EXPECT_EQ(extrato.CFe, &cfe);
    EXPECT_EQ(extrato.TipoExtrato(), TTipoExtratoSAT::Resumido);
    EXPECT_TRUE(extrato.MsgAppQRCode.isEmpty());

    // With the component: its CF-e, and the message by state, two blanks after "aplicativo".
    TRADuSAT sat;
    extrato.setRADuSAT(&sat);
    // The message follows the state of the CF-e being printed. No CF-e is passed to this call, so
    // the state is read from the component's own one.
    sat.CFe().ide.cUF = 35;
    extrato.ImprimirExtrato();
    EXPECT_EQ(extrato.CFe, &sat.CFe());
    EXPECT_EQ(extrato.MsgAppQRCode,
              u("Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na "
                "AppStore (Apple) e PlayStore (Android)"));
    // A message already set is kept, so it has to be emptied here or the text for the second state
    // would never be chosen.
    extrato.MsgAppQRCode.clear();
    cfe.ide.cUF = 33;
    QBuffer buffer;
    // The buffer is not even open: the base class is checked only for remembering it. Since the
    // call passes the sale alone, the cancellation is taken from the component.
    extrato.ImprimirExtratoCancelamentoStream(&buffer, &cfe);
    EXPECT_EQ(extrato.CFeCanc, &sat.CFeCanc());
    EXPECT_EQ(extrato.StreamSaida(), &buffer);
    EXPECT_EQ(extrato.TipoExtrato(), TTipoExtratoSAT::Cancelamento);
    EXPECT_EQ(extrato.MsgAppQRCode,
              u("Consulte o QR Code pelo aplicativo  \"Sua Nota Tem Valor\", disponível na "
                "AppStore (Apple) e PlayStore (Android)"));
    // A message already set stays.
    extrato.MsgAppQRCode = u("Baixe o app da loja");
    // State 35 would select the first message again if the custom one were not respected. This
    // print has no stream, which also resets the stream remembered from the call before.
    cfe.ide.cUF = 35;
    extrato.ImprimirExtrato(&cfe);
    EXPECT_EQ(extrato.MsgAppQRCode, u("Baixe o app da loja"));
    EXPECT_EQ(extrato.StreamSaida(), nullptr);

    // Linking: the same component again changes nothing; another object is refused.
    extrato.setRADuSAT(&sat);
    EXPECT_EQ(sat.Extrato(), &extrato);
    QObject outro;
    // A refused object must leave the existing link as it was, and the next line checks that.
    EXPECT_EQ(erroSAT([&] { extrato.setRADuSAT(&outro); }),
              u("RADuSATExtrato.SAT deve ser do tipo TRADuSAT"));
    EXPECT_EQ(extrato.RADuSAT(), &sat);
    // The link is kept on both sides, so setting it to null here must also clear the component's
    // pointer to the printer.
    extrato.setRADuSAT(nullptr);
    EXPECT_EQ(sat.Extrato(), nullptr);

    // The folder is added with exactly one slash, whether or not the path already ends in one.
    EXPECT_EQ(extrato.GetSeparadorPathPDF(u("/tmp/pdf/")), u("/tmp/pdf/SAT"));
    EXPECT_EQ(extrato.GetSeparadorPathPDF(u("/tmp/pdf")), u("/tmp/pdf/SAT"));
}

TEST(SATExtratoClass, ConfiguracoesPadrao)
{
    // A fresh printer, not the fixture, because the fixture changes the filter. Other tests lean
    // on these defaults, for example the side panel being on and each item taking one line.
    TRADuSATExtratoFortes e;
    EXPECT_TRUE(e.ImprimeQRCode && e.ImprimeMsgOlhoNoImposto && e.ImprimeCPFNaoInformado &&
                e.ImprimeEmUmaLinha && e.ImprimeDescAcrescItem && e.ImprimeQRCodeLateral &&
                e.ImprimeLogoLateral && e.FormularioContinuo);
    EXPECT_FALSE(e.ImprimeCodigoEan);
    EXPECT_EQ(e.Filtro, TRADuSATExtratoFiltro::fiNenhum);
    EXPECT_EQ(e.LarguraBobina, 302);
    EXPECT_EQ(e.EspacoFinal, 0);
    EXPECT_EQ(e.LogoWidth, 77);
    EXPECT_EQ(e.LogoHeigth, 50);
    EXPECT_DOUBLE_EQ(e.MargemInferior(), 4);
    EXPECT_DOUBLE_EQ(e.MargemSuperior(), 2);
    EXPECT_DOUBLE_EQ(e.MargemEsquerda(), 2);
    EXPECT_DOUBLE_EQ(e.MargemDireita(), 2);
}

// ---- Full extract ----------------------------------------------------------------

TEST(SATExtratoFortes, CompletoEmPDFNaOrdemComCodigosQueSeLeem)
{
    // Missing tools make the test fail instead of being skipped, so an incomplete machine cannot
    // pass for a tested printout.
    if (!pdfteste::temFerramentas())
        GTEST_FAIL() << "poppler-utils or zbar-tools is not installed";
    Extrato s;
    // The side panel is on by default. Turned off, the consumer gets a band of its own under the
    // header and the SAT number is labelled "SAT N°:", which the texts below expect.
    s.extrato.ImprimeQRCodeLateral = false;
    s.extrato.Site = u("www.loja.example");
    TRADuSAT sat;
    // The component is linked so that an app message gets chosen, which is where "De olho na nota"
    // comes from. The CF-e printed is still the fixture's, as it is passed explicitly.
    s.extrato.setRADuSAT(&sat);
    const QString pdf = s.completo();
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    guardarImagem(pdf, u("extrato_sat_completo"));

    const QString texto = testutil::pdfText(pdf);
    // The totals can be followed in the list: 1.204,00, then 0,25 - 1,50 = -1,25, then -10,00,
    // which leaves 1.192,75. Texts broken over two lines, like the delivery address, are listed in
    // two pieces.
    EXPECT_EQ(foraDeOrdem(texto, {u("Loja Teste"),
                                  u("Loja de Informatica Teste Ltda"),
                                  u("Rua das Placas, 7 - Sala 2"),
                                  u("Centro - Sao Paulo - 01001-000"),
                                  u("CNPJ:11.222.333/0001-81 IE:111.111.111.111 IM:12345678"),
                                  u("EXTRATO N° 000123 do CUPOM FISCAL ELETRÔNICO - SAT"),
                                  u("CPF/CNPJ Consumidor: 111.444.777-35"),
                                  u("Razão Social/Nome: Maria Compradora"),
                                  u("#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$"),
                                  u("001"),
                                  u("002"),
                                  u("003"),
                                  u("desconto sobre item"),
                                  u("-1,50"),
                                  u("acréscimo sobre item"),
                                  u("+0,25"),
                                  u("rateio de desconto sobre subtotal"),
                                  u("-2,00"),
                                  u("004"),
                                  u("Dedução para ISSQN"),
                                  u("-10,00"),
                                  u("Base de cálculo ISSQN"),
                                  u("291,00"),
                                  u("Total Bruto de Itens"),
                                  u("1.204,00"),
                                  u("Total de descontos / acréscimos sobre item"),
                                  u("-1,25"),
                                  u("Desconto sobre subtotal"),
                                  u("-10,00"),
                                  u("TOTAL R$"),
                                  u("1.192,75"),
                                  u("Dinheiro"),
                                  u("100,00"),
                                  u("Cartão de Crédito"),
                                  u("200,00"),
                                  u("Troco R$"),
                                  u("9,00"),
                                  u("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional"),
                                  u("xCampo1-Texto do fisco"),
                                  u("ENDEREÇO DE ENTREGA: Avenida Paulista, 1000 Bela Vista Sao"),
                                  u("Paulo-SP"),
                                  u("OBSERVAÇÕES DO CONTRIBUINTE"),
                                  u("Linha um"),
                                  u("Linha dois"),
                                  u("Valor aproximado dos Tributos deste Cupom"),
                                  u("45,15"),
                                  u("(Conforme Lei Fed. 12.741/2012)"),
                                  u("* Valor Aproximado dos Tributos dos Itens"),
                                  u("SAT N°: 900.001.234"),
                                  u("15/12/2026 - 14:30:05"),
                                  u("3526 1211 2223 3300 0181 5990 0001 2340 0012 3123 4567"),
                                  u("De olho na nota"),
                                  u("www.loja.example")}),
              std::string());
    // A production sale has no test band, a zero surcharge on the subtotal has no line, and "N°
    // Série SAT" is the label used by the side panel, which is off.
    EXPECT_FALSE(texto.contains(u("=TESTE=")));
    EXPECT_FALSE(texto.contains(u("Acréscimo sobre subtotal")));
    EXPECT_FALSE(texto.contains(u("N° Série SAT")));
    // "Linha um" and "Linha dois" are two lines.
    EXPECT_FALSE(texto.contains(u("Linha um;")));

    // Both halves of the key as Code 128, the QR code as the content of the CF-e.
    const QString chave = QString::fromLatin1(kChave);
    // The codes are decoded from the finished PDF, so this proves that they can be scanned and not
    // merely that they were drawn. The QR code must hold the whole signature as its last part.
    EXPECT_EQ(pdfteste::codigosPDF(pdf, pdf + u(".codigos"), 300),
              QStringList({u("CODE-128:") + chave.left(22), u("CODE-128:") + chave.mid(22),
                           u("QR-Code:") + chave + u("|20261215143005|1192.75|111.444.777-35|") +
                               s.cfe.ide.assinaturaQRCODE}));

    // 80 mm wide; the page ends with the content.
    const QSizeF tamanho = tamanhoPDF(pdf);
    EXPECT_NEAR(tamanho.width(), 80, 0.5);
    // The exact height depends on how the texts wrap, so only a wide range is checked here; the
    // test on the page height measures the growth itself.
    EXPECT_GT(tamanho.height(), 150);
    EXPECT_LT(tamanho.height(), 400);
}

TEST(SATExtratoFortes, LinhasDosItensMantemAsColunas)
{
    // Created before the fixture and so destroyed after it, which keeps the preview handler in
    // place for as long as the printer exists.
    PreviewCapturado preview;
    Extrato s;
    // Without an output filter and with the preview on, the prepared pages go to the captured
    // preview. The test reads their texts directly and needs no PDF tools.
    s.extrato.Filtro = TRADuSATExtratoFiltro::fiNenhum;
    s.extrato.MostraPreview = true;

    // One line: every item's line is as long as the others, so the quantity
    // and the values start in the same column; the long description is cut.
    s.extrato.ImprimirExtrato(&s.cfe);
    ASSERT_EQ(preview.jobs.size(), 1u);
    EXPECT_EQ(preview.jobs.back().title, u("CFe-3526_1211_2223_3300_0181_5990_0001_2340_0012_3123_4567"));
    QStringList linhas;
    for (const QString &t : preview.textos())
        if (t.contains(u(" UN X ")))
            linhas << t;
    ASSERT_EQ(linhas.size(), 4) << preview.textos().join(u'\n').toStdString();
    EXPECT_TRUE(linhas[0].startsWith(u("001 Placa de video")));
    EXPECT_FALSE(linhas[0].contains(u("ventoinha dupla")));
    EXPECT_TRUE(linhas[1].startsWith(u("002 Mouse   ")));
    // All four items share quantity, price and tax, so the same piece of text must start at the
    // same index in each line. The assertion matters: if the text were missing everywhere, each
    // search would give -1 and the comparison below would pass.
    const qsizetype coluna = linhas[0].indexOf(u(" 2 UN X 150,50 (45,15)"));
    ASSERT_GT(coluna, 0);
    for (const QString &l : linhas)
        EXPECT_EQ(l.indexOf(u(" 2 UN X 150,50 (45,15)")), coluna) << l.toStdString();

    // Two lines: code and description with the product's information, then
    // quantity, unit and values spread over the line.
    s.extrato.ImprimeEmUmaLinha = false;
    s.extrato.ImprimirExtrato(&s.cfe);
    const QStringList textos = preview.textos();
    // The list is searched for a whole text, not a part, so this also fixes the place where the
    // description wraps. The product information follows the description after a dash and is
    // wrapped together with it.
    const qsizetype primeira = textos.indexOf(u("001 Placa de video com oito gigabytes de memoria"));
    EXPECT_GE(primeira, 0) << textos.join(u'\n').toStdString();
    EXPECT_EQ(textos.value(primeira + 1), u("dedicada e ventoinha dupla-Garantia 1 ano"));
    EXPECT_EQ(textos.value(primeira + 2), u("Nota dois"));
    // Two or more blanks after the quantity and before the tax show that the line was spread to
    // fill its width. The first match sets the length that the others must have.
    static const QRegularExpression justificada(u("^2 {2,}UN X 150,50 {2,}\\(45,15\\)"));
    int segundas = 0;
    qsizetype largura = -1;
    for (const QString &t : textos)
        if (justificada.match(t).hasMatch()) {
            ++segundas;
            if (largura < 0)
                largura = t.trimmed().size();
            EXPECT_EQ(t.trimmed().size(), largura) << t.toStdString();
        }
    // Without this count a pattern that matched nothing would go unnoticed, as the loop would then
    // check nothing.
    EXPECT_EQ(segundas, 4);
}

// ---- Summarised, homologation, side panel -------------------------------------------

TEST(SATExtratoFortes, ResumidoHomologacaoEPainelLateral)
{
    if (!pdfteste::temFerramentas())
        GTEST_FAIL() << "poppler-utils or zbar-tools is not installed";
    Extrato s;
    s.cfe.ide.tpAmb = taHomologacao;
    // Both the document and the name are emptied, so the extract has to fall back to the text for
    // an unidentified consumer.
    s.cfe.dest.CNPJCPF.clear();
    s.cfe.dest.xNome.clear();

    // Side panel on (the default): the consumer and the SAT number beside the QR code.
    const QString lateral = s.pdf([&](TRADuSATExtratoFortes &e) { e.ImprimirExtratoResumido(&s.cfe); });
    guardarImagem(lateral, u("extrato_sat_resumido_lateral"));
    const QString texto = testutil::pdfText(lateral);
    // A test sale prints 000000 in place of its number. The consumer's text is longer than the
    // narrow panel, so only its first line, "CONSUMIDOR NÃO", is expected here.
    EXPECT_EQ(
        foraDeOrdem(texto, {u("EXTRATO N° 000000 do CUPOM FISCAL ELETRÔNICO - SAT"), u("=TESTE="),
                            u(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>"), u("TOTAL R$"), u("Dinheiro"),
                            u("Consumidor"), u("CONSUMIDOR NÃO"), u("N° Série SAT"), u("900.001.234")}),
        std::string());
    // The summary drops the items and everything that belongs to them. The last two texts are the
    // labels of the layout without side panel, which must not appear beside the panel's own.
    for (const char *ausente :
         {"#|COD|DESC", "Placa de video", "desconto sobre item", "Dedução para ISSQN",
          "* Valor Aproximado dos Tributos dos Itens", "CPF/CNPJ Consumidor", "SAT N°:"})
        EXPECT_FALSE(texto.contains(u(ausente))) << ausente;
    // Two bar codes for the halves of the key and one QR code: moving the QR code into the panel
    // must not make any of them unreadable.
    EXPECT_EQ(pdfteste::codigosPDF(lateral, lateral + u(".codigos"), 300).size(), 3);

    // Side panel off: the consumer band and the SAT number under the header.
    s.extrato.ImprimeQRCodeLateral = false;
    // The default name comes from the key, which is the same for each print here, so a new name
    // keeps the next PDF from replacing the one before.
    s.extrato.setNomeDocumento(u("sem_lateral"));
    const QString centro = s.pdf([&](TRADuSATExtratoFortes &e) { e.ImprimirExtratoResumido(&s.cfe); });
    const QString texto2 = testutil::pdfText(centro);
    EXPECT_EQ(foraDeOrdem(texto2, {u("=TESTE="), u("CPF/CNPJ Consumidor: CONSUMIDOR NÃO IDENTIFICADO"),
                                   u("TOTAL R$"), u("SAT N°: 900.001.234")}),
              std::string());
    EXPECT_FALSE(texto2.contains(u("N° Série SAT")));
    // The name was emptied above, and an empty name prints no line, not even its label.
    EXPECT_FALSE(texto2.contains(u("Razão Social/Nome")));

    // Without the unidentified consumer's text there is no consumer at all.
    s.extrato.ImprimeCPFNaoInformado = false;
    s.extrato.setNomeDocumento(u("sem_consumidor"));
    const QString semConsumidor = s.pdf([&](TRADuSATExtratoFortes &e) { e.ImprimirExtratoResumido(&s.cfe); });
    EXPECT_FALSE(testutil::pdfText(semConsumidor).contains(u("CPF/CNPJ Consumidor")));
}

// ---- Cancellation ------------------------------------------------------------------

TEST(SATExtratoFortes, CancelamentoComOsDoisCuponsEmOrdem)
{
    if (!pdfteste::temFerramentas())
        GTEST_FAIL() << "poppler-utils or zbar-tools is not installed";
    Extrato s;
    s.extrato.ImprimeQRCodeLateral = false;
    // Sale and cancellation are both given, so this works without a component. The file is named
    // after the cancellation's key, with "CFeCan-" in front.
    const QString pdf =
        s.pdf([&](TRADuSATExtratoFortes &e) { e.ImprimirExtratoCancelamento(&s.cfe, &s.canc); });
    EXPECT_TRUE(pdf.endsWith(u("/CFeCan-3527_0111_2223_3300_0181_5990_0001_2340_0012_5123_4560.pdf")))
        << pdf.toStdString();
    guardarImagem(pdf, u("extrato_sat_cancelamento"));

    const QString texto = testutil::pdfText(pdf);
    // The SAT number is listed once for each of the two documents, and the search moves forward,
    // so both blocks must print it. The header's 12 is the cancellation's number; the sale's is
    // printed as 000123 in the full extract.
    EXPECT_EQ(foraDeOrdem(texto, {u("Loja Teste"), u("EXTRATO N° 12 do CUPOM FISCAL ELETRÔNICO - SAT"),
                                  u("CANCELAMENTO"), u("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"),
                                  u("CPF/CNPJ Consumidor: 111.444.777-35"), u("TOTAL R$"), u("1.192,75"),
                                  u("SAT N°: 900.001.234"), u("15/12/2026 - 14:30:05"),
                                  u("3526 1211 2223 3300 0181 5990 0001 2340 0012 3123 4567"),
                                  u("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"),
                                  u("SAT N°: 900.001.234"), u("15/12/2026 - 15:00:30"),
                                  u("3527 0111 2223 3300 0181 5990 0001 2340 0012 5123 4560")}),
              std::string());
    EXPECT_FALSE(texto.contains(u("=TESTE=")));

    const QString venda = QString::fromLatin1(kChave);
    const QString canc = QString::fromLatin1(kChaveCanc);
    // Each QR code is built from its own document: the sale's carries 14:30:05 and the punctuated
    // number, the cancellation's 15:00:30 and the plain digits. The total is the same in both.
    QStringList esperados = {
        u("CODE-128:") + venda.left(22),
        u("CODE-128:") + venda.mid(22),
        u("CODE-128:") + canc.left(22),
        u("CODE-128:") + canc.mid(22),
        u("QR-Code:") + venda + u("|20261215143005|1192.75|111.444.777-35|") + s.cfe.ide.assinaturaQRCODE,
        u("QR-Code:") + canc + u("|20261215150030|1192.75|11144477735|") + s.canc.ide.assinaturaQRCODE};
    // The decoded codes come back ordered by their text, not by their place on the page, so the
    // expected list is sorted in the same way.
    esperados.sort();
    EXPECT_EQ(pdfteste::codigosPDF(pdf, pdf + u(".codigos"), 300), esperados);

    // A homologation sale prints 000000 and the test band for its cancellation too.
    s.cfe.ide.tpAmb = taHomologacao;
    const QString homologacao =
        s.pdf([&](TRADuSATExtratoFortes &e) { e.ImprimirExtratoCancelamento(&s.cfe, &s.canc); });
    EXPECT_EQ(foraDeOrdem(testutil::pdfText(homologacao),
                          {u("EXTRATO N° 000000 do CUPOM"), u("CANCELAMENTO"), u("=TESTE=")}),
              std::string());
}

// ---- Outputs -------------------------------------------------------------------------

TEST(SATExtratoFortes, NomesDosArquivosHTMLEStream)
{
    if (!pdfteste::temFerramentas())
        GTEST_FAIL() << "poppler-utils is not installed";
    Extrato s;

    // The key's name in PathPDF and its "SAT" folder; only the key's digits
    // reach the name.
    s.extrato.UsaSeparadorPathPDF = true;
    // The dots and slashes in front of the key must vanish from the file name; if they were kept,
    // the path would lead out of the folder. The "SAT" folder does not exist in the new temporary
    // folder and is created by the print.
    s.cfe.infCFe.ID = u("../../") + s.cfe.infCFe.ID;
    const QString pdf = s.completo();
    EXPECT_EQ(pdf,
              s.pasta->path() + u("/SAT/CFe-3526_1211_2223_3300_0181_5990_0001_2340_0012_3123_4567.pdf"));
    EXPECT_TRUE(QFile::exists(pdf));

    // NomeDocumento in its place; HTML under the same name with its own extension.
    s.extrato.setNomeDocumento(u("cupom"));
    // The name is given without an extension, and the filter adds it: "cupom" becomes cupom.pdf
    // here and cupom.html below.
    EXPECT_EQ(s.completo(), s.pasta->path() + u("/SAT/cupom.pdf"));
    s.extrato.Filtro = TRADuSATExtratoFiltro::fiHTML;
    const QString html = s.completo();
    EXPECT_EQ(html, s.pasta->path() + u("/SAT/cupom.html"));
    const QString conteudo = QString::fromUtf8(testutil::readFile(html));
    EXPECT_TRUE(conteudo.contains(u("TOTAL R$"))) << conteudo.left(300).toStdString();
    EXPECT_TRUE(conteudo.contains(u("Loja Teste")));

    // The stream ignores both names and gives Filtro back.
    const QStringList antes = QDir(s.pasta->path() + u("/SAT")).entryList(QDir::Files);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The old text leaves the buffer filled and its position at the end. The data must
    // nevertheless begin with "%PDF", so the print has to replace the content and not append to
    // it.
    buffer.write("restos de outro documento");
    s.extrato.ImprimirExtratoResumidoStream(&buffer, &s.cfe);
    // The stream received a PDF although the filter is HTML, so the filter is changed only during
    // the call. The last file name also stays, and the stream is forgotten once the print is done.
    EXPECT_EQ(s.extrato.Filtro, TRADuSATExtratoFiltro::fiHTML);
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
    EXPECT_EQ(s.extrato.ArquivoPDF(), html);
    EXPECT_EQ(QDir(s.pasta->path() + u("/SAT")).entryList(QDir::Files), antes);
    EXPECT_EQ(s.extrato.StreamSaida(), nullptr);

    // An error inside a stream operation gives Filtro back too.
    s.extrato.Filtro = TRADuSATExtratoFiltro::fiNenhum;
    EXPECT_EQ(erroSAT([&] { s.extrato.ImprimirExtratoStream(&buffer); }),
              u("Componente RADuSAT não atribuído"));
    EXPECT_EQ(s.extrato.Filtro, TRADuSATExtratoFiltro::fiNenhum);

    // Without a stream the PDF goes to its file.
    s.extrato.ImprimirExtratoStream(nullptr, &s.cfe);
    EXPECT_EQ(s.extrato.Filtro, TRADuSATExtratoFiltro::fiNenhum);
    EXPECT_EQ(s.extrato.ArquivoPDF(), s.pasta->path() + u("/SAT/cupom.pdf"));
    EXPECT_TRUE(testutil::readFile(s.extrato.ArquivoPDF()).startsWith("%PDF"));
}

TEST(SATExtratoFortes, PreparacaoQueFalhaNaoGravaNada)
{
    // A key of 43 digits leaves an odd number of digits for the second Code
    // 128C bar code: the extract cannot be laid out.
    Extrato s;
    // A good print first gives ArquivoPDF a known value, and the failing prints below must leave
    // it untouched.
    const QString bom = s.completo();
    ASSERT_FALSE(bom.isEmpty());
    // The first bar code still gets 22 digits, but the second is left with 21, and Code 128C
    // encodes digits in pairs.
    s.cfe.infCFe.ID.chop(1);
    // A name of its own lets the last check find any file begun by the failing prints without
    // matching the good one.
    s.extrato.setNomeDocumento(u("falhou"));
    for (TRADuSATExtratoFiltro filtro : {TRADuSATExtratoFiltro::fiPDF, TRADuSATExtratoFiltro::fiHTML}) {
        s.extrato.Filtro = filtro;
        EXPECT_NE(erroSAT([&] { s.extrato.ImprimirExtrato(&s.cfe); }), QString());
        EXPECT_EQ(s.extrato.ArquivoPDF(), bom);
    }
    EXPECT_EQ(QDir(s.pasta->path()).entryList({u("falhou*")}, QDir::Files), QStringList());
}

TEST(SATExtratoFortes, AlturaSegueOConteudo)
{
    if (!pdfteste::temFerramentas())
        GTEST_FAIL() << "poppler-utils is not installed";
    Extrato curto;
    Extrato longo;
    // Adds the codes 100 to 139 to the four items of the sale. Everything else is equal in both
    // extracts, so the difference in height comes from these lines.
    for (int i = 0; i < 40; ++i)
        cfeteste::NovoItem(longo.cfe, u("1%1").arg(i, 2, 10, QLatin1Char('0')), u("Cabo"));
    const QSizeF c = tamanhoPDF(curto.completo());
    const QSizeF l = tamanhoPDF(longo.completo());
    EXPECT_NEAR(c.width(), 80, 0.5);
    EXPECT_NEAR(l.width(), 80, 0.5);
    // Forty more item lines, about 3 mm each, on the same single page.
    EXPECT_GT(l.height() - c.height(), 40 * 2.5);
    // The page grows with its content instead of breaking: 44 items still fit on one page. The
    // blanks in the text are the column padding of pdfinfo and must match exactly.
    EXPECT_EQ(
        testutil::runOutput(u("pdfinfo"), {longo.extrato.ArquivoPDF()}).contains(u("Pages:           1")),
        true);
}

TEST(SATExtratoFortes, TotaisSoQuandoPrecisamComSinal)
{
    PreviewCapturado preview;
    // A line is printed only when its value is not zero, and the gross total only when one of the
    // other lines is. With discount and surcharge both 1 they cancel out and nothing is printed;
    // with 3.5 and 1 the line shows 1 - 3.5 = -2,50. A null pointer means that no such line is
    // expected.
    struct Caso
    {
        double vDesc, vOutro, vDescSubtot, vAcresSubtot;
        const char *bruto, *itens, *desconto, *acrescimo; // the value printed, or none
    } casos[] = {
        {0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
        {1, 1, 0, 0, nullptr, nullptr, nullptr, nullptr},
        {3.5, 1, 0, 0, "1.204,00", "-2,50", nullptr, nullptr},
        {0, 2, 0, 0, "1.204,00", "+2,00", nullptr, nullptr},
        {0, 0, 4, 0, "1.204,00", nullptr, "-4,00", nullptr},
        {0, 0, 0, 0.3, "1.204,00", nullptr, nullptr, "+0,30"},
    };
    for (const Caso &c : casos) {
        Extrato s;
        s.extrato.Filtro = TRADuSATExtratoFiltro::fiNenhum;
        s.extrato.MostraPreview = true;
        // All four values are overwritten, zeros included, because the sale arrives with its own
        // discounts. The CF-e total is left alone, so "TOTAL R$" shows the stored 1.192,75 in each
        // case and is not worked out again from the lines.
        s.cfe.total.ICMSTot.vDesc = rtl::Currency(c.vDesc);
        s.cfe.total.ICMSTot.vOutro = rtl::Currency(c.vOutro);
        s.cfe.total.DescAcrEntr.vDescSubtot = rtl::Currency(c.vDescSubtot);
        s.cfe.total.DescAcrEntr.vAcresSubtot = rtl::Currency(c.vAcresSubtot);
        s.extrato.ImprimirExtrato(&s.cfe);
        const QStringList t = preview.textos();
        // Relies on the print order, in which the value is the text right after its caption. A
        // missing caption gives an empty string, the same as the expected value for a line that is
        // not printed.
        auto valorApos = [&t](const char *legenda) {
            const qsizetype i = t.indexOf(u(legenda));
            return i < 0 ? QString() : t.value(i + 1);
        };
        const std::string caso = std::to_string(c.vDesc) + "/" + std::to_string(c.vOutro) + "/" +
                                 std::to_string(c.vDescSubtot) + "/" + std::to_string(c.vAcresSubtot);
        EXPECT_EQ(valorApos("Total Bruto de Itens"), u(c.bruto ? c.bruto : "")) << caso;
        EXPECT_EQ(valorApos("Total de descontos / acréscimos sobre item"), u(c.itens ? c.itens : "")) << caso;
        EXPECT_EQ(valorApos("Desconto sobre subtotal"), u(c.desconto ? c.desconto : "")) << caso;
        EXPECT_EQ(valorApos("Acréscimo sobre subtotal"), u(c.acrescimo ? c.acrescimo : "")) << caso;
        EXPECT_EQ(valorApos("TOTAL R$"), u("1.192,75")) << caso;
    }
}

TEST(SATExtratoFortes, CodigoEANValorTruncadoESemSubLinhas)
{
    PreviewCapturado preview;
    Extrato s;
    s.extrato.Filtro = TRADuSATExtratoFiltro::fiNenhum;
    s.extrato.MostraPreview = true;
    s.extrato.ImprimeCodigoEan = true;
    s.extrato.ImprimeDescAcrescItem = false;
    // The index counts from zero, so this is item 002. An EAN of blanks counts as missing and the
    // line falls back to the product code, while item 001 shows its EAN.
    s.cfe.det[1]->prod.cEAN = u("  ");
    // With this flag the unit price is printed with three decimals, 150,500 instead of 150,50.
    s.cfe.det[2]->prod.RegraTruncamento = true;
    s.cfe.det[2]->prod.vUnCom = 150.5;
    // A whole quantity prints as "2", a fractional one with two decimals as "1,50". The tax set to
    // zero on the next line removes the part in parentheses, so the line ends with the price.
    s.cfe.det[3]->prod.qCom = rtl::Currency(1.5);
    s.cfe.det[3]->imposto.vItem12741 = rtl::Currency();
    s.extrato.ImprimirExtrato(&s.cfe);
    QStringList linhas;
    for (const QString &t : preview.textos())
        if (t.contains(u(" X ")))
            linhas << t.trimmed();
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_TRUE(linhas[0].startsWith(u("7891234567895 "))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith(u("002 Mouse"))) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[2].endsWith(u("2 UN X 150,500 (45,15)"))) << linhas[2].toStdString();
    EXPECT_TRUE(linhas[3].endsWith(u("1,50 UN X 150,50"))) << linhas[3].toStdString();
    // The discount lines are left out; the ISSQN lines stay.
    const QStringList textos = preview.textos();
    // Only the discount and surcharge lines depend on ImprimeDescAcrescItem; the deduction for
    // ISSQN belongs to the item's tax and is printed regardless.
    EXPECT_FALSE(textos.contains(u("desconto sobre item")));
    EXPECT_FALSE(textos.contains(u("rateio de desconto sobre subtotal")));
    EXPECT_TRUE(textos.contains(u("Dedução para ISSQN")));
}

TEST(SATExtratoFortes, LogoAoLadoOuAcimaDoEmitente)
{
    PreviewCapturado preview;
    Extrato s;
    s.extrato.Filtro = TRADuSATExtratoFiltro::fiNenhum;
    s.extrato.MostraPreview = true;
    // Smaller than the default logo box of 77 by 50, so the checks below also show that the
    // picture keeps its own 40 by 30 and is not enlarged.
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString arquivo = s.pasta->path() + u("/logo.png");
    ASSERT_TRUE(logo.save(arquivo));

    // The logo's box and where the issuer's name starts, on the first page.
    auto imprimir = [&] {
        s.extrato.ImprimirExtrato(&s.cfe);
        QRectF caixa;
        QRectF nome;
        for (const vxreport::Primitive &p : preview.jobs.back().pages.front().items) {
            // The first image on the page is taken as the logo, because the header comes before
            // the codes. Later images are skipped as soon as the box is set.
            if (p.kind == vxreport::Primitive::Image && caixa.isNull())
                caixa = p.rect;
            if (p.kind == vxreport::Primitive::Text && p.text == u("Loja Teste"))
                nome = p.rect;
        }
        return std::pair{caixa, nome};
    };

    // From the file, beside the issuer's data.
    s.extrato.Logo = arquivo;
    auto [caixa, nome] = imprimir();
    // Printing loads the file into PictureLogo, and that picture is what the next print uses.
    EXPECT_EQ(s.extrato.PictureLogo.size(), QSize(40, 30));
    EXPECT_EQ(caixa.size(), QSizeF(40, 30));
    EXPECT_GE(nome.left(), caixa.right());

    // The picture given, above the issuer's data.
    s.extrato.Logo.clear();
    s.extrato.ImprimeLogoLateral = false;
    std::tie(caixa, nome) = imprimir();
    EXPECT_FALSE(caixa.isNull());
    EXPECT_GE(nome.top(), caixa.bottom());

    // No logo when it is not visible: the first picture is the QR code.
    s.extrato.LogoVisible = false;
    std::tie(caixa, nome) = imprimir();
    EXPECT_GT(caixa.top(), nome.bottom());
}
