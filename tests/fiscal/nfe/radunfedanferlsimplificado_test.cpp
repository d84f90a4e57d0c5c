// The simplified DANFE on its 90 mm roll: page size, the bands in order, the
// key's bar code, the label mode, duplicates, the note's state and the
// invoice band, read back from the PDF with the poppler tools and zbarimg.
#include "nfew_suporte.h"
#include "platform/report/output.h"
#include "radunfe.h"
#include "radunfedanferlclass.h"
#include "radunfedanferlsimplificado.h"
#include "radunfenotasfiscais.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>


namespace {

// The 44 digits of the fixture note's access key. The PDF's file name and the decoded bar code are
// compared with it, and the spaced form in the band list below is the same key in eleven groups of
// four, so all of these change together with the fixture.
const char *const kChave = "35241211222333000181550010000000011123456784";

// Searches the PATH, so that a missing tool is reported as such instead of showing up as an empty
// bar code reading.
bool temPrograma(const char *nome)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(nome)).isEmpty();
}

QString textoPDF(const QString &pdf)
{
    // The final "-" sends the text to standard output, and -layout keeps the columns as they stand
    // on the page, so the order of the text follows the printed rows.
    return testutil::runOutput(u("pdftotext"), {u("-layout"), pdf, u("-")});
}

// Keeps a copy of a printout next to the screen grabs, for looking at.
void guardarTela(const QString &pdf, const QString &nome)
{
    const QString pasta = QCoreApplication::applicationDirPath() + u("/../screens");
    QDir().mkpath(pasta);
    const QString destino = pasta + u("/") + nome;
    // QFile::copy refuses to overwrite, so without this removal the copy from an earlier run would
    // stay in place.
    QFile::remove(destino);
    QFile::copy(pdf, destino);
}

// The first of the texts that is missing or out of order; empty when all
// appear in that order.
QString foraDeOrdem(const QString &texto, const QStringList &esperados)
{
    // Each search starts where the previous match ended, so a text listed twice must also appear
    // twice. Matches are plain case-sensitive substrings, not whole words.
    qsizetype desde = 0;
    for (const QString &e : esperados) {
        const qsizetype i = texto.indexOf(e, desde);
        if (i < 0)
            return e;
        desde = i + e.size();
    }
    return QString();
}

// Width and height of the PDF's pages in points.
QList<QSizeF> tamanhosDasPaginas(const QString &pdf)
{
    QList<QSizeF> t;
    // Matches any line holding "size:" followed by two numbers in points. The file size line that
    // pdfinfo also prints has no "x" and is passed over.
    static const QRegularExpression re(u("size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    // With a page range pdfinfo prints one size line for each page instead of a single one for the
    // document, so the length of the list is the page count, up to 99.
    auto it = re.globalMatch(testutil::runOutput(u("pdfinfo"), {u("-f"), u("1"), u("-l"), u("99"), pdf}));
    while (it.hasNext()) {
        const auto m = it.next();
        t << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return t;
}

// The fixture's authorised 4.00 note on a simplified-DANFE printer writing
// into a temporary folder.
struct Simplificado
{
    // Members are destroyed in reverse order, so the folder object outlives the printer that
    // writes into it, and the printer goes before the nfe whose address it was given.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuNFe nfe;
    TRADuNFeDANFeRL danfe;
    // Points into the collection held by nfe and owns nothing; tests change the note through it
    // before printing.
    TNFe *nota = nullptr;

    Simplificado()
    {
        danfe.setRADuNFe(&nfe);
        danfe.SetPathPDF(pasta->path());
        danfe.SetTipoDANFE(tiSimplificado);
        // A fixed clock keeps the printout the same whenever the tests run.
        danfe.Relogio = [] { return QDateTime(QDate(2026, 12, 14), QTime(15, 42, 7)); };
        danfe.MostraPreview = false;
        // Margins are in millimetres: the first test converts the lower one with mmToUnits before
        // comparing it with the page height.
        danfe.setMargemEsquerda(1);
        danfe.setMargemDireita(1);
        danfe.setMargemSuperior(2);
        danfe.setMargemInferior(2);
        // A constructor cannot use the ASSERT macros, which return from a void function, so a
        // fixture that does not load stops the test with an exception.
        if (!nfe.NotasFiscais().LoadFromFile(testutil::fixture(u("nfe/nfe_v400_assinada.xml"))))
            throw std::runtime_error("fixture");
        nota = &nfe.NotasFiscais().Items(0).NFe();
        // Gives the note an authorised state. The number and date set here come back in the
        // printout as "135240000012345 10/12/2024 10:16:02", and the state test overrides cStat
        // for its other cases.
        TProcNFe &proc = nota->ProcNFe;
        proc.cStat = 100;
        proc.xMotivo = u("Autorizado o uso da NF-e");
        proc.nProt = u("135240000012345");
        proc.dhRecbto = QDateTime(QDate(2024, 12, 10), QTime(10, 16, 2));
        // Taxes of 7.50 on the note's total of 50.25 are 14.925 %, which is printed as 14,93%.
        nota->Total.ICMSTot.vTotTrib = rtl::Currency(7.5);
    }

    // Brings the note to n items. Counting starts at 2 because the fixture already has its first
    // item, so itens(120) adds 119, and any n below 2 adds nothing.
    void itens(int n)
    {
        for (int i = 2; i <= n; ++i) {
            TDetCollectionItem &d = *nota->Det.New();
            d.Prod.nItem = i;
            d.Prod.cProd = QStringLiteral("P%1").arg(i);
            d.Prod.xProd = QStringLiteral("PRODUTO %1").arg(i);
            d.Prod.CFOP = u("5102");
            d.Prod.uCom = u("UN");
            d.Prod.qCom = rtl::Currency(1);
            d.Prod.vUnCom = 10;
            d.Prod.vProd = rtl::Currency(10);
        }
    }

    // Adds n duplicates with predictable values, one month and one unit of currency apart. The
    // 15th is DUP-015, due 10/01/2025 plus 14 months, which is 10/03/2026, for 115.00.
    void duplicatas(int n)
    {
        for (int i = 1; i <= n; ++i) {
            TDupCollectionItem &d = *nota->Cobr.Dup.New();
            d.nDup = QStringLiteral("DUP-%1").arg(i, 3, 10, QLatin1Char('0'));
            d.dVenc = QDateTime(QDate(2025, 1, 10).addMonths(i - 1), QTime());
            d.vDup = rtl::Currency(100 + i);
        }
    }

    // Prints first and then asks the component for the path of the file it wrote. Options and note
    // data have to be set before this call to show in the PDF.
    QString pdf()
    {
        danfe.ImprimirDANFEPDF(nota);
        return danfe.ArquivoPDF();
    }

    // The form laid out as the printer would, for looking at its bands.
    std::unique_ptr<TfrlDANFeRLSimplificado> form()
    {
        // The form keeps bare pointers to this object's note and printer, so it must not outlive
        // the Simplificado that made it. Nothing is laid out until the caller runs prepare() on
        // its report.
        auto f = std::make_unique<TfrlDANFeRLSimplificado>();
        f->NFeImpressa = nota;
        f->DANFeComponente = &danfe;
        return f;
    }
};

} // namespace

TEST(DANFeRLSimplificado, RoloDeUmaPaginaComAsBandasEmOrdemEOCodigoDeBarras)
{
    Simplificado s;
    s.danfe.ExpandeLogoMarca = false;
    s.nota->Det[0]->infAdProd = u("COR PRETA");
    s.nota->Cobr.Fat.nFat = u("FAT-77");
    s.nota->Cobr.Fat.vOrig = rtl::Currency(50.25);
    s.nota->Cobr.Fat.vLiq = rtl::Currency(50.25);
    // Two duplicates and the invoice above make their bands print, so that the list of texts below
    // can cover them as well.
    s.duplicatas(2);
    const QString pdf = s.pdf();
    EXPECT_EQ(QFileInfo(pdf).fileName(), QString::fromLatin1(kChave) + u("-nfe.pdf"));
    guardarTela(pdf, u("danfe_simplificado.pdf"));

    // One page 90 mm wide, as tall as its content plus the margins.
    const QList<QSizeF> paginas = tamanhosDasPaginas(pdf);
    ASSERT_EQ(paginas.size(), 1);
    // 90 mm at 72 points to the inch is 255.1 points; one point of slack allows for rounding.
    EXPECT_NEAR(paginas[0].width(), 90 * 72 / 25.4, 1);
    auto f = s.form();
    // Lays the same note out a second time in memory, because the PDF gives the page size but not
    // the positions of what is drawn on it.
    const vxreport::PreparedReport preparado = f->RLNFe.Relatorio.prepare();
    ASSERT_EQ(preparado.pageCount(), 1);
    const vxreport::Page &pg = preparado.pages[0];
    // The report counts 96 units to the inch and the PDF 72 points, hence the factor 72 / 96.
    EXPECT_NEAR(paginas[0].height(), pg.size.height() * 72 / 96, 1);
    // Ends up as the lowest edge of anything drawn on the page, the point at which the content
    // stops.
    double fundo = 0;
    for (const vxreport::Primitive &p : pg.items)
        fundo = std::max(fundo, p.rect.bottom());
    const double margem = vxreport::mmToUnits(2);
    // Together these two bounds tie the page to its content: less than half a unit may reach into
    // the lower margin, and at most 6 units may stay blank above it.
    EXPECT_GE(pg.size.height() - margem, fundo - 0.5);
    EXPECT_LE(pg.size.height() - margem, fundo + 6);

    const QString texto = textoPDF(pdf);
    // Listed from the top of the roll to the bottom. "001" stands there twice on purpose, since
    // the item row has to show it two times before the description.
    const QStringList bandas = {
        u("DANFE Simplificado da NF-e"),
        u("CHAVE DE ACESSO"),
        u("3524 1211 2223 3300 0181 5500 1000 0000 0111 2345 6784"),
        u("Protocolo de Autorização"),
        u("135240000012345 10/12/2024 10:16:02"),
        u("LOJA DE INFORMATICA TESTE LTDA"),
        u("RUA DAS FLORES, 100, CENTRO, SAO PAULO/ SP"),
        u("CNPJ: 11.222.333/0001-81 IE: 111111111119"),
        u("EMISSÃO NORMAL"),
        u("Número: 000.000.001 - Série: 001"),
        u("0 - ENTRADA / 1 - SAÍDA"),
        u("Emissão: 10/12/2024 10:15:00"),
        u("DESTINATÁRIO"),
        u("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"),
        u("AVENIDA PAULISTA, 1000, BELA VISTA, SAO PAULO/ SP"),
        u("CPF/CNPJ: 123.456.789-09"),
        u("HOMOLOGAÇÂO - SEM VALOR FISCAL"),
        u("Item"),
        u("Codigo"),
        u("Descrição do Produto"),
        u("Cfop"),
        u("V.Item (R$)"),
        u("001"),
        u("001"),
        u("MOUSE OPTICO USB"),
        u("InfAd: COR PRETA"),
        u("5102"),
        u("000"),
        u("2,00"),
        u("UN"),
        u("25,12"),
        u("50,25"),
        u("Qtde Total de Itens"),
        u("Valor Total"),
        u("Valor aprox. dos tributos: 7,50(14,93%)(Fonte: IBPT)"),
        u("FATURA"),
        u("Fatura"),
        u("FAT-77"),
        u("DUPLICATAS"),
        u("DUP-001"),
        u("10/01/2025"),
        u("101,00"),
        u("DUP-002"),
        u("Informações Adicionais:"),
        u("DOCUMENTO DE TESTE"),
    };
    EXPECT_EQ(foraDeOrdem(texto, bandas), QString()) << texto.toStdString();
    // This line belongs to the label mode, whose own test expects it; the ordinary layout gives
    // the total under the items instead.
    EXPECT_FALSE(texto.contains(u("VALOR TOTAL DA NOTA FISCAL")));

    // The bar code on the rendered page reads back as the key.
    if (!temPrograma("pdftoppm") || !temPrograma("zbarimg"))
        GTEST_FAIL() << "pdftoppm or zbarimg is not installed";
    const QString png = s.pasta->path() + u("/simplificado");
    // pdftoppm adds ".png" to the name it is given, and -singlefile leaves out the page number, so
    // the result is exactly simplificado.png, the name handed to zbarimg next.
    testutil::runOutput(u("pdftoppm"), {u("-png"), u("-r"), u("200"), u("-singlefile"), pdf, png});
    const QString lido = testutil::runOutput(u("zbarimg"), {u("--quiet"), png + u(".png")});
    // zbarimg puts the symbology before the data and a line break after it, so this checks the
    // kind of bar code along with its digits.
    EXPECT_EQ(lido.trimmed(), u("CODE-128:") + QString::fromLatin1(kChave));
}

TEST(DANFeRLSimplificado, AlturaSegueOConteudoAlemDos500mm)
{
    // A short note stays far below the nominal 500 mm; a long one passes them
    // and still prints on a single page.
    Simplificado curta;
    Simplificado longa;
    longa.itens(120);
    const QList<QSizeF> c = tamanhosDasPaginas(curta.pdf());
    const QString pdfLonga = longa.pdf();
    const QList<QSizeF> l = tamanhosDasPaginas(pdfLonga);
    ASSERT_EQ(c.size(), 1);
    ASSERT_EQ(l.size(), 1);
    // 500 mm is about 1417 points, so the short note must stay under some 709 and the long one
    // must go over 1417.
    const double mm500 = 500 * 72 / 25.4;
    EXPECT_LT(c[0].height(), mm500 / 2);
    EXPECT_GT(l[0].height(), mm500);
    // Only the height follows the content; the roll's width is the same for both notes.
    EXPECT_NEAR(l[0].width(), c[0].width(), 0.01);
    const QString texto = textoPDF(pdfLonga);
    // The last "120" can only match after the caption of the item total, so it is the printed
    // count and not the number of the last product.
    EXPECT_EQ(foraDeOrdem(texto, {u("PRODUTO 2"), u("PRODUTO 120"), u("Qtde Total de Itens"), u("120")}),
              QString());
}

TEST(DANFeRLSimplificado, EtiquetaSemItensTributosNemFaturaComTotalUnico)
{
    Simplificado s;
    s.danfe.Etiqueta = true;
    // The invoice and the duplicates are filled in so that their absence from the text is due to
    // the label mode and not to missing data.
    s.nota->Cobr.Fat.nFat = u("FAT-77");
    s.duplicatas(3);
    const QString pdf = s.pdf();
    guardarTela(pdf, u("danfe_simplificado_etiqueta.pdf"));
    const QString texto = textoPDF(pdf);
    EXPECT_EQ(
        foraDeOrdem(texto, {u("DANFE Simplificado - Etiqueta"), u("CHAVE DE ACESSO"),
                            u("3524 1211 2223 3300 0181 5500 1000 0000 0111 2345 6784"),
                            u("LOJA DE INFORMATICA TESTE LTDA"), u("EMISSÃO NORMAL"),
                            u("Número: 000.000.001 - Série: 001"), u("DESTINATÁRIO"),
                            u("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO"), u("VALOR TOTAL DA NOTA FISCAL:"),
                            u("50,25"), u("Informações Adicionais:"), u("DOCUMENTO DE TESTE")}),
        QString())
        << texto.toStdString();
    // Texts that the ordinary layout prints for items, taxes, invoice and title; none of them may
    // be left on the label.
    for (const char *ausente : {"MOUSE OPTICO", "Descrição do Produto", "Qtde Total de Itens", "Valor aprox.",
                                "FATURA", "DUPLICATAS", "DUP-001", "DANFE Simplificado da NF-e"})
        EXPECT_FALSE(texto.contains(u(ausente))) << ausente;
}

TEST(DANFeRLSimplificado, VinteDuplicatasImprimemQuinzeNumaBandaDe330)
{
    Simplificado s;
    s.duplicatas(20);
    const QString texto = textoPDF(s.pdf());
    EXPECT_EQ(foraDeOrdem(texto, {u("DUPLICATAS"), u("Nº DUPLICATA"), u("VENC."), u("VALOR"), u("DUP-001"),
                                  u("10/01/2025"), u("101,00"), u("DUP-015"), u("10/03/2026"), u("115,00")}),
              QString())
        << texto.toStdString();
    // Duplicates from the 16th on are left out of the printout, which is checked at the first and
    // the last of them.
    EXPECT_FALSE(texto.contains(u("DUP-016")));
    EXPECT_FALSE(texto.contains(u("DUP-020")));

    // The band grows by 22 units for each printed duplicate and stops at fifteen: 15 x 22 = 330
    // for twenty of them, and 3 x 22 = 66 for three.
    for (int n : {20, 3}) {
        Simplificado t;
        t.duplicatas(n);
        auto f = t.form();
        // The height is read after the layout has run; the prepared pages themselves are not
        // needed here.
        f->RLNFe.Relatorio.prepare();
        const vxreport::Band *banda = nullptr;
        for (const auto &b : f->RLNFe.Relatorio.bands())
            if (b->name == u("rlbFatura"))
                banda = b.get();
        ASSERT_TRUE(banda);
        EXPECT_EQ(banda->height, n == 20 ? 330 : 66) << n;
    }
}

TEST(DANFeRLSimplificado, ProtocoloEMensagemPelaSituacaoDaNota)
{
    // One state of the note and what it must print. The first four fields go into the note and the
    // printer, the last three are looked for in the text.
    struct Caso
    {
        int cStat;
        TdfeTipoAmbiente ambiente;
        TdfeTipoEmissao emissao;
        bool cancelada;
        // Compared together with the line break after it, so "Protocolo de Autorização" and the
        // same caption with a colon count as different.
        const char *protocolo;
        const char *mensagem; // nullptr: no message
        const char *naoTem;
    };
    // The status code picks the caption, while the Cancelada flag changes only the message: a note
    // with status 100 and the flag set keeps "Protocolo de Autorização" but says "NF-e CANCELADA".
    const Caso casos[] = {
        {101, taProducao, teNormal, false, "Protocolo de Homologação de Cancelamento", "NF-e CANCELADA",
         "HOMOLOGAÇÂO"},
        {155, taProducao, teSCAN, false, "Protocolo de Homologação de Cancelamento", "NF-e CANCELADA",
         "HOMOLOGAÇÂO"},
        // In homologation the last message that applies is the one printed.
        {101, taHomologacao, teNormal, false, "Protocolo de Homologação de Cancelamento", "NF-e CANCELADA",
         "HOMOLOGAÇÂO"},
        {110, taProducao, teNormal, false, "Protocolo de Denegação de Uso", "NF-e DENEGADA", "CANCELADA"},
        {100, taHomologacao, teNormal, false, "Protocolo de Autorização", "HOMOLOGAÇÂO - SEM VALOR FISCAL",
         "Autorização:"},
        {100, taProducao, teNormal, true, "Protocolo de Autorização", "NF-e CANCELADA", "HOMOLOGAÇÂO"},
        {100, taProducao, teNormal, false, "Protocolo de Autorização", nullptr, "CANCELADA"},
        {204, taProducao, teNormal, false, "Protocolo de Autorização:", "Rejeição: Duplicidade de NF-e",
         "CANCELADA"},
        // Contingency keeps the default caption and says so twice.
        {101, taProducao, teFSDA, false, "Protocolo de Autorização:",
         "DANFE em Contingencia - impresso em decorrencia de problemas tecnicos", "Cancelamento"},
    };
    for (const Caso &c : casos) {
        Simplificado s;
        s.nota->ProcNFe.cStat = c.cStat;
        // For this status the message printed is the reason text itself, so the authorised one set
        // by the fixture has to be replaced.
        if (c.cStat == 204)
            s.nota->ProcNFe.xMotivo = u("Rejeição: Duplicidade de NF-e");
        s.nota->Ide.tpAmb = c.ambiente;
        s.nota->Ide.tpEmis = c.emissao;
        s.danfe.Cancelada = c.cancelada;
        const QString pdf = s.pdf();
        // Narrowed to one row of the table, because the other rows with status 101 would overwrite
        // the copy under the same name.
        if (c.cStat == 101 && c.ambiente == taProducao && c.emissao == teNormal)
            guardarTela(pdf, u("danfe_simplificado_cancelada.pdf"));
        const QString texto = textoPDF(pdf);
        const QString rotulo = QStringLiteral("%1/%2").arg(c.cStat).arg(int(c.emissao));
        EXPECT_TRUE(texto.contains(u(c.protocolo) + u("\n"))) << rotulo.toStdString() << texto.toStdString();
        // The message follows the recipient (pdftotext joins its wrapped lines with a break).
        const QString mensagem = QString(texto).replace(QRegularExpression(u("\\s+")), u(" "));
        if (c.mensagem) {
            // The message has to lie between the recipient's heading and the header of the item
            // table, not just anywhere on the roll.
            EXPECT_EQ(foraDeOrdem(mensagem, {u("DESTINATÁRIO"), u(c.mensagem), u("Item")}), QString())
                << rotulo.toStdString() << texto.toStdString();
        } else {
            // With no message, the recipient's last line runs straight into the item header once
            // the white space is collapsed, so anything printed between them breaks this match.
            EXPECT_EQ(foraDeOrdem(mensagem, {u("123.456.789-09 IE: Item")}), QString()) << rotulo.toStdString();
        }
        EXPECT_FALSE(texto.contains(u(c.naoTem))) << rotulo.toStdString() << texto.toStdString();
        if (c.emissao == teFSDA) {
            EXPECT_TRUE(texto.contains(u("CONTINGENCIA FS-DA")));
        }
    }
}

TEST(DANFeRLSimplificado, EnderecoSemNumeroZeroEColunaDoSimplesNacional)
{
    Simplificado s;
    // A number of "0" is dropped along with its comma, so the complement follows the street
    // directly. The recipient below also has an empty district, which leaves no empty place
    // between commas.
    s.nota->Emit.enderEmit.nro = u("0");
    s.nota->Emit.enderEmit.xCpl = u("LOJA 3");
    s.nota->Emit.xFant = u("LOJA TESTE");
    // The trade name then takes the place of the company name, which must not appear at all.
    s.danfe.ImprimeNomeFantasia = true;
    s.nota->Dest.enderDest.nro = u("0");
    s.nota->Dest.enderDest.xBairro.clear();
    // With crt1 the column is headed "Csosn/Cst" and joins the origin to the CSOSN: orig2 and
    // csosn102 give "2102".
    s.nota->Emit.CRT = crt1;
    s.nota->Det[0]->Imposto.ICMS.orig = orig2;
    s.nota->Det[0]->Imposto.ICMS.CSOSN = csosn102;
    const QString texto = textoPDF(s.pdf());
    EXPECT_EQ(foraDeOrdem(texto, {u("LOJA TESTE"), u("RUA DAS FLORES, LOJA 3, CENTRO, SAO PAULO/ SP"),
                                  u("AVENIDA PAULISTA, SAO PAULO/ SP"), u("Csosn/Cst"), u("2102")}),
              QString())
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(u(", 0,")));
    EXPECT_FALSE(texto.contains(u("LOJA DE INFORMATICA TESTE LTDA")));
}

// The emission-type label, the customer's CPF as issuing stores it
// (formatted), and a note without a customer: its three lines keep their
// captions and separators.
TEST(DANFeRLSimplificado, TipoDeEmissaoDaNotaCPFFormatadoESemCliente)
{
    const struct
    {
        TdfeTipoEmissao emissao;
        const char *rotulo;
    } casos[] = {
        // Only contingency and FS-DA change the label.
        {teNormal, "EMISSÃO NORMAL"},       {teFSDA, "CONTINGENCIA FS-DA"}, {teContingencia, "CONTINGENCIA FS-DA"},
        {teOffLine, "EMISSÃO NORMAL"}, {teDPEC, "EMISSÃO NORMAL"},     {teSVCAN, "EMISSÃO NORMAL"},
        {teSVCRS, "EMISSÃO NORMAL"},   {teSCAN, "EMISSÃO NORMAL"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.rotulo);
        Simplificado s;
        s.nota->Ide.tpEmis = c.emissao;
        // Already formatted, so it must come out unchanged, without a second round of punctuation.
        s.nota->Dest.CNPJCPF = u("529.982.247-25");
        s.nota->Dest.IE = u("ISENTO");
        const QString pdf = s.pdf();
        if (c.emissao == teOffLine)
            guardarTela(pdf, u("danfe_simplificado_offline.pdf"));
        const QString texto = textoPDF(pdf);
        EXPECT_TRUE(texto.contains(u(c.rotulo))) << texto.toStdString();
        // Checked both ways: the word must be there for the two contingency types and must be
        // missing for all the others.
        EXPECT_EQ(texto.contains(u("CONTINGENCIA")), c.emissao == teFSDA || c.emissao == teContingencia);
        EXPECT_TRUE(texto.contains(u("CPF/CNPJ: 529.982.247-25 IE: ISENTO"))) << texto.toStdString();
    }

    Simplificado s;
    // A default-constructed recipient empties name, address, document and IE in one go.
    s.nota->Dest = TDest();
    const QString pdf = s.pdf();
    guardarTela(pdf, u("danfe_simplificado_sem_cliente.pdf"));
    const QString texto = textoPDF(pdf);
    // Cuts off everything above the recipient, so the separators in the issuer's own address
    // cannot satisfy the check.
    const QString destinatario = texto.mid(texto.indexOf(u("DESTINATÁRIO")));
    EXPECT_TRUE(destinatario.contains(u(", , /"))) << texto.toStdString();
    // simplified() squeezes the runs of spaces that -layout puts between the two captions.
    EXPECT_TRUE(destinatario.simplified().contains(u("CPF/CNPJ: IE:"))) << texto.toStdString();
}

// In version 4.00 the band needs an invoice number and ExibeCampoFatura. In 3.10 the payment forms
// ipg0 and ipg1 are enough to print it without a number, while ipg2 is not.
TEST(DANFeRLSimplificado, BandaDaFaturaPelaVersaoEPelaFormaDePagamento)
{
    struct Caso
    {
        double versao;
        TdfeIndPag indPag;
        const char *nFat;
        bool exibe;
        const char *pagamento; // nullptr: no invoice band
    };
    const Caso casos[] = {
        {4.00, ipg0, "", true, nullptr},
        {4.00, ipg0, "FAT-9", true, "Fatura"},
        {4.00, ipg0, "FAT-9", false, nullptr},
        {3.10, ipg0, "", true, "PAGAMENTO A VISTA"},
        {3.10, ipg1, "FAT-9", true, "PAGAMENTO A PRAZO"},
        {3.10, ipg2, "", true, nullptr},
        {3.10, ipg2, "FAT-9", true, "OUTROS"},
    };
    for (const Caso &c : casos) {
        Simplificado s;
        s.nota->InfNFe.versao = c.versao;
        s.nota->Ide.indPag = c.indPag;
        s.danfe.ExibeCampoFatura = c.exibe;
        TFat &fat = s.nota->Cobr.Fat;
        fat.nFat = u(c.nFat);
        // The amounts agree with each other, 1234.50 - 34.50 = 1200.00, and are set in every case,
        // so when they are not printed it is the missing number that keeps them out.
        fat.vOrig = rtl::Currency(1234.5);
        fat.vDesc = rtl::Currency(34.5);
        fat.vLiq = rtl::Currency(1200);
        const QString texto = textoPDF(s.pdf());
        const QString rotulo = QStringLiteral("%1 %2 '%3'").arg(c.versao).arg(int(c.indPag)).arg(u(c.nFat));
        if (!c.pagamento) {
            EXPECT_FALSE(texto.contains(u("FATURA"))) << rotulo.toStdString();
            EXPECT_FALSE(texto.contains(u("PAGAMENTO"))) << rotulo.toStdString();
            continue;
        }
        // Tests for a non-empty number by its first character; the pointer itself is never null in
        // the table.
        if (*c.nFat)
            EXPECT_EQ(foraDeOrdem(texto, {u("FATURA"), u("PAGAMENTO"), u("NÚMERO"), u("Valor"), u("Desconto"),
                                          u("Valor Liquido"), u(c.pagamento), u("FAT-9"), u("1.234,50"),
                                          u("34,50"), u("1.200,00"), u("Informações Adicionais:")}),
                      QString())
                << rotulo.toStdString() << texto.toStdString();
        else {
            // Without an invoice number only the payment is told.
            EXPECT_EQ(foraDeOrdem(
                          texto, {u("FATURA"), u("PAGAMENTO"), u(c.pagamento), u("Informações Adicionais:")}),
                      QString())
                << rotulo.toStdString();
            // The search is case-sensitive, so the "Número:" of the note's own heading does not
            // count as this column title.
            EXPECT_FALSE(texto.contains(u("NÚMERO"))) << rotulo.toStdString();
            EXPECT_FALSE(texto.contains(u("Valor Liquido"))) << rotulo.toStdString();
            EXPECT_FALSE(texto.contains(u("1.234,50"))) << rotulo.toStdString();
        }
    }
}

TEST(DANFeRLSimplificado, LogoDoEmitenteAcimaDosSeusDados)
{
    // A picture with the proportions of the expanded box, so it fills it.
    auto pasta = testutil::tempDir();
    const QString arquivoLogo = pasta->path() + u("/logo.png");
    QImage img(284, 108, QImage::Format_RGB32);
    img.fill(QColor(20, 80, 160));
    ASSERT_TRUE(img.save(arquivoLogo));

    struct Caso
    {
        bool logo, expande;
        double altura, topoDoTexto; // band height, first line of the issuer below the band's top
        // Units are those of the report, 96 to the inch. An empty rectangle also says that no
        // image may be drawn.
        QRectF caixa;               // the logo as drawn, from the band's top-left (empty: none)
    };
    // The text starts 3 units below the logo box: 3 + 60 + 3 = 66 for the ordinary one and 13 +
    // 108 + 3 = 124 for the expanded one. Fitted to a height of 60, the picture is 60 x 284 / 108
    // = 157.8 wide and is centred in the 200, so its left edge is at 66.5 + 21.1 = 87.6.
    const Caso casos[] = {
        {false, false, 80, 3, QRectF()},
        {false, true, 80, 13, QRectF()},
        // The ordinary box (200 x 60, centred) keeps the picture's proportions.
        {true, false, 96, 66, QRectF(66.5 + (200 - 60.0 * 284 / 108) / 2, 3, 60.0 * 284 / 108, 60)},
        {true, true, 188, 124, QRectF(2, 13, 284, 108)},
    };
    for (const Caso &c : casos) {
        Simplificado s;
        s.danfe.Logo = c.logo ? arquivoLogo : QString();
        s.danfe.ExpandeLogoMarca = c.expande;
        auto f = s.form();
        const vxreport::PreparedReport p = f->RLNFe.Relatorio.prepare();
        const vxreport::Page &pg = p.pages[0];
        // The issuer band and the next one each start with a line across the roll.
        QList<double> linhas;
        // These point into the prepared page, so p has to stay alive for as long as they are used.
        const vxreport::Primitive *imagem = nullptr;
        const vxreport::Primitive *nome = nullptr;
        for (const vxreport::Primitive &pr : pg.items) {
            // A separator has no height and is more than 300 units wide, nearly the whole roll,
            // which keeps shorter rules and vertical lines out of the list.
            if (pr.kind == vxreport::Primitive::Line && pr.rect.top() == pr.rect.bottom() &&
                pr.rect.width() > 300)
                linhas << pr.rect.top();
            if (pr.kind == vxreport::Primitive::Image)
                imagem = &pr;
            if (pr.kind == vxreport::Primitive::Text && pr.text == u("LOJA DE INFORMATICA TESTE LTDA"))
                nome = &pr;
        }
        const QString rotulo = QStringLiteral("logo %1 expande %2").arg(c.logo).arg(c.expande);
        ASSERT_GE(linhas.size(), 2) << rotulo.toStdString();
        ASSERT_TRUE(nome) << rotulo.toStdString();
        // The issuer band runs from its own line to the line of the next band, so the distance
        // between the first two is its height.
        EXPECT_NEAR(linhas[1] - linhas[0], c.altura, 0.01) << rotulo.toStdString();
        EXPECT_NEAR(nome->rect.top() - linhas[0], c.topoDoTexto, 0.01) << rotulo.toStdString();
        ASSERT_EQ(imagem != nullptr, !c.caixa.isEmpty()) << rotulo.toStdString();
        if (imagem) {
            // Items are placed in page coordinates, so the left margin and the top of the band are
            // taken off before comparing with the box.
            const QPointF origem(p.setup.marginLeft(), linhas[0]);
            EXPECT_NEAR(imagem->rect.left() - origem.x(), c.caixa.left(), 0.5) << rotulo.toStdString();
            EXPECT_NEAR(imagem->rect.top() - origem.y(), c.caixa.top(), 0.5) << rotulo.toStdString();
            EXPECT_NEAR(imagem->rect.width(), c.caixa.width(), 0.5) << rotulo.toStdString();
            EXPECT_NEAR(imagem->rect.height(), c.caixa.height(), 0.5) << rotulo.toStdString();
        }
        if (c.logo && c.expande) {
            // The checks above only laid the form out in memory, so the PDF to be kept has to be
            // printed here.
            s.danfe.ImprimirDANFEPDF(s.nota);
            guardarTela(s.danfe.ArquivoPDF(), u("danfe_simplificado_logo.pdf"));
        }
    }
}
