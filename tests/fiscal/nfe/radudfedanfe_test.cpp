// The DANFE printers' common ground: print settings and number formats, the
// PDF folder and file name, the text rules of items and of the
// additional-information box, the link between the NF-e component and its
// printer, and the operations that put a printer's settings on a report of
// the report engine (printer job, margins, PDF file, logo, shrinking fonts).
#include "autorizacao_suporte.h"
#include "formatsettings.h"
#include "platform/net/http.h"
#include "platform/report/output.h"
#include "radudfereportfortes.h"
#include "radunfedanfeclass.h"
#include "radunfedanferl.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

using autorizacaoteste::ambAutorizacao;
using autorizacaoteste::ComponenteAutorizacao;
using fiscalteste::AutorizadorFalso;
using nfewteste::c;

namespace {

// A printer that records what it was asked to print, and fails on demand.
class DANFeFalso : public TRADuNFeDANFEClass
{
  public:
    using TRADuNFeDANFEClass::TRADuNFeDANFEClass;
    QStringList impressas;      // the Id of each note printed ("todas" without a note)
    QList<bool> canceladaVista; // Cancelada while each print ran
    int eventos = 0;
    // When set, the next prints throw after recording Cancelada, which lets a test look at the
    // state a failed print leaves behind.
    bool falhar = false;

    // Cancelada is noted before the throw and the Id after it, so a failed print leaves an entry
    // in canceladaVista and none in impressas. Tests that count both lists depend on this order.
    void ImprimirDANFE(TNFe *NFE) override
    {
        canceladaVista << Cancelada;
        if (falhar)
            throw rtl::Exception(u("Impressora fora de linha"));
        impressas << (NFE ? NFE->InfNFe.Id : u("todas"));
    }
    void ImprimirEVENTO(TNFe *) override { ++eventos; }
};

// Runs f and returns the message of the E it throws. An exception of another type is not caught
// here and fails the test, so passing E also checks the type. When nothing is thrown the result is
// "<nenhuma>", which matches no expected message and shows up plainly in the failure text.
template <typename E = rtl::Exception> QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const E &e) {
        return e.message();
    }
    return u("<nenhuma>");
}

// Adds an item that has a name and nothing else, so the texts under test show defaults for
// whatever a test leaves out. The reference is to the item inside n.Det: values changed through it
// later are seen by the next text built from n, and it must not be used after n is gone.
TDetCollectionItem &item(TNFe &n)
{
    TDetCollectionItem &d = *n.Det.New();
    d.Prod.xProd = u("NOTEBOOK 14");
    return d;
}

// Builds the logo in memory, so the tests need no picture file. The 120 x 60 size is what
// LogoDeArquivoOuDeBytes expects back after loading; change both together.
QByteArray pngLogo()
{
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setBrush(QColor(20, 80, 160));
    p.drawEllipse(10, 5, 100, 50);
    // The painter has to be finished before the image it draws on is saved.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The PDFs written here are not removed by the tests, so they can be opened after a run. The
// folder is made when missing, and absolutePath() resolves the "..", giving callers a plain path
// to append "/name.pdf" to.
QString pastaTelas()
{
    const QString pasta = QCoreApplication::applicationDirPath() + u("/../screens");
    QDir().mkpath(pasta);
    return QDir(pasta).absolutePath();
}

} // namespace

// ---------------------------------------------------------------------------
// Settings and number formats

TEST(DFeReport, PadroesDeUmaImpressoraNova)
{
    TRADuDFeReport r;
    EXPECT_EQ(r.NumCopias(), 1);
    EXPECT_TRUE(r.MostraPreview);
    EXPECT_TRUE(r.MostraStatus);
    EXPECT_FALSE(r.MostraSetup);
    // The margins are in millimetres: AjustarMargem hands them to the page's marginTopMm and its
    // sisters. The right margin is the one that is not a whole number.
    EXPECT_DOUBLE_EQ(r.MargemSuperior(), 8);
    EXPECT_DOUBLE_EQ(r.MargemInferior(), 8);
    EXPECT_DOUBLE_EQ(r.MargemEsquerda(), 6);
    EXPECT_DOUBLE_EQ(r.MargemDireita(), 5.1);
    EXPECT_EQ(r.NovaEscala, 96);
    EXPECT_TRUE(r.Impressora.isEmpty() && r.Logo.isEmpty() && r.Usuario.isEmpty() && r.Site.isEmpty() &&
                r.Email.isEmpty() && r.NomeDocumento().isEmpty() && r.ArquivoPDF().isEmpty());
    // Unlike the texts above, Sistema has a default. Its wording is left open here; it must just
    // not be empty.
    EXPECT_FALSE(r.Sistema.isEmpty());
    EXPECT_EQ(r.CasasDecimais().objectName(), u("CasasDecimais"));
    EXPECT_EQ(r.CasasDecimais().parent(), &r);
    EXPECT_EQ(r.ExpandeLogoMarcaConfig().objectName(), u("ExpandeLogoMarcaConfig"));
    EXPECT_TRUE(r.ExpandeLogoMarcaConfig().Esticar);
    EXPECT_FALSE(r.ExpandeLogoMarcaConfig().Dimensionar);

    // A negative count is ignored and the earlier value stays. Zero is stored as given, and it is
    // AjustarReport that turns it into one copy for the printer job.
    r.setNumCopias(-1);
    EXPECT_EQ(r.NumCopias(), 1);
    r.setNumCopias(0);
    EXPECT_EQ(r.NumCopias(), 0);
}

// Each row starts from a new printer, changes its decimal settings if it has an adjustment, and
// compares one formatted number. The result must use the comma for decimals and the dot for
// thousands whatever the global format settings hold.
TEST(DFeReport, FormatosDeNumeroSempreBrasileiros)
{
    struct Caso
    {
        const char *oque;
        // May be empty, in which case the row checks the default decimals.
        std::function<void(TCasasDecimais &)> ajuste;
        std::function<QString(TRADuDFeReport &)> formatar;
        const char *esperado;
    };
    // Without forcing, a whole quantity drops its decimals (2 gives "2") while a fractional one
    // keeps the configured count (2.5 with three places gives "2,500"). With no decimal places
    // 1234.5 becomes "1235": the half goes up and there is no thousands dot.
    const Caso casos[] = {
        {"inteiro sem forçar", {}, [](TRADuDFeReport &r) { return r.FormatarQuantidade(2, false); }, "2"},
        {"inteiro forçado", {}, [](TRADuDFeReport &r) { return r.FormatarQuantidade(2, true); }, "2,00"},
        {"milhar", {}, [](TRADuDFeReport &r) { return r.FormatarQuantidade(1234.5, false); }, "1.234,50"},
        {"três casas", [](TCasasDecimais &k) { k.setqCom(3); },
         [](TRADuDFeReport &r) { return r.FormatarQuantidade(2.5, false); }, "2,500"},
        {"nenhuma casa", [](TCasasDecimais &k) { k.setqCom(0); },
         [](TRADuDFeReport &r) { return r.FormatarQuantidade(1234.5, false); }, "1235"},
        {"máscara de quantidade",
         [](TCasasDecimais &k) {
             k.Formato = tdetMascara;
             // In a mask the comma asks for thousands grouping and the dot marks the decimals, the
             // reverse of what is printed: 1234.56 through ",0.0" gives "1.234,6".
             k.MaskqCom = u(",0.0");
         },
         [](TRADuDFeReport &r) { return r.FormatarQuantidade(1234.56, false); }, "1.234,6"},
        {"dez casas de valor unitário", [](TCasasDecimais &k) { k.setvUnCom(10); },
         [](TRADuDFeReport &r) { return r.FormatarValorUnitario(1.5); }, "1,5000000000"},
        {"valor unitário padrão", {}, [](TRADuDFeReport &r) { return r.FormatarValorUnitario(10); }, "10,00"},
        {"alíquota de quatro casas", [](TCasasDecimais &k) { k.setAliquota(4); },
         [](TRADuDFeReport &r) { return r.FormatarAliquota(18); }, "18,0000"},
        {"máscara de alíquota",
         [](TCasasDecimais &k) {
             k.Formato = tdetMascara;
             // 12.25 is exact in binary, so this is a true tie: it must go up to "12,3" and not to
             // the even "12,2". With no comma in the mask there is no grouping.
             k.MaskAliquota = u("0.0");
         },
         [](TRADuDFeReport &r) { return r.FormatarAliquota(12.25); }, "12,3"},
    };
    // Whatever the workstation's regional settings say.
    rtl::TFormatSettings &fs = rtl::FormatSettings();
    // The format settings are global to the program, so they are copied here and put back at the
    // end. The separators set below are the opposite of the expected ones; a formatter that read
    // them would give "1,234.50".
    const rtl::TFormatSettings antes = fs;
    fs.DecimalSeparator = QLatin1Char('.');
    fs.ThousandSeparator = QLatin1Char(',');
    for (const Caso &k : casos) {
        TRADuDFeReport r;
        // Calling an empty std::function throws, hence the test before the call.
        if (k.ajuste)
            k.ajuste(r.CasasDecimais());
        // EXPECT and not ASSERT: an ASSERT that fails returns at once, and the changed global
        // separators would then reach the tests that run later.
        EXPECT_EQ(k.formatar(r), u(k.esperado)) << k.oque;
    }
    fs = antes;
}

// The setters clamp a value to their range instead of refusing it. The ranges differ: quantity and
// rate stop at 4 places and the unit value at 10, so 7 is cut to 4 in two of them and kept in the
// third, while 12 is cut in all three. -1 becomes 0.
TEST(DFeReport, CasasDecimaisLimitadas)
{
    struct Caso
    {
        int valor, qCom, vUnCom, aliquota;
    };
    const Caso casos[] = {{7, 4, 7, 4}, {12, 4, 10, 4}, {-1, 0, 0, 0}, {3, 3, 3, 3}, {0, 0, 0, 0}};
    for (const Caso &k : casos) {
        TCasasDecimais casas;
        casas.setqCom(k.valor);
        casas.setvUnCom(k.valor);
        casas.setAliquota(k.valor);
        EXPECT_EQ(casas.qCom(), k.qCom) << k.valor;
        EXPECT_EQ(casas.vUnCom(), k.vUnCom) << k.valor;
        EXPECT_EQ(casas.Aliquota(), k.aliquota) << k.valor;
    }
}

// Folder and file name are two values, but either setter may receive a full path and then fills
// both. Each block uses a new printer, and within a block the calls build on what the earlier ones
// left.
TEST(DFeReport, PastaENomeDoPDF)
{
    {
        TRADuDFeReport r;
        EXPECT_EQ(r.GetPathPDF(), QCoreApplication::applicationDirPath() + u("/pdf/"));
        r.UsaSeparadorPathPDF = true; // the base adds no sub-folder
        EXPECT_EQ(r.GetPathPDF(), QCoreApplication::applicationDirPath() + u("/pdf/"));
    }
    {
        TRADuDFeReport r;
        // A path that ends in a .pdf name is trimmed and split: the folder keeps its final slash
        // and the name goes to NomeDocumento.
        r.SetPathPDF(u("  /srv/loja/danfes/nota-123.pdf "));
        EXPECT_EQ(r.GetPathPDF(), u("/srv/loja/danfes/"));
        EXPECT_EQ(r.NomeDocumento(), u("nota-123.pdf"));
        // Empty input changes nothing, so a caller with no path to give does not lose the one
        // already set.
        r.SetPathPDF(QString());
        r.SetNomeDocumento(QString());
        EXPECT_EQ(r.GetPathPDF(), u("/srv/loja/danfes/"));
        EXPECT_EQ(r.NomeDocumento(), u("nota-123.pdf"));
        // With no file name at the end the whole text is a folder. It gains a final slash, and the
        // document name from before stays.
        r.SetPathPDF(u("/srv/outra"));
        EXPECT_EQ(r.GetPathPDF(), u("/srv/outra/"));
        EXPECT_EQ(r.NomeDocumento(), u("nota-123.pdf"));
    }
    {
        TRADuDFeReport r;
        // The same split through the other setter. A name without an extension gains ".pdf", while
        // one that has its own, such as "resumo.txt" below, is kept as it is. A bare name also
        // leaves the folder alone.
        r.SetNomeDocumento(u("/srv/loja/pdf/nota"));
        EXPECT_EQ(r.GetPathPDF(), u("/srv/loja/pdf/"));
        EXPECT_EQ(r.NomeDocumento(), u("nota.pdf"));
        r.SetNomeDocumento(u("resumo.txt"));
        EXPECT_EQ(r.NomeDocumento(), u("resumo.txt"));
        EXPECT_EQ(r.GetPathPDF(), u("/srv/loja/pdf/"));
    }
}

// ---------------------------------------------------------------------------
// Text rules of the DANFE base

TEST(DANFeReport, TextosDeItens)
{
    // One printer serves the whole test, and the switches turned on along the way stay on. Each
    // rule is checked before its switch is set and again after, so the order of the lines matters.
    TRADuDFeDANFeReport d;
    EXPECT_EQ(d.SeparadorDetalhamentos(), u("\n"));

    EXPECT_EQ(d.CodigoProdutoImpresso(u("7891234567895"), u(" NB14 ")), u("NB14"));
    d.ImprimeCodigoEan = true;
    EXPECT_EQ(d.CodigoProdutoImpresso(u(" 7891234567895 "), u("NB14")), u("7891234567895"));
    // Printing the EAN is a preference: the literal "SEM GTIN" and an empty code both fall back to
    // the shop's own product code.
    EXPECT_EQ(d.CodigoProdutoImpresso(u("SEM GTIN"), u("NB14")), u("NB14"));
    EXPECT_EQ(d.CodigoProdutoImpresso(QString(), u("NB14")), u("NB14"));

    EXPECT_EQ(d.NomeImpresso(u("LOJA LTDA"), u("LOJA")), u("LOJA LTDA"));
    d.ImprimeNomeFantasia = true;
    EXPECT_EQ(d.NomeImpresso(u("LOJA LTDA"), u("LOJA")), u("LOJA"));
    // Likewise, an issuer without a trade name still prints its company name.
    EXPECT_EQ(d.NomeImpresso(u("LOJA LTDA"), QString()), u("LOJA LTDA"));

    // The second unit, quantity or unit value goes on a line of its own below the first. It is
    // left out when empty or zero, so an item with one unit takes one line.
    EXPECT_EQ(d.UnidadesImpressas(u(" UN "), QString()), u("UN"));
    EXPECT_EQ(d.UnidadesImpressas(u("UN"), u(" CX ")), u("UN\nCX"));
    // Quantities are forced to show decimals here: 3 prints as "3,00", where FormatarQuantidade
    // without forcing would give "3".
    EXPECT_EQ(d.QuantidadesImpressas(3, 0), u("3,00"));
    EXPECT_EQ(d.QuantidadesImpressas(1500, 2), u("1.500,00\n2,00"));
    EXPECT_EQ(d.ValoresUnitariosImpressos(10.5, 0), u("10,50"));
    EXPECT_EQ(d.ValoresUnitariosImpressos(10.5, 5.25), u("10,50\n5,25"));

    EXPECT_EQ(d.ValorProdutoImpresso(c(1234.5), c(34.5)), u("1.234,50"));
    d.ImprimeTotalLiquido = true;
    // The net total takes the second amount from the first: 1234.50 - 34.50 = 1200.00.
    EXPECT_EQ(d.ValorProdutoImpresso(c(1234.5), c(34.5)), u("1.200,00"));
    // With the switch off the column prints zero, not a blank and not the real 5.50.
    EXPECT_EQ(d.ValorTributosItemImpresso(c(5.5)), u("0,00"));
    d.ExibeTotalTributosItem = true;
    EXPECT_EQ(d.ValorTributosItemImpresso(c(5.5)), u("5,50"));

    // The CRT alone does not choose the code. Under crt1 the CSOSN is printed when the CST is 00,
    // but CST 61 and 02 win over it. Under crt3 the CST is used even though a CSOSN is filled in,
    // and an empty CSOSN under crt2 falls back to the CST.
    EXPECT_EQ(d.CodigoSituacaoTributaria(crt1, csosn102, cst61), u("61"));
    EXPECT_EQ(d.CodigoSituacaoTributaria(crt1, csosn102, cst00), u("102"));
    EXPECT_EQ(d.CodigoSituacaoTributaria(crt1, csosn500, cst02), u("02"));
    EXPECT_EQ(d.CodigoSituacaoTributaria(crt3, csosn102, cst00), u("00"));
    EXPECT_EQ(d.CodigoSituacaoTributaria(crt2, csosnVazio, cst60), u("60"));

    // The label follows the length of the number: 14 digits are a CNPJ and 11 a CPF. The text
    // starts with a space so that it can be appended to other text, and an empty number gives no
    // label at all.
    EXPECT_EQ(d.TextoDocumentoEmitente(QString()), QString());
    EXPECT_EQ(d.TextoDocumentoEmitente(u("11444777000161")), u(" CNPJ: 11.444.777/0001-61"));
    EXPECT_EQ(d.TextoDocumentoEmitente(u("12345678909")), u(" CPF: 123.456.789-09"));
}

TEST(DANFeReport, DescricaoComInformacaoAdicionalEPedido)
{
    TNFe n;
    TDetCollectionItem &d0 = item(n);
    // A semicolon in the typed text stands for a break: it comes out as the current separator,
    // first a new line and later " - ". The outer spaces are trimmed.
    d0.infAdProd = u(" Garantia;12 meses ");
    d0.Prod.xPed = u("PED-77");
    d0.Prod.nItemPed = u("3");

    TRADuDFeDANFeReport d;
    // The order number is filled in but missing from the result, because ImprimeXPedNItemPed is
    // still off.
    EXPECT_EQ(d.DescricaoProdutoImpressa(n, 0), u("NOTEBOOK 14\nGarantia\n12 meses"));
    d.ImprimeXPedNItemPed = true;
    EXPECT_EQ(d.TextoPedidoItem(n, 0), u("\nN.Pedido = PED-77  N.Item = 3"));
    // With line breaks off the separator becomes " - ". It replaces the typed semicolon and the
    // joints between name, additional text and order number alike.
    d.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(d.DescricaoProdutoImpressa(n, 0),
              u("NOTEBOOK 14 - Garantia - 12 meses - N.Pedido = PED-77  N.Item = 3"));
    // When the additional text is printed separately it must not appear in the description as
    // well, so this text comes back empty.
    d.ExibeInforAdicProduto = infSeparadamente;
    EXPECT_EQ(d.TextoInfAdProd(n, 0), QString());
    // An index outside the items, past the end or negative, gives an empty text and no error.
    EXPECT_EQ(d.DescricaoProdutoImpressa(n, 1), QString());
    EXPECT_EQ(d.TextoPedidoItem(n, -1), QString());

    // The switch is still on, but with both order fields blank there is no empty "N.Pedido" label.
    d0.Prod.xPed.clear();
    d0.Prod.nItemPed.clear();
    EXPECT_EQ(d.TextoPedidoItem(n, 0), QString());
}

TEST(DANFeReport, TextosDasInformacoesAdicionais)
{
    TRADuDFeDANFeReport d;
    struct CasoFisco
    {
        const char *fisco, *cpl, *esperado;
    };
    // The separator "; " is added when complementary text follows and the fisco text does not
    // already end in a semicolon. An empty fisco text followed by "Obs" gives a lone "; ", and two
    // empty texts give nothing.
    const CasoFisco fiscos[] = {
        {"Fisco;", "Obs", "Fisco;"}, {"Fisco", "Obs", "Fisco; "}, {"Fisco", "", "Fisco"}, {"", "", ""}, {"", "Obs", "; "}};
    for (const CasoFisco &k : fiscos) {
        TNFe n;
        n.InfAdic.infAdFisco = u(k.fisco);
        n.InfAdic.infCpl = u(k.cpl);
        EXPECT_EQ(d.TextoInfAdFisco(n), u(k.esperado)) << k.fisco << "|" << k.cpl;
    }

    TNFe n;
    // Empty lists give an empty text, without the closing "; " that a filled list gets.
    EXPECT_EQ(d.TextoObsCont(n), QString());
    EXPECT_EQ(d.TextoProcessosReferenciados(n), QString());
    auto *o1 = n.InfAdic.obsCont.New();
    o1->xCampo = u("Vendedor");
    o1->xTexto = u("Ana");
    auto *o2 = n.InfAdic.obsCont.New();
    o2->xCampo = u("Pedido");
    o2->xTexto = u("77");
    auto *f = n.InfAdic.obsFisco.New();
    f->xCampo = u("Regime");
    f->xTexto = u("Especial");
    // The first process leaves indProc alone and is expected to print SEFAZ as its origin: that is
    // the default value, not a missing one.
    auto *p1 = n.InfAdic.procRef.New();
    p1->nProc = u("123");
    auto *p2 = n.InfAdic.procRef.New();
    p2->nProc = u("456");
    p2->indProc = iprJusticaFederal;

    // Entries are joined by ";" alone, and the whole text ends in "; " so that the next text of
    // the box can follow it directly.
    EXPECT_EQ(d.TextoObsCont(n), u("Vendedor: Ana;Pedido: 77; "));
    EXPECT_EQ(d.TextoObsFisco(n), u("Regime: Especial; "));
    EXPECT_EQ(d.TextoProcessosReferenciados(n),
              u("PROCESSO OU ATO CONCESSÓRIO Nº: 123 - ORIGEM: SEFAZ;"
                "PROCESSO OU ATO CONCESSÓRIO Nº: 456 - ORIGEM: JUSTIÇA FEDERAL; "));
    // This switch holds back the contributor's own fields. Those of the tax office are still
    // printed.
    d.ImprimeInfContr = false;
    EXPECT_EQ(d.TextoObsCont(n), QString());
    EXPECT_EQ(d.TextoObsFisco(n), u("Regime: Especial; "));
}

// Each print operation that a class does not override must raise an error naming the operation and
// the class of the object. Running one list on two classes shows that the name is that of the real
// object, not of the class that declares the method.
TEST(DANFeReport, ImpressaoQueOImpressorNaoTemLevantaNaoImplementado)
{
    TRADuDFeDANFeReport base;
    TRADuNFeDANFEClass nfe;
    // ImprimirDANFEPDF is listed twice because it has two overloads, called with and without
    // arguments, and both must report the same name.
    const std::vector<std::pair<QString, std::function<void(TRADuDFeDANFeReport &)>>> ops = {
        {u("ImprimirDANFE"), [](TRADuDFeDANFeReport &r) { r.ImprimirDANFE(); }},
        {u("ImprimirDANFEResumido"), [](TRADuDFeDANFeReport &r) { r.ImprimirDANFEResumido(); }},
        {u("ImprimirDANFEPDF"), [](TRADuDFeDANFeReport &r) { r.ImprimirDANFEPDF(); }},
        {u("ImprimirDANFEPDF"), [](TRADuDFeDANFeReport &r) { r.ImprimirDANFEPDF(nullptr, nullptr); }},
        {u("ImprimirDANFEResumidoPDF"), [](TRADuDFeDANFeReport &r) { r.ImprimirDANFEResumidoPDF(); }},
        {u("ImprimirEVENTO"), [](TRADuDFeDANFeReport &r) { r.ImprimirEVENTO(); }},
        {u("ImprimirEVENTOPDF"), [](TRADuDFeDANFeReport &r) { r.ImprimirEVENTOPDF(); }},
        {u("ImprimirINUTILIZACAO"), [](TRADuDFeDANFeReport &r) { r.ImprimirINUTILIZACAO(); }},
        {u("ImprimirINUTILIZACAOPDF"), [](TRADuDFeDANFeReport &r) { r.ImprimirINUTILIZACAOPDF(); }},
    };
    for (const auto &[nome, op] : ops) {
        EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { op(base); }),
                  nome + u(" não implementado em: TRADuDFeDANFeReport"));
        EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { op(nfe); }),
                  nome + u(" não implementado em: TRADuNFeDANFEClass"));
    }
    // DANFeFalso overrides neither the summary nor the PDF operations. The class name in the
    // message includes its namespace, so renaming or moving the class changes the expected text.
    DANFeFalso falso;
    EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { falso.ImprimirDANFEResumido(); }),
              u("ImprimirDANFEResumido não implementado em: (anonymous namespace)::DANFeFalso"));
}

TEST(DANFeReport, CanceladaVoltaAFalsoMesmoQuandoAImpressaoFalha)
{
    DANFeFalso d;
    TNFe n;
    // ImprimirDANFECancelado sets Cancelada just for the time of the print. A flag left on would
    // mark the notes printed afterwards as cancelled.
    d.ImprimirDANFECancelado(&n);
    EXPECT_FALSE(d.Cancelada);
    d.falhar = true;
    EXPECT_EQ(mensagemDe([&] { d.ImprimirDANFECancelado(&n); }), u("Impressora fora de linha"));
    EXPECT_FALSE(d.Cancelada);
    // Both prints saw the flag on, including the one that failed, because the fake records it
    // before it throws.
    EXPECT_EQ(d.canceladaVista, (QList<bool>{true, true}));
    // The next ordinary DANFE of a valid note is not printed as cancelled.
    d.falhar = false;
    d.ImprimirDANFE(&n);
    EXPECT_EQ(d.canceladaVista.last(), false);
}

// ---------------------------------------------------------------------------
// The link between component and printer

TEST(DANFeLigacao, LigadosNosDoisSentidosEDesfeitosAoDestruir)
{
    TRADuNFe a, b;
    // Held by pointer so that the printer can be destroyed halfway through while both components
    // live on.
    auto d = std::make_unique<DANFeFalso>();
    // Setting one side is enough: SetDANFE also fills the printer's own link, as setRADuNFe does
    // in the other direction.
    a.SetDANFE(d.get());
    EXPECT_EQ(d->RADuNFe(), &a);

    // Relinking the printer frees the first component.
    d->setRADuNFe(&b);
    EXPECT_EQ(a.DANFE(), nullptr);
    EXPECT_EQ(b.DANFE(), d.get());

    // Another printer on the component frees the first printer.
    DANFeFalso d2;
    b.SetDANFE(&d2);
    EXPECT_EQ(d->RADuNFe(), nullptr);
    EXPECT_EQ(d2.RADuNFe(), &b);

    // Only an NF-e component is accepted; the link stays as it was.
    QObject outro;
    EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { d2.setRADuNFe(&outro); }),
              u("RADuDANFE.NFE deve ser do tipo TRADuNFe"));
    EXPECT_EQ(d2.RADuNFe(), &b);

    // Destroying either side clears the other.
    d->setRADuNFe(&a);
    // Without this clearing, the component would keep a pointer to a deleted printer.
    d.reset();
    EXPECT_EQ(a.DANFE(), nullptr);
    {
        // The inner scope ends the component's life before the printer's, the reverse of the case
        // above.
        TRADuNFe temporario;
        d2.setRADuNFe(&temporario);
        EXPECT_EQ(b.DANFE(), nullptr);
    }
    EXPECT_EQ(d2.RADuNFe(), nullptr);
}

TEST(DANFeLigacao, NotaImprimeNoDANFEDoComponente)
{
    // The document model chooses the wording of the error, DANFe or DANFCe. Each round needs its
    // own component, set up before the note is added.
    for (TdfeModeloDF modelo : {moNFe, moNFCe}) {
        TRADuNFe nfe;
        nfe.Configuracoes().Geral().setModeloDF(modelo);
        NotaFiscal &nota = nfe.NotasFiscais().Add();
        EXPECT_EQ(mensagemDe<ERADuNFeException>([&] { nota.Imprimir(); }),
                  modelo == moNFe ? u("Componente DANFe não associado.")
                                  : u("Componente DANFCe não associado."));
    }

    TRADuNFe nfe;
    // Events have a message of their own, spelled differently from the one for notes. It is caught
    // here as the general rtl::Exception, so the exact type is not checked.
    EXPECT_EQ(mensagemDe([&] { nfe.ImprimirEvento(); }), u("Componente DANFE não associado."));
    DANFeFalso d;
    // The layout is chosen and the printer linked before the note is added, because a new note
    // takes its tpImp from the linked printer.
    d.SetTipoDANFE(tiPaisagem);
    d.setRADuNFe(&nfe);
    NotaFiscal &nota = nfe.NotasFiscais().Add();
    EXPECT_EQ(nota.NFe().Ide.tpImp, tiPaisagem);
    nota.NFe().InfNFe.Id = u("NFe35261211444777000161550010000012341000012342");
    nota.Imprimir();
    // The note's own Id shows that Imprimir passes this note to the printer: a null note would
    // have been recorded as "todas". It also shows that it printed once.
    EXPECT_EQ(d.impressas, QStringList{nota.NFe().InfNFe.Id});
    nfe.ImprimirEvento();
    EXPECT_EQ(d.eventos, 1);
}

TEST(DANFeLigacao, PastaDoPDFSeparadaPelaNotaCarregada)
{
    auto pasta = testutil::tempDir();
    TRADuNFe nfe;
    DANFeFalso d;
    d.SetPathPDF(pasta->path());
    d.UsaSeparadorPathPDF = true;
    EXPECT_EQ(d.GetPathPDF(), pasta->path() + u("/")); // no component
    d.setRADuNFe(&nfe);
    EXPECT_EQ(d.GetPathPDF(), pasta->path() + u("/")); // no notes

    // These options belong to the component, not to the printer. They have an effect on the PDF
    // folder once the printer is linked, UsaSeparadorPathPDF is on and a note is loaded.
    TArquivosConfNFe &arq = nfe.Configuracoes().Arquivos();
    arq.SepararPorCNPJ = true;
    arq.SepararPorModelo = true;
    arq.EmissaoPathNFe = true;
    arq.setSepararPorMes(true);
    NotaFiscal &nota = nfe.NotasFiscais().Add();
    // The folder parts come from the note's data: the issuer's CNPJ, the model as "NFe" and the
    // issue month, 9 March 2025 giving "202503".
    nota.NFe().Ide.mod = 55;
    nota.NFe().Ide.dEmi = QDateTime(QDate(2025, 3, 9), QTime(10, 0));
    nota.NFe().Emit.CNPJCPF = u("11444777000161");
    const QString esperado = d.GetPathPDF();
    // The parts are looked for one by one, so the test does not fix their order. It does require
    // that they lie below the printer's own folder and that the path ends in a slash.
    EXPECT_TRUE(esperado.startsWith(pasta->path() + u("/"))) << esperado.toStdString();
    EXPECT_TRUE(esperado.contains(u("11444777000161"))) << esperado.toStdString();
    EXPECT_TRUE(esperado.contains(u("NFe"))) << esperado.toStdString();
    EXPECT_TRUE(esperado.contains(u("202503"))) << esperado.toStdString();
    EXPECT_TRUE(esperado.endsWith(u("/")));
}

// The loopback setting belongs to the program and not to a test object, so it is switched back
// after each test. TearDown also runs when an ASSERT has ended the test early.
class DANFeEnvio : public ::testing::Test
{
  protected:
    void SetUp() override { net::setLoopbackOnly(true); }
    void TearDown() override { net::setLoopbackOnly(false); }
};

TEST_F(DANFeEnvio, EnviarImprimeAsNotasConfirmadas)
{
    // This local name hides the currency helper c() imported at the top of the file, which cannot
    // be called by that short name inside this test.
    ComponenteAutorizacao c;
    AutorizadorFalso fake(*ambAutorizacao().servico);
    DANFeFalso d;
    c.nfe.SetDANFE(&d);
    c.novaNota(55, 2001);
    c.novaNota(55, 2002);
    // The second argument asks for printing. With false the sending succeeds and the linked
    // printer is left alone.
    ASSERT_TRUE(c.nfe.Enviar(u("1"), false));
    EXPECT_TRUE(d.impressas.isEmpty());

    // The first two notes are removed so that the second sending, and the list of printed Ids,
    // concerns the new pair alone.
    c.nfe.NotasFiscais().Clear();
    c.novaNota(55, 2003);
    c.novaNota(55, 2004);
    ASSERT_TRUE(c.nfe.Enviar(u("2"), true));
    // Confirmation is checked first: if the note were not confirmed, a missing print would be no
    // fault of the printing.
    ASSERT_TRUE(c.nfe.NotasFiscais().Items(1).Confirmada());
    // Both notes are printed, once each and in list order.
    EXPECT_EQ(d.impressas, (QStringList{c.nfe.NotasFiscais().Items(0).NFe().InfNFe.Id,
                                        c.nfe.NotasFiscais().Items(1).NFe().InfNFe.Id}));
}

// ---------------------------------------------------------------------------
// NF-e detail texts

TEST(NFeDANFEClass, PercentualPersonalizadoSoComBasePersonalizada)
{
    TRADuNFeDANFEClass d;
    // The custom percentage is dropped while the base is not ptPersonalizado, so the base has to
    // be set first and the percentage after it.
    d.setTributosPercentualPersonalizado(12.5);
    EXPECT_EQ(d.TributosPercentualPersonalizado(), 0);
    d.setTributosPercentual(ptPersonalizado);
    d.setTributosPercentualPersonalizado(12.5);
    // The custom percentage is returned as it stands, whatever amounts are passed.
    EXPECT_EQ(d.PercentualTributos(200, 100, 10), 12.5);
    // Leaving the custom base also clears its percentage. From here the tax is measured against
    // the first amount, 10 / 200 = 5%, and with ptValorProdutos against the second, 10 / 100 =
    // 10%. A base of zero gives 0 and not a division by zero.
    d.setTributosPercentual(ptValorNF);
    EXPECT_EQ(d.TributosPercentualPersonalizado(), 0);
    EXPECT_EQ(d.PercentualTributos(200, 100, 10), 5);
    EXPECT_EQ(d.PercentualTributos(0, 100, 10), 0);
    d.setTributosPercentual(ptValorProdutos);
    EXPECT_EQ(d.PercentualTributos(200, 100, 10), 10);
    EXPECT_EQ(d.PercentualTributos(200, 0, 10), 0);

    EXPECT_EQ(d.ValorDescontoImpresso(2, 50, 10), 10);
    d.ImprimeDescPorPercentual = true;
    // As a percentage the discount is 10 / (2 x 50) = 10%, the same number as the amount itself.
    // The next line tells the two apart: 10 / (4 x 50) = 5%. A quantity of zero gives 0.
    EXPECT_EQ(d.ValorDescontoImpresso(2, 50, 10), 10);
    EXPECT_EQ(d.ValorDescontoImpresso(4, 50, 10), 5);
    EXPECT_EQ(d.ValorDescontoImpresso(0, 50, 10), 0);

    // By default even a zero discount is shown. idaiNunca hides a real one, and idaiComValor shows
    // it from the first cent.
    EXPECT_TRUE(d.ExibirDescontoItem(0));
    d.ImprimeDescAcrescItem = idaiNunca;
    EXPECT_FALSE(d.ExibirDescontoItem(5));
    d.ImprimeDescAcrescItem = idaiComValor;
    EXPECT_FALSE(d.ExibirDescontoItem(0));
    EXPECT_TRUE(d.ExibirDescontoItem(0.01));
}

TEST(NFeDANFEClass, TributosDoItemEBaseDoPercentual)
{
    TNFe n;
    TDetCollectionItem &it = item(n);
    it.Prod.vProd = c(100);
    it.Prod.vOutro = c(20);
    it.Prod.vSeg = c(5);
    it.Imposto.ICMS.vICMSST = c(25);
    it.Imposto.vTotTrib = c(10);

    TRADuNFeDANFEClass d;
    // The amounts are filled in, but the text stays empty until its switch is turned on.
    EXPECT_EQ(d.TextoTributosItem(n, 0), QString());
    d.ExibeTotalTributosItem = true;
    // With the default base the percentage is taken of the product value alone: 10 / 100. The
    // other charges do not count yet.
    EXPECT_EQ(d.TextoTributosItem(n, 0), u("\nVal Aprox Tributos: 10,00 (10,00%)"));
    // Freight and IPI at zero: 100 + 20 + 5 + 25.
    d.setTributosPercentual(ptValorNF);
    // 10 / 150 = 6.67%. Freight of 30 and IPI of 20, added below, bring the base to 200 and the
    // result to 5.00%.
    EXPECT_EQ(d.TextoTributosItem(n, 0), u("\nVal Aprox Tributos: 10,00 (6,67%)"));
    it.Prod.vFrete = c(30);
    it.Imposto.IPI.vIPI = c(20);
    EXPECT_EQ(d.TextoTributosItem(n, 0), u("\nVal Aprox Tributos: 10,00 (5,00%)"));
    d.setTributosPercentual(ptValorProdutos);
    // With no product value there is nothing to take a percentage of, so the bracket is left out
    // and the amount remains. A tax of zero, further down, removes the whole text.
    it.Prod.vProd = c(0);
    EXPECT_EQ(d.TextoTributosItem(n, 0), u("\nVal Aprox Tributos: 10,00"));
    it.Imposto.vTotTrib = c(0);
    EXPECT_EQ(d.TextoTributosItem(n, 0), QString());
    EXPECT_EQ(d.TextoTributosItem(n, 3), QString());
}

TEST(NFeDANFEClass, DetalhamentosEspecificos)
{
    // The printer is shared by the blocks below, while each block has its own note. The choice of
    // fields set in one block stays for the next, which does no harm because each kind of detail
    // has its own Det list.
    TRADuNFeDANFEClass d;
    {
        TNFe n;
        TveicProd &v = item(n).Prod.veicProd;
        v.xCor = u("PRATA");
        v.nMotor = u("M123");
        d.DetVeiculos = {dv_tpOp, dv_chassi, dv_xCor, dv_nMotor, dv_anoMod, dv_VIN, dv_condVeic};
        EXPECT_EQ(d.TextoVeiculo(n, 0), QString()) << "no chassis, no vehicle text";
        // The chassis decides whether there is a vehicle text: colour and engine number were
        // already filled in when the result was empty.
        v.chassi = u("9BWZZZ377VT004251");
        v.anoMod = 2025;
        v.VIN = u("N");
        // tpOp and condVeic are never set in this block. "1-VENDA CONCESSIONÁRIA" and "1-ACABADO"
        // are the printed forms of their default values.
        EXPECT_EQ(
            d.TextoVeiculo(n, 0),
            u("\nTIPO DA OPERAÇÃO: 1-VENDA CONCESSIONÁRIA\nCHASSI: 9BWZZZ377VT004251\nNOME DA COR: PRATA\n"
              "NÚMERO DO MOTOR: M123\nANO DO MODELO: 2025\nVIN (CHASSI): N-NORMAL\n"
              "CONDIÇÃO DO VEÍCULO: 1-ACABADO\n"));
    }
    {
        TNFe n;
        // The layout version chooses the fields of a medicine. At 4.00 the ANVISA code is printed
        // and the lot is not, although it is filled in; at 3.10 the lot, quantity and dates take
        // its place. The maximum price appears in both, unless it is zero.
        n.InfNFe.versao = 4.00;
        TmedCollectionItem &m = *item(n).Prod.med.New();
        m.cProdANVISA = u("1234567890123");
        m.nLote = u("L1");
        m.vPMC = c(25.9);
        EXPECT_EQ(d.TextoMedicamentos(n, 0), u("\nC.P. ANVISA 1234567890123\nPMC: R$25,90\n"));
        m.vPMC = c(0);
        EXPECT_EQ(d.TextoMedicamentos(n, 0), u("\nC.P. ANVISA 1234567890123\n"));
        n.InfNFe.versao = 3.10;
        m.qLote = c(1.5);
        // A valid date with an invalid time becomes midnight in QDateTime, which is enough because
        // only the date is printed.
        m.dFab = QDateTime(QDate(2025, 1, 2), QTime());
        m.dVal = QDateTime(QDate(2027, 1, 2), QTime());
        m.vPMC = c(3);
        EXPECT_EQ(d.TextoMedicamentos(n, 0),
                  u("\nLOTE: L1\nQTD: 1,500\nFAB: 02/01/2025\nVAL: 02/01/2027\nPMC: R$3,00\n"));
    }
    {
        TNFe n;
        TDetCollectionItem &it = item(n);
        TarmaCollectionItem &a = *it.Prod.arma.New();
        a.tpArma = tpaUsoRestrito;
        a.nSerie = u("S1");
        a.nCano = u("C1");
        a.descr = u("PISTOLA");
        EXPECT_EQ(d.TextoArmamentos(n, 0),
                  u("\nTIPO DE ARMA: 1-USO RESTRITO\nNo. SÉRIE ARMA: S1\nNo. SÉRIE CANO: C1\n"
                    "DESCRIÇÃO ARMA: PISTOLA\n"));
        // Until here the default choice printed all four lines. A list with one entry reduces the
        // text to that line.
        d.DetArmamentos = {da_nSerie};
        EXPECT_EQ(d.TextoArmamentos(n, 0), u("\nNo. SÉRIE ARMA: S1\n"));
    }
    {
        TNFe n;
        TComb &cb = item(n).Prod.Comb;
        // An item whose fuel group is untouched gives no text, not a list of zeros.
        EXPECT_EQ(d.TextoCombustivel(n, 0), QString());
        cb.cProdANP = 320102001;
        cb.UFCons = u("SP");
        cb.qTemp = c(10.5);
        cb.CIDE.qBCProd = c(100);
        cb.CIDE.vAliqProd = c(0.1);
        cb.CIDE.vCIDE = c(10);
        cb.encerrante.nBico = 2;
        cb.encerrante.nTanque = 1;
        cb.encerrante.vEncIni = c(1000.5);
        cb.encerrante.vEncFin = c(1011);
        // The decimals differ by field: four for quantities and rates, two for the CIDE amount and
        // three for the pump readings, which also get the thousands dot.
        EXPECT_EQ(
            d.TextoCombustivel(n, 0),
            u("\nCÓD. PRODUTO ANP: 320102001\nQTD. FATURADA TEMP. AMBIENTE: 10,5000\nUF DE CONSUMO: SP\n"
              "BASE DE CÁLCULO CIDE: 100,0000\nALÍQUOTA CIDE: 0,1000\nVALOR CIDE: 10,00\n"
              "ENCERRANTE\nBICO: 2\nTANQUE: 1\nNO INÍCIO: 1.000,500\nNO FINAL: 1.011,000\n"));
    }
    {
        TNFe n;
        TRastroCollectionItem &r = *item(n).Prod.Rastro.New();
        r.nLote = u("LT9");
        r.qLote = c(2);
        r.dFab = QDateTime(QDate(2025, 5, 6), QTime());
        r.dVal = QDateTime(QDate(2026, 5, 6), QTime());
        // A lot quantity has two decimals here, where the medicine text above prints three.
        EXPECT_EQ(d.TextoRastros(n, 0), u("\nLOTE: LT9\nQTD: 2,00\nFAB: 06/05/2025\nVAL: 06/05/2026\n"));
        r.cAgreg = u("AG1");
        d.DetRastros = {dr_cAgreg};
        EXPECT_EQ(d.TextoRastros(n, 0), u("\nC.AGREGAÇÃO: AG1\n"));
        d.DetRastros.clear();
        // An empty choice gives an empty text, without even the leading line break.
        EXPECT_EQ(d.TextoRastros(n, 0), QString());
    }
}

TEST(NFeDANFEClass, InformacaoAdicionalDoProdutoJuntaOsDetalhes)
{
    TNFe n;
    n.InfNFe.versao = 4.00;
    TDetCollectionItem &it = item(n);
    it.infAdProd = u("Garantia");
    it.Imposto.vTotTrib = c(5);
    it.Prod.vProd = c(50);
    it.Prod.med.New()->cProdANVISA = u("999");
    TRADuNFeDANFEClass d;
    d.ExibeTotalTributosItem = true;
    // The parts come in a fixed order: typed text, taxes (5 / 50 = 10%), then the specific
    // details. The text begins with the separator so that it can follow the product name directly.
    EXPECT_EQ(d.TextoInfAdProd(n, 0), u("\nGarantia\nVal Aprox Tributos: 5,00 (10,00%)\nC.P. ANVISA 999\n"));
    // This switch removes the specific details and nothing else; the typed text and the taxes
    // stay.
    d.ImprimeDetalhamentoEspecifico = false;
    EXPECT_EQ(d.TextoInfAdProd(n, 0), u("\nGarantia\nVal Aprox Tributos: 5,00 (10,00%)"));
}

TEST(NFeDANFEClass, DocumentosReferenciados)
{
    // Digits 21 and 22 of an access key hold the model: 55 in the first two keys, 65 in the third.
    // That is what separates "NFe Ref." from "NFCe Ref." below.
    const QString nfe1 = u("35240311222333000181550010000012341102030408");
    const QString nfe2 = u("35240311222333000181550010000012351102030405");
    const QString nfce = u("35240311222333000181650010000000011102030401");
    // The expected text uses the library's own key formatter, so these cases check the headings
    // and the joining, not the grouping of the digits.
    auto grupos = [](const QString &k) { return FormatarChaveAcesso(k); };
    TRADuNFeDANFEClass d;
    {
        TNFe n;
        n.Ide.NFref.New()->refNFe = nfe1;
        n.Ide.NFref.New()->refNFe = nfe2;
        // Consecutive references of one kind share a heading. In the next block the kind changes,
        // and each gets its own.
        EXPECT_EQ(d.TextoDocumentosReferenciados(n),
                  u("NFe Ref.:(") + grupos(nfe1) + u("), (") + grupos(nfe2) + u(")\n"));
    }
    {
        TNFe n;
        n.Ide.NFref.New()->refNFe = nfce;
        n.Ide.NFref.New()->refNFe = nfe1;
        EXPECT_EQ(d.TextoDocumentosReferenciados(n),
                  u("NFCe Ref.:(") + grupos(nfce) + u("), NFe Ref.:(") + grupos(nfe1) + u(")\n"));
        d.ExibeDadosDocReferenciados = false;
        EXPECT_EQ(d.TextoDocumentosReferenciados(n), QString());
        // The printer is shared with the next block, which would otherwise get an empty text.
        d.ExibeDadosDocReferenciados = true;
    }
    {
        TNFe n;
        // One note refers to three kinds of document, and the group filled in an entry decides how
        // it is printed. The CNPJ and the CPF get their masks, and state code 41 comes out as PR.
        TNFrefCollectionItem &e = *n.Ide.NFref.New();
        e.RefECF.mod = ecf2D;
        e.RefECF.nECF = u("001");
        e.RefECF.nCOO = u("123456");
        TNFrefCollectionItem &nf = *n.Ide.NFref.New();
        nf.RefNF.CNPJ = u("11444777000161");
        nf.RefNF.serie = 1;
        nf.RefNF.nNF = 55;
        nf.RefNF.mod = 1;
        TNFrefCollectionItem &p = *n.Ide.NFref.New();
        p.RefNFP.nNF = 9;
        p.RefNFP.serie = 2;
        p.RefNFP.mod = u("04");
        p.RefNFP.CNPJCPF = u("12345678909");
        p.RefNFP.IE = u("ISENTO");
        p.RefNFP.cUF = 41;
        EXPECT_EQ(
            d.TextoDocumentosReferenciados(n),
            u("ECF Ref.:(modelo: 2D ECF: 001 COO: 123456), NF Ref.:(série: 1 número: 55 emit: "
              "11.444.777/0001-61 modelo: 1), NFP Ref.:(série: 2 número: 9 modelo: 04 emit: 123.456.789-09 "
              "IE: ISENTO UF: PR)\n"));
    }
}

// One formatter for every layout: the mask follows the digits, so a number
// that comes formatted (as issuing copies it from the database) prints the same.
TEST(DANFeReport, DocumentoFormatadoPelosDigitos)
{
    const struct
    {
        const char *entrada;
        const char *saida;
    } casos[] = {
        {"52998224725", "529.982.247-25"},
        {"529.982.247-25", "529.982.247-25"},
        {"11444777000161", "11.444.777/0001-61"},
        {"11.444.777/0001-61", "11.444.777/0001-61"},
        {" 11444777/0001-61 ", "11.444.777/0001-61"},
        {"", ""},
        {"ISENTO", "ISENTO"},
        {"12345", "12345"},
    };
    for (const auto &caso : casos) {
        EXPECT_EQ(TRADuDFeDANFeReport::DocumentoFormatado(u(caso.entrada)), u(caso.saida)) << caso.entrada;
        // Two functions carry the same rule, one in the printer's base class and one in danferl.
        // Running both on each row keeps them from drifting apart. Text with neither 11 nor 14
        // digits, such as "ISENTO" or "12345", comes back unchanged.
        EXPECT_EQ(danferl::DocumentoFormatado(u(caso.entrada)), u(caso.saida)) << caso.entrada;
    }
}

TEST(NFeDANFEClass, QuadroDeInformacoesComplementares)
{
    TRADuNFeDANFEClass d;
    TNFe n;
    n.Dest.ISUF = u("123456789");
    auto *p1 = n.pag.New();
    p1->tPag = tpag01;
    p1->vPag = c(10);
    auto *p2 = n.pag.New();
    p2->tPag = tpag02;
    p2->vPag = c(5);
    n.InfAdic.infAdFisco = u("Fisco");
    n.InfAdic.infCpl = u("Entregar;no balcão");
    auto *o = n.InfAdic.obsCont.New();
    // The semicolon inside this value is deliberate: in the finished box it breaks the line just
    // like the separators put there by the program.
    o->xCampo = u("Vendedor");
    o->xTexto = u("Ana;Bia");
    n.ProcNFe.cStat = 100;
    n.ProcNFe.nProt = u("135250000000001");
    n.ProcNFe.dhRecbto = QDateTime(QDate(2025, 3, 9), QTime(10, 11, 12));

    EXPECT_EQ(d.TextoPagamentos(n), QString()); // eipNunca
    d.ExibeCampoDePagamento = eipAdicionais;
    // The payment text closes with the current separator, a line break or " - ", so that the next
    // text can be appended without checking.
    EXPECT_EQ(d.TextoPagamentos(n), u("Pagamento(s): (Dinheiro R$10,00, Cheque R$5,00)\n"));
    d.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(d.TextoPagamentos(n), u("Pagamento(s): (Dinheiro R$10,00, Cheque R$5,00) - "));
    d.QuebraLinhaEmDetalhamentos = true;

    // The single text still ends in a semicolon. It turns into a line break when the whole box is
    // put together.
    EXPECT_EQ(d.TextoSuframa(n), u("INSCRIÇÃO SUFRAMA: 123456789;"));
    // Authorised and issued normally: no protocol line; in FS-DA, the line.
    EXPECT_EQ(d.TextoProtocoloContingencia(n), QString());
    EXPECT_EQ(d.TextoContingencia(n), QString());
    // Semicolons become line breaks at the end, over the joined text. The separator "; " therefore
    // leaves its space at the start of the next line, which is why " Vendedor" and " Entregar" are
    // indented by one.
    EXPECT_EQ(d.TextoInformacoesComplementares(n),
              u("INSCRIÇÃO SUFRAMA: 123456789\nPagamento(s): (Dinheiro R$10,00, Cheque R$5,00)\nFisco\n "
                "Vendedor: Ana\nBia\n Entregar\nno balcão"));

    n.Ide.tpEmis = teFSDA;
    EXPECT_EQ(d.TextoProtocoloContingencia(n),
              u("PROTOCOLO DE AUTORIZAÇÃO DE USO: 135250000000001 09/03/2025 10:11:12;"));
    // With another status the protocol line disappears even in contingency and with nProt still
    // filled in.
    n.ProcNFe.cStat = 204;
    EXPECT_EQ(d.TextoProtocoloContingencia(n), QString());
    // The status goes back to 100 because the box checked next must open with the protocol line.
    n.ProcNFe.cStat = 100;
    const QString caixa = d.TextoInformacoesComplementares(n);
    EXPECT_FALSE(caixa.contains(QLatin1Char(';')));
    EXPECT_TRUE(caixa.startsWith(u("PROTOCOLO DE AUTORIZAÇÃO DE USO: 135250000000001 09/03/2025 10:11:12\n"
                                   "INSCRIÇÃO SUFRAMA")));
    // The contingency notice follows infCpl as it stands: nothing joins them.
    EXPECT_TRUE(caixa.endsWith(u("no balcão"
                                 "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\n")))
        << caixa.toStdString();
    // Nothing before it: no empty line in front.
    TNFe so;
    so.Ide.tpEmis = teSVCAN;
    EXPECT_EQ(d.TextoInformacoesComplementares(so),
              u("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\n"));

    n.Ide.tpEmis = teDPEC;
    n.Ide.dhCont = QDateTime(QDate(2025, 3, 9), QTime(8, 0, 0));
    // No reason was filled in, so the label is followed by blanks only. The start time comes from
    // dhCont.
    EXPECT_EQ(d.TextoContingencia(n),
              u("DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
                "DATA/HORA INÍCIO: 09/03/2025 08:00:00;MOTIVO CONTINGÊNCIA:  ;"));
    d.ExibeDadosInscricaoSuframa = false;
    EXPECT_EQ(d.TextoSuframa(n), QString());
}

// ---------------------------------------------------------------------------
// Settings applied to a report of the engine

TEST(DFeReportFortes, ArquivoPDFConferido)
{
    auto pasta = testutil::tempDir();
    TRADuDFeReport r;
    r.MostraStatus = false;
    TDFeFiltroPDF filtro;
    // The name is trimmed before the check, so blanks count as no name.
    EXPECT_EQ(mensagemDe([&] { TDFeReportFortes::AjustarFiltroPDF(filtro, r, u("   ")); }),
              u("Erro ao gerar PDF. Arquivo não informado"));

    // An ordinary file stands where a folder would be needed. Creating "arquivo/sub" then fails
    // for any user, which a test built on access rights could not promise.
    QFile arquivoComum(pasta->filePath(u("arquivo")));
    ASSERT_TRUE(arquivoComum.open(QIODevice::WriteOnly));
    arquivoComum.close();
    const QString impossivel = pasta->filePath(u("arquivo/sub"));
    EXPECT_EQ(mensagemDe([&] { TDFeReportFortes::AjustarFiltroPDF(filtro, r, impossivel + u("/nota.pdf")); }),
              u("Erro ao gerar PDF. Diretório: ") + impossivel + u(" não pode ser criado"));

    // The missing folders are created along the way, and the leading space does not end up in the
    // file name.
    TDFeReportFortes::AjustarFiltroPDF(filtro, r, u(" ") + pasta->filePath(u("a/b/nota.pdf")));
    EXPECT_TRUE(QDir(pasta->filePath(u("a/b"))).exists());
    EXPECT_EQ(filtro.NomeArquivo, pasta->filePath(u("a/b/nota.pdf")));
    // Follows r.MostraStatus, switched off above.
    EXPECT_FALSE(filtro.MostraProgresso);

    // A bare name goes to the program's folder, not to the current directory.
    TDFeReportFortes::AjustarFiltroPDF(filtro, r, u("nota.pdf"));
    EXPECT_EQ(filtro.NomeArquivo, QCoreApplication::applicationDirPath() + u("/nota.pdf"));
}

TEST(DFeReportFortes, LogoDeArquivoOuDeBytes)
{
    auto pasta = testutil::tempDir();
    const QByteArray png = pngLogo();
    const QString arquivo = pasta->filePath(u("logo.png"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
    f.close();
    QFile lixo(pasta->filePath(u("logo.txt")));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    // A file that exists but holds no picture, for the last loading case below.
    lixo.write("nada de figura");
    lixo.close();

    vxreport::Image img;
    EXPECT_TRUE(TDFeReportFortes::CarregarLogo(img, arquivo));
    EXPECT_EQ(img.picture.size(), QSize(120, 60));
    // The logo setting is one string that holds either a path or the picture itself. Latin-1 maps
    // each byte to one character, so the PNG survives the trip through QString unchanged.
    EXPECT_TRUE(TDFeReportFortes::CarregarLogo(img, QString::fromLatin1(png)));
    EXPECT_EQ(img.picture.size(), QSize(120, 60));
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(img, u("não é figura nem arquivo")));
    // A failed load also removes the picture loaded before, so an old logo cannot remain on the
    // report.
    EXPECT_TRUE(img.picture.isNull());
    // Loaded again so that the empty setting has a picture to clear.
    ASSERT_TRUE(TDFeReportFortes::CarregarLogo(img, arquivo));
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(img, QString()));
    EXPECT_TRUE(img.picture.isNull());
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(img, lixo.fileName()));
    EXPECT_TRUE(img.picture.isNull());

    TExpandeLogoMarcaConfig cfg;
    // A box that differs from the configuration's defaults, to show whether AjustarLogo leaves it
    // alone or replaces it.
    img.left = 3;
    img.top = 4;
    img.width = 50;
    img.height = 40;
    TDFeReportFortes::AjustarLogo(img, cfg);
    EXPECT_TRUE(img.stretch);
    EXPECT_FALSE(img.scaled);
    EXPECT_EQ(QRectF(img.left, img.top, img.width, img.height), QRectF(3, 4, 50, 40));
    // With Dimensionar on, the box is taken whole from the configuration. Only Largura is set
    // there, so the other three values become 0: (3, 4, 50, 40) turns into (0, 0, 200, 0).
    cfg.Dimensionar = true;
    cfg.Esticar = false;
    cfg.Largura = 200;
    TDFeReportFortes::AjustarLogo(img, cfg);
    EXPECT_TRUE(img.scaled);
    EXPECT_FALSE(img.stretch);
    EXPECT_EQ(QRectF(img.left, img.top, img.width, img.height), QRectF(0, 0, 200, 0));
}

TEST(DFeReportFortes, FonteDiminuiAteCaber)
{
    vxreport::Memo memo;
    memo.width = 150;
    memo.font = vxreport::reportFont(u("Arial"), 12);
    memo.lines = u("INFORMÁTICA CENTRAL COMÉRCIO DE COMPUTADORES LTDA");
    // The second argument is the smallest size allowed. Here it is low enough for the width to
    // decide where the shrinking stops.
    TDFeReportFortes::DiminuirFonteSeNecessario(memo, 2);
    const double tamanho = memo.font.pointSizeF();
    EXPECT_LT(tamanho, 12);
    EXPECT_LE(vxreport::textWidth(memo.font, memo.lines), memo.width);
    QFont maior = memo.font;
    // The size goes down a point at a time, so the size one point above the result must still be
    // too wide.
    maior.setPointSizeF(tamanho + 1);
    EXPECT_GT(vxreport::textWidth(maior, memo.lines), memo.width) << "stops at the first size that fits";

    // The call changes the memo's own font, so the size is put back before each case.
    memo.font = vxreport::reportFont(u("Arial"), 12);
    TDFeReportFortes::DiminuirFonteSeNecessario(memo, 10);
    EXPECT_EQ(memo.font.pointSizeF(), 10) << "never below the minimum";

    memo.font = vxreport::reportFont(u("Arial"), 12);
    memo.lines = u("LOJA");
    TDFeReportFortes::DiminuirFonteSeNecessario(memo, 6);
    EXPECT_EQ(memo.font.pointSizeF(), 12);
}

TEST(DFeReportFortes, ImpressoraMargensEPaginasEmPDF)
{
    TRADuDFeReport r;
    r.setNumCopias(2);
    // Asking for the printer dialog has no effect yet, as the preview is on by default. It takes
    // effect further down, once the preview is turned off.
    r.MostraSetup = true;
    r.MostraStatus = false;
    r.setMargemEsquerda(15);
    r.setMargemSuperior(12);
    r.Logo = QString::fromLatin1(pngLogo());

    TDFeRelatorio rel;
    // Set beforehand to show that AjustarReport itself switches duplex off.
    rel.Impressora().setDuplex(QPrinter::DuplexLongSide);
    TDFeReportFortes::AjustarReport(rel, r);
    EXPECT_FALSE(rel.MostraProgresso);
    EXPECT_FALSE(rel.MostraDialogoImpressao) << "the preview has its own print button";
    EXPECT_EQ(rel.Impressora().copyCount(), 2);
    EXPECT_EQ(rel.Impressora().duplex(), QPrinter::DuplexNone);
    // The named printer is chosen only where CUPS knows one.
    const QStringList instaladas = QPrinterInfo::availablePrinterNames();
    // The check depends on the machine: without an installed printer it is skipped, not failed.
    if (!instaladas.isEmpty()) {
        r.Impressora = instaladas.last();
        TDFeRelatorio nomeada;
        TDFeReportFortes::AjustarReport(nomeada, r);
        EXPECT_EQ(nomeada.Impressora().printerName(), instaladas.last());
        // Cleared so that the reports below do not ask for that printer.
        r.Impressora.clear();
    }
    r.MostraPreview = false;
    r.setNumCopias(0);
    TDFeRelatorio semCopias;
    TDFeReportFortes::AjustarReport(semCopias, r);
    EXPECT_TRUE(semCopias.MostraDialogoImpressao);
    // The stored zero becomes one copy.
    EXPECT_EQ(semCopias.Impressora().copyCount(), 1);

    TDFeReportFortes::AjustarMargem(rel.Relatorio, r);
    EXPECT_DOUBLE_EQ(rel.Relatorio.page.marginLeftMm, 15);
    EXPECT_DOUBLE_EQ(rel.Relatorio.page.marginTopMm, 12);
    // Bottom and right were never set on r, so the defaults 8 and 5.1 must arrive along with the
    // two changed margins.
    EXPECT_DOUBLE_EQ(rel.Relatorio.page.marginBottomMm, 8);
    EXPECT_DOUBLE_EQ(rel.Relatorio.page.marginRightMm, 5.1);

    // A header band: the logo from the picture bytes in its expanded box and
    // the issuer's name shrunk to its box; printed on the PDF output of the
    // printer and saved through the PDF filter.
    vxreport::Band *cab = rel.Relatorio.addBand(vxreport::BandType::Title, 90);
    vxreport::Image *logo = cab->add<vxreport::Image>();
    ASSERT_TRUE(TDFeReportFortes::CarregarLogo(*logo, r.Logo));
    r.ExpandeLogoMarcaConfig().Largura = 160;
    r.ExpandeLogoMarcaConfig().Altura = 80;
    // Without this the width and height above would be ignored and the logo would keep its own
    // box.
    r.ExpandeLogoMarcaConfig().Dimensionar = true;
    TDFeReportFortes::AjustarLogo(*logo, r.ExpandeLogoMarcaConfig());
    logo->borderLeft = logo->borderTop = logo->borderRight = logo->borderBottom = true;
    vxreport::Memo *nome = cab->add<vxreport::Memo>();
    nome->left = 180;
    nome->width = 330;
    nome->height = 30;
    // Kept to one line, so the name has to fit by its font size.
    nome->wordWrap = false;
    nome->borderLeft = nome->borderTop = nome->borderRight = nome->borderBottom = true;
    nome->font = vxreport::reportFont(u("Arial"), 14, true);
    nome->lines = u("INFORMÁTICA CENTRAL COMÉRCIO DE COMPUTADORES LTDA");
    TDFeReportFortes::DiminuirFonteSeNecessario(*nome, 5);
    EXPECT_LE(vxreport::textWidth(nome->font, nome->lines), nome->width);
    vxreport::Label *rodape = cab->add<vxreport::Label>();
    rodape->left = 180;
    rodape->top = 40;
    rodape->width = 400;
    rodape->caption = r.Sistema + u(" - ") + r.FormatarQuantidade(1234.5, false) + u(" UN");

    const QString pasta = pastaTelas();
    // Output to a PDF file lets the printer path run without a real printer. rel was adjusted
    // while the preview was on, so its MostraDialogoImpressao is still false.
    rel.Impressora().setOutputFormat(QPrinter::PdfFormat);
    rel.Impressora().setOutputFileName(pasta + u("/danfe_impressora.pdf"));
    rel.Imprimir();
    EXPECT_GT(QFileInfo(pasta + u("/danfe_impressora.pdf")).size(), 0);

    TDFeFiltroPDF filtro;
    TDFeReportFortes::AjustarFiltroPDF(filtro, r, pasta + u("/danfe_filtro.pdf"));
    // The same report goes out a second time, now as prepared pages through the filter. In both
    // cases the check is that the file is not empty; the look of the page is not compared.
    filtro.Salvar(rel.Relatorio.prepare());
    EXPECT_GT(QFileInfo(pasta + u("/danfe_filtro.pdf")).size(), 0);
}
