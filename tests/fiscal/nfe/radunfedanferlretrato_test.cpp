// The A4 portrait DANFE: the boxes of a note read back from the PDF with
// pdftotext, the key bar codes with pdftoppm and zbarimg, the items over
// several pages, the split of the additional data, and the layout rules seen
// on the prepared form.
#include "nfew_suporte.h"
#include "platform/report/output.h"
#include "radunfe.h"
#include "radunfedanferlclass.h"
#include "radunfedanferlretrato.h"
#include "radunfenotasfiscais.h"
#include "testutil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>


namespace {

// All three tools are asked for together, so a test that goes on can use any of the helpers below.
bool ferramentasPdf()
{
    return testutil::haveTools({"pdftotext", "pdftoppm", "zbarimg"});
}

// The text of a PDF (or of one of its pages) with the layout kept.
QString texto(const QString &pdf, int pagina = 0)
{
    // Page 0 reads the whole document; otherwise pages count from 1, unlike in
    // FormPreparado::textos, which counts from 0.
    QStringList args{u("-layout")};
    if (pagina > 0)
        args << u("-f") << QString::number(pagina) << u("-l") << QString::number(pagina);
    return testutil::runOutput(u("pdftotext"), args << pdf << u("-"));
}

// pdftotext ends each page with a form feed, so their number is the number of pages.
int paginas(const QString &pdf)
{
    return int(texto(pdf).count(QLatin1Char('\f')));
}

// The bar codes zbarimg reads on a page rendered at 192 dpi (from the pixel
// row `desde` down, when given: zbarimg reports a code repeated on a page once).
QStringList barras(const QString &pdf, const QString &pasta, int pagina = 1, int desde = 0)
{
    // Each call writes the same pg.png and leaves it in the folder. Tests copy it afterwards as a
    // picture of the page, so the last call before the copy decides what it shows.
    const QString base = pasta + u("/pg");
    QStringList args{u("-r"), u("192"), u("-f"), QString::number(pagina), u("-l"), QString::number(pagina)};
    // Crops from the row downwards. An A4 page at 192 dpi has about 1587 x 2245 pixels, so 4000 in
    // both directions reaches past its edges and takes all that is left.
    if (desde > 0)
        args << u("-y") << QString::number(desde) << u("-H") << u("4000") << u("-W") << u("4000");
    testutil::runOutput(u("pdftoppm"), args << u("-png") << u("-singlefile") << pdf << base);
    // Run without --raw, so each line carries the kind of code in front, as in CODE-128:3524...
    QStringList lidos =
        testutil::runOutput(u("zbarimg"), {u("-q"), base + u(".png")}).split(u("\n"), Qt::SkipEmptyParts);
    // The order in which zbarimg reports codes is not that of the layout; sorted lists can be
    // compared, provided the caller sorts the expected one too.
    lidos.sort();
    return lidos;
}

// Creates the folder on demand, so callers can write into it at once.
QString pastaTelas()
{
    const QString pasta = QCoreApplication::applicationDirPath() + u("/../screens");
    QDir().mkpath(pasta);
    return QDir(pasta).absolutePath();
}

void guardar(const QString &pdf, const QString &nome)
{
    const QString destino = pastaTelas() + u("/") + nome;
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(destino);
    QFile::copy(pdf, destino);
}

// Serves both as the content of the bar code and as the start of the PDF's file name.
const char *const kRetratoChave = "35240311222333000181550010000012341102030408";

// The printer with the portrait layout, writing into a temporary folder.
struct Retrato
{
    // Declared before the printer and so destroyed after it; the PDFs last as long as the fixture.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuNFe nfe;
    TRADuNFeDANFeRL danfe;
    Retrato()
    {
        // The printer finds its layouts by registration, so the portrait form has to be registered
        // before anything is printed.
        TfrlDANFeRLRetrato::Registrar();
        danfe.setRADuNFe(&nfe);
        danfe.SetPathPDF(pasta->path());
        // Fixes the printing time, which is part of the texts compared.
        danfe.Relogio = [] { return QDateTime(QDate(2026, 12, 14), QTime(15, 42, 7)); };
        danfe.MostraPreview = false;
    }
    // The registration belongs to the class and not to one printer, so it outlives the fixture
    // unless undone; the null takes the portrait layout out again.
    ~Retrato() { TRADuNFeDANFeRL::RegistrarLayout(TLayoutDANFeRL::Retrato, nullptr); }

    // The authorised note of the fixtures, with transport, billing,
    // payments and additional data added.
    TNFe &notaAutorizada()
    {
        // Loads the note from the XML first; what follows adds to it or replaces parts of it. Call
        // it once per fixture: a second call would go on adding volumes and duplicates.
        EXPECT_TRUE(nfe.NotasFiscais().LoadFromFile(
            testutil::sourcePath(u("tests/fiscal/nfe/testdata/nfeproc400_com_msg.xml"))));
        TNFe &n = nfe.NotasFiscais()[0].NFe();
        n.Transp.modFrete = mfContaDestinatario;
        n.Transp.Transporta.xNome = u("TRANSPORTES RÁPIDOS LTDA");
        n.Transp.Transporta.CNPJCPF = u("11444777000161");
        n.Transp.Transporta.xEnder = u("RODOVIA DOS BANDEIRANTES KM 20");
        n.Transp.Transporta.xMun = u("JUNDIAI");
        n.Transp.Transporta.UF = u("SP");
        n.Transp.Transporta.IE = u("407123456119");
        n.Transp.veicTransp.placa = u("ABC1D23");
        n.Transp.veicTransp.UF = u("SP");
        n.Transp.veicTransp.RNTC = u("12345678");
        TVolCollectionItem *v = n.Transp.Vol.New();
        v->qVol = 3;
        v->esp = u("CAIXA");
        v->marca = u("TERVALO");
        v->nVol = u("1/3");
        v->pesoB = rtl::Currency(12.5);
        v->pesoL = rtl::Currency(11.25);
        n.Cobr.Fat.nFat = u("FAT-77");
        n.Cobr.Fat.vOrig = rtl::Currency(50.25);
        n.Cobr.Fat.vLiq = rtl::Currency(50.25);
        // Three duplicates due on the 15th of April, May and June, 3 x 16.75 = 50.25, the value of
        // the invoice.
        for (int i = 1; i <= 3; ++i) {
            TDupCollectionItem *d = n.Cobr.Dup.New();
            d->nDup = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            d->dVenc = QDateTime(QDate(2024, 3 + i, 15), QTime(0, 0));
            d->vDup = rtl::Currency(16.75);
        }
        // Replaces the payments of the XML by two that add up to the same 50.25: 20.00 in cash and
        // 30.25 by credit card.
        n.pag.Clear();
        TpagCollectionItem *p = n.pag.New();
        p->tPag = tpag01;
        p->vPag = rtl::Currency(20);
        p = n.pag.New();
        p->tPag = tpag03;
        p->vPag = rtl::Currency(30.25);
        n.InfAdic.infCpl = u("PEDIDO 4455;ENTREGAR NO PORTÃO 2");
        n.Total.ICMSTot.vTotTrib = rtl::Currency(7.5);
        n.Entrega.xNome = u("DEPÓSITO NORTE");
        n.Entrega.CNPJCPF = u("12345678909");
        n.Entrega.xLgr = u("RUA DO PORTO");
        // A number of 0 counts as no number: the address is expected as RUA DO PORTO - GALPÃO 3.
        n.Entrega.nro = u("0");
        n.Entrega.xCpl = u("GALPÃO 3");
        n.Entrega.xMun = u("SANTOS");
        n.Entrega.UF = u("SP");
        // Asks for the payments in a box of their own; the texts PAGAMENTO and Dinheiro come from
        // there.
        danfe.ExibeCampoDePagamento = eipQuadro;
        danfe.Usuario = u("MARIA");
        danfe.Sistema = u("TERVALO NX");
        return n;
    }

    // The path the printer gives a note when no document name is set: the folder, the key and
    // -nfe.pdf.
    QString pdf() { return pasta->path() + u("/") + QString::fromLatin1(kRetratoChave) + u("-nfe.pdf"); }
};

// A note made by code with `itens` items coded "PRD0001" onwards.
TNFe &notaComItens(TRADuNFe &nfe, int itens, const QString &chave = QString::fromLatin1(kRetratoChave))
{
    // The note is added to the list and returned by reference, so tests can go on changing it. It
    // stays in the list, and a print without an argument includes it.
    TNFe &n = nfe.NotasFiscais().Add().NFe();
    // The Id carries the prefix NFe before the key; the document title and the file name are
    // expected without it.
    n.InfNFe.Id = u("NFe") + chave;
    n.InfNFe.versao = 4.0;
    n.Ide.nNF = 1234;
    n.Ide.serie = 1;
    n.Ide.natOp = u("VENDA");
    n.Ide.tpNF = tnSaida;
    n.Ide.dEmi = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
    n.Emit.xNome = u("INFORMÁTICA CENTRAL LTDA");
    n.Emit.CNPJCPF = u("11222333000181");
    n.Emit.IE = u("110042490114");
    n.Emit.IM = u("99887");
    n.Emit.enderEmit.xLgr = u("RUA DAS FLORES");
    n.Emit.enderEmit.nro = u("120");
    n.Emit.enderEmit.xBairro = u("CENTRO");
    // Kept as a number and so without its leading zero; printed as 01310-100.
    n.Emit.enderEmit.CEP = 1310100;
    n.Emit.enderEmit.xMun = u("SAO PAULO");
    n.Emit.enderEmit.UF = u("SP");
    n.Dest.xNome = u("JOSÉ DA SILVA");
    n.Dest.CNPJCPF = u("12345678909");
    n.Dest.enderDest.xLgr = u("AVENIDA BRASIL");
    n.Dest.enderDest.nro = u("1500");
    n.Dest.enderDest.xMun = u("SAO PAULO");
    n.Dest.enderDest.UF = u("SP");
    // Status 100 with a protocol makes the note an authorised one, so no warning about its state
    // mixes with what a test looks for.
    n.ProcNFe.cStat = 100;
    n.ProcNFe.nProt = u("135260000012345");
    n.ProcNFe.dhRecbto = QDateTime(QDate(2026, 12, 14), QTime(9, 1, 2));
    for (int i = 1; i <= itens; ++i) {
        TDetCollectionItem *d = n.Det.New();
        d->Prod.nItem = i;
        // Four digits with leading zeros: all codes are equally long, and none is found inside
        // another.
        d->Prod.cProd = QStringLiteral("PRD%1").arg(i, 4, 10, QLatin1Char('0'));
        d->Prod.cEAN = u("SEM GTIN");
        d->Prod.xProd = u("PRODUTO DE INFORMÁTICA NÚMERO ") + QString::number(i);
        d->Prod.NCM = u("84716053");
        d->Prod.CFOP = u("5102");
        d->Prod.uCom = u("UN");
        d->Prod.uTrib = u("UN");
        d->Prod.qCom = rtl::Currency(2);
        d->Prod.qTrib = rtl::Currency(2);
        d->Prod.vUnCom = 10.5;
        d->Prod.vUnTrib = 10.5;
        // Consistent with the rest of the item: 2 x 10.50 = 21.00, and 18 percent of it is 3.78.
        d->Prod.vProd = rtl::Currency(21);
        d->Imposto.ICMS.vBC = rtl::Currency(21);
        d->Imposto.ICMS.pICMS = rtl::Currency(18);
        d->Imposto.ICMS.vICMS = rtl::Currency(3.78);
    }
    // 21 for each item, so 120 items make 2520.
    n.Total.ICMSTot.vProd = rtl::Currency(21.0 * itens);
    n.Total.ICMSTot.vNF = n.Total.ICMSTot.vProd;
    return n;
}

// A form prepared by hand, for looking at its controls after the preparation.
struct FormPreparado
{
    // Kept as a member beside its pages, so that both the controls and the printed result can be
    // inspected after the preparation.
    TfrlDANFeRLRetrato form;
    vxreport::PreparedReport paginas;
    // Takes the addresses of printer and note, which must therefore outlive this object. Later
    // changes to them do not alter the finished pages; a test that changes a setting prepares
    // another form.
    FormPreparado(TRADuNFeDANFeRL &d, TNFe &n, int ajustePDF = 0)
    {
        form.NFeImpressa = &n;
        form.DANFeComponente = &d;
        form.AjusteLarguraPDF = ajustePDF;
        form.RLNFe.Relatorio.clock = [&d] { return d.Agora(); };
        paginas = form.RLNFe.Relatorio.prepare();
    }
    // An absent control gives a text of its own, so it cannot be mistaken for one with an empty
    // caption. For the controls of an item row, the caption is that of the last item printed.
    QString legenda(const char *nome) const
    {
        auto *l = form.Controle<vxreport::Label>(QString::fromLatin1(nome));
        return l ? l->caption : u("<ausente>");
    }
    // The same for captions of several lines, which are Memo controls and keep their text in
    // `lines`.
    QString linhas(const char *nome) const
    {
        auto *m = form.Controle<vxreport::Memo>(QString::fromLatin1(nome));
        return m ? m->lines : u("<ausente>");
    }
    // Every text printed on a page.
    QString textos(int pagina) const
    {
        // Collects what was really printed on a page, in drawing order. A control that is hidden
        // or left on another page does not count, whatever its caption. The page index starts at
        // 0.
        QStringList t;
        for (const vxreport::Primitive &p : paginas.pages[size_t(pagina)].items)
            if (p.kind == vxreport::Primitive::Text)
                t << p.text;
        return t.join(u("\n"));
    }
};

} // namespace

// ---------------------------------------------------------------------------

TEST(DANFeRetrato, NotaAutorizadaComTodosOsQuadros)
{
    // Looks for texts from each box of the note, then for notices that do not belong on an
    // authorised one, and last for the bar code.
    if (!ferramentasPdf())
        GTEST_SKIP() << "poppler-utils ou zbar-tools ausentes";
    Retrato r;
    r.notaAutorizada();
    r.danfe.ImprimirDANFEPDF();
    // Stops if the printer chose another path, as all the later reads go through r.pdf().
    ASSERT_EQ(r.danfe.ArquivoPDF(), r.pdf());
    guardar(r.pdf(), u("danfe_retrato_autorizada.pdf"));
    const QString t = texto(r.pdf());
    // One text or more for each box, so a failure names the box that is gone. Values are looked
    // for as printed: grouped key, masked documents, decimal commas.
    for (const char *esperado :
         {"RECEBEMOS DE LOJA DE INFORMATICA TESTE LTDA OS PRODUTOS", "VALOR TOTAL: R$ ", "Nº 000.001.234",
          "SÉRIE 001", "DANFE", "1 - SAÍDA", "fl. 1/1",
          "3524 0311 2223 3300 0181 5500 1000 0012 3411 0203 0408", "PROTOCOLO DE AUTORIZAÇÃO DE USO",
          "135240000012345", "Consulta de autenticidade", "VENDA DE MERCADORIA", "11.222.333/0001-81",
          "110042490114", "RUA DAS FLORES, 100", "CEP:01001-000",
          // recipient
          "DESTINATÁRIO / REMETENTE", "CLIENTE EXEMPLO LTDA", "11.444.777/0001-61", "15/03/2024",
          "AVENIDA RIO BRANCO, 1", "20090-003", "RIO DE JANEIRO",
          // invoice, duplicates, payments
          "DADOS DA FATURA", "FAT-77", "DUPLICATAS", "15/05/2024", "16,75", "PAGAMENTO", "Dinheiro", "20,00",
          "Cartão de Crédito", "30,25",
          // taxes and transport
          "CÁLCULO DO IMPOSTO", "VALOR TOTAL DA NOTA", "50,25", "TRANSPORTES RÁPIDOS LTDA", "ABC1D23",
          "12345678", "RODOVIA DOS BANDEIRANTES KM 20", "JUNDIAI", "407123456119", "CAIXA", "TERVALO", "1/3",
          "12,500", "11,250",
          // items and additional data
          "DADOS DO PRODUTO / SERVIÇOS", "MOUSE OPTICO USB", "84716053", "5102", "DADOS ADICIONAIS",
          "PEDIDO 4455", "ENTREGAR NO PORTÃO 2", "VALOR APROX. DOS TRIBUTOS", "7,50",
          // delivery
          "INFORMAÇÕES DO LOCAL DE ENTREGA", "DEPÓSITO NORTE", "123.456.789-09", "RUA DO PORTO - GALPÃO 3",
          "SANTOS", "RESERVADO AO FISCO", "Uso & abuso < 1",
          "DATA / HORA DA IMPRESSÃO: 14/12/2026 15:42:07 - MARIA", "TERVALO NX"})
        EXPECT_TRUE(t.contains(u(esperado))) << esperado;
    for (const char *ausente :
         {"NÃO PROTOCOLADA", "HOMOLOGAÇÃO", "CONTINUAÇÃO", "CÁLCULO DO ISSQN", "CANCELADA"})
        EXPECT_FALSE(t.contains(u(ausente))) << ausente;
    // The whole list is compared, so an extra code, such as a contingency key, fails as well as an
    // unread one.
    EXPECT_EQ(barras(r.pdf(), r.pasta->path()),
              QStringList{u("CODE-128:") + QString::fromLatin1(kRetratoChave)});
    // The picture is the one barras() has just left behind, so this copy must follow that call.
    QFile::copy(r.pasta->path() + u("/pg.png"), pastaTelas() + u("/danfe_retrato_autorizada.png"));
}

// Each case changes the authorised note or the printer and lists the texts that must appear, those
// that must not, and the bar codes expected.
TEST(DANFeRetrato, SituacaoEEmissaoNoCabecalho)
{
    if (!ferramentasPdf())
        GTEST_SKIP() << "poppler-utils ou zbar-tools ausentes";
    struct Caso
    {
        const char *nome;
        // Applied after the note is filled and before printing; it gets the printer too, because
        // some states are set there and not in the note.
        std::function<void(TNFe &, TRADuNFeDANFeRL &)> ajuste;
        std::vector<const char *> esperados, ausentes;
        bool contingencia; // the contingency key's bar code too
        bool chaveNoCanhoto;
    };
    const std::vector<Caso> casos = {
        {"sem protocolo",
         [](TNFe &n, TRADuNFeDANFeRL &) {
             // Without status and protocol two notices are due, one that the note was not sent and
             // one in place of the protocol.
             n.ProcNFe.cStat = 0;
             n.ProcNFe.nProt.clear();
         },
         {"NF-E NÃO ENVIADA PARA SEFAZ", "NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"},
         {"PROTOCOLO DE AUTORIZAÇÃO", "Consulta de autenticidade"},
         false,
         false},
        {"cancelada 101",
         [](TNFe &n, TRADuNFeDANFeRL &) { n.ProcNFe.cStat = 101; },
         {"NF-e CANCELADA"},
         {"DENEGADA"},
         false,
         false},
        {"pela entrada de canceladas",
         [](TNFe &, TRADuNFeDANFeRL &d) { d.Cancelada = true; },
         {"NF-e CANCELADA", "135240000012345"},
         {},
         false,
         false},
        {"denegada 110",
         [](TNFe &n, TRADuNFeDANFeRL &) { n.ProcNFe.cStat = 110; },
         {"NF-e DENEGADA"},
         {"CANCELADA"},
         false,
         false},
        {"FS-DA",
         [](TNFe &n, TRADuNFeDANFeRL &) {
             // Contingency on security paper: the time of entry and the reason are printed, and a
             // second bar code holds the contingency key in place of the notice about checking the
             // note.
             n.Ide.tpEmis = teFSDA;
             n.Ide.dhCont = QDateTime(QDate(2024, 3, 15), QTime(9, 0));
             n.Ide.xJust = u("SEFAZ FORA DO AR POR MANUTENCAO");
         },
         {"DADOS DA NF-E", "DANFE em Contingência - Impresso em decorrência de problemas técnicos",
          "Data / Hora da entrada em contingência: 15/03/2024 09:00:00 Motivo contingência: SEFAZ FORA DO "
          "AR"},
         {"Consulta de autenticidade"},
         true,
         false},
        {"DPEC",
         [](TNFe &n, TRADuNFeDANFeRL &d) {
             // The note's own protocol is emptied, so the number printed can only be the one given
             // to the printer.
             n.Ide.tpEmis = teDPEC;
             n.ProcNFe.nProt.clear();
             d.Protocolo = u("335240000000077");
         },
         {"NÚMERO DE REGISTRO DO EPEC", "335240000000077",
          "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil",
          "Consulta de autenticidade"},
         {"ou no site da Sefaz"},
         false,
         false},
        {"homologação, canhoto em barra no rodapé",
         [](TNFe &n, TRADuNFeDANFeRL &d) {
             // Also moves the stub to the foot as a bar, which prints the key's code a second time
             // on the page.
             n.Ide.tpAmb = taHomologacao;
             d.PosCanhotoLayout = prlBarra;
             d.PosCanhoto = prRodape;
         },
         {"AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL", "RECEBEMOS DE LOJA DE INFORMATICA"},
         {},
         false,
         true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new fixture for each case, so a setting such as Cancelada does not carry over.
        Retrato r;
        TNFe &n = r.notaAutorizada();
        c.ajuste(n, r.danfe);
        r.danfe.ImprimirDANFEPDF();
        const QString t = texto(r.pdf());
        for (const char *e : c.esperados)
            EXPECT_TRUE(t.contains(u(e))) << e;
        for (const char *a : c.ausentes)
            EXPECT_FALSE(t.contains(u(a))) << a;
        QStringList esperadas{u("CODE-128:") + QString::fromLatin1(kRetratoChave)};
        // The code at the foot would be hidden by the one in the header, as zbarimg reports equal
        // codes once. Only the strip below row 1950 of about 2245 is read here, where the header's
        // code cannot be seen.
        if (c.chaveNoCanhoto) {
            // The stub at the foot of the page repeats the key's code.
            EXPECT_EQ(barras(r.pdf(), r.pasta->path(), 1, 1950), esperadas);
        }
        // The expected key is worked out from the note after the case has changed it.
        if (c.contingencia)
            esperadas << u("CODE-128:") + TRADuNFe::GerarChaveContingencia(n);
        esperadas.sort();
        // Reads the whole page, after the strip, so that pg.png holds the full page for the copies
        // below. The repeated code still counts once.
        EXPECT_EQ(barras(r.pdf(), r.pasta->path()), esperadas);
        if (QLatin1String(c.nome) == QLatin1String("cancelada 101"))
            guardar(r.pdf(), u("danfe_retrato_cancelada.pdf"));
        if (c.contingencia || c.chaveNoCanhoto) {
            const QString nome = c.contingencia ? u("danfe_retrato_fsda") : u("danfe_retrato_canhoto_barra");
            guardar(r.pdf(), nome + u(".pdf"));
            // The copy would fail on an existing file and leave the old picture in place.
            QFile::remove(pastaTelas() + u("/") + nome + u(".png"));
            QFile::copy(r.pasta->path() + u("/pg.png"), pastaTelas() + u("/") + nome + u(".png"));
        }
    }
}

// Checks that a long note keeps its boxes on the first page and all its items exactly once, and
// then that page numbers belong to the note and not to the print job.
TEST(DANFeRetrato, CentoEVinteItensEmFolhasDeContinuacao)
{
    if (!ferramentasPdf())
        GTEST_SKIP() << "poppler-utils ausente";
    Retrato r;
    notaComItens(r.nfe, 120);
    r.danfe.ExibeDadosISSQN = true;
    r.danfe.ImprimirDANFEPDF();
    guardar(r.pdf(), u("danfe_retrato_120itens.pdf"));
    const int m = paginas(r.pdf());
    // Three pages at least, so that there is more than one continuation page to check.
    ASSERT_GE(m, 3);
    QString todas;
    for (int p = 1; p <= m; ++p) {
        SCOPED_TRACE(p);
        const QString t = texto(r.pdf(), p);
        todas += t;
        EXPECT_TRUE(t.contains(QStringLiteral("fl. %1/%2").arg(p).arg(m)));
        // Comparing the search result with the condition checks both directions: the title must be
        // on the later pages and must be missing from the first.
        EXPECT_EQ(t.contains(u("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS")), p > 1);
        EXPECT_EQ(t.contains(u("CÁLCULO DO ISSQN")), p == 1);
        EXPECT_EQ(t.contains(u("DADOS ADICIONAIS")), p == 1);
        EXPECT_EQ(t.contains(u("DESTINATÁRIO / REMETENTE")), p == 1);
        EXPECT_EQ(t.contains(u("RECEBEMOS DE")), p == 1);
        EXPECT_TRUE(t.contains(u("Nº 000.001.234")));
    }
    for (int i = 1; i <= 120; ++i) {
        const QString codigo = QStringLiteral("PRD%1").arg(i, 4, 10, QLatin1Char('0'));
        // Counted over all the pages together: 0 would be an item lost at a page break, 2 one that
        // was printed on both sides of it.
        EXPECT_EQ(todas.count(codigo), 1) << codigo.toStdString();
    }

    // Two notes in one job: the page numbers restart with the second.
    struct Captura
    {
        std::vector<vxreport::PreparedReport> jobs;
    } captura;
    // Takes the place of the preview window and keeps the job. The handler is set for the class
    // and refers to a local variable, so it must be removed before `captura` goes away.
    TRADuNFeDANFeRL::SetPreview(
        [&captura](const vxreport::PreparedReport &job, TDFeFiltroPDF &) { captura.jobs.push_back(job); });
    // Joins the note of 120 items already in the list; printing without an argument then takes
    // both.
    notaComItens(r.nfe, 2, u("35261211444777000161550010000056781000056785"));
    r.danfe.MostraPreview = true;
    r.danfe.ImprimirDANFE();
    TRADuNFeDANFeRL::SetPreview(nullptr);
    // One job for the two notes, and not one for each.
    ASSERT_EQ(captura.jobs.size(), 1u);
    const QString job = r.pasta->path() + u("/job.pdf");
    vxreport::savePdf(captura.jobs.front(), job);
    ASSERT_EQ(paginas(job), m + 1);
    // arg() replaces both marks by the same number: with m = 4, the last page of the first note
    // reads fl. 4/4, and the page after it starts again at fl. 1/1.
    EXPECT_TRUE(texto(job, m).contains(QStringLiteral("fl. %1/%1").arg(m)));
    EXPECT_TRUE(texto(job, m + 1).contains(u("fl. 1/1")));
}

// Works on prepared forms and so needs no tools. The same note passes through all the blocks, each
// of which sets the text it needs and turns off the options that would disturb the next.
TEST(DANFeRetrato, DadosAdicionaisCabemContinuamOuCrescem)
{
    Retrato r;
    TNFe &n = notaComItens(r.nfe, 3);
    QStringList partes;
    for (int i = 1; i <= 20; ++i)
        partes << QStringLiteral("Observação número %1 sobre a entrega e a garantia dos produtos").arg(i);
    // Twenty sentences, more than the box holds at its normal height; the last one, with number
    // 20, shows where the text ends.
    const QString longo = partes.join(u(" "));

    {
        SCOPED_TRACE("cabe");
        n.InfAdic.infCpl = u("Texto curto");
        FormPreparado f(r.danfe, n);
        EXPECT_FALSE(f.form.rlbContinuacaoInformacoesComplementares->visible);
        // The form takes its text from the printer, and a short one must arrive whole.
        EXPECT_EQ(f.form.TextoDadosAdicionais(), r.danfe.TextoInformacoesComplementares(n));
        EXPECT_EQ(f.paginas.pageCount(), 1);
    }
    {
        SCOPED_TRACE("continua em nova folha");
        n.InfAdic.infCpl = longo;
        FormPreparado f(r.danfe, n);
        const QString completo = r.danfe.TextoInformacoesComplementares(n);
        const QString primeira = f.form.TextoDadosAdicionais();
        const QString resto = f.form.TextoContinuacao();
        ASSERT_FALSE(primeira.isEmpty());
        ASSERT_FALSE(resto.isEmpty());
        // The text is cut at one character, which neither part keeps: "a b" would give "a" and
        // "b". Put back together with it, the parts must equal the full text, so nothing is lost
        // or repeated.
        EXPECT_EQ(primeira + completo.at(primeira.size()) + resto, completo);
        // The three items fit on one page; the second exists only for the rest of the text.
        ASSERT_EQ(f.paginas.pageCount(), 2);
        EXPECT_FALSE(f.textos(0).contains(u("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
        EXPECT_TRUE(f.textos(1).contains(u("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
        EXPECT_TRUE(f.textos(1).contains(u("número 20")));
        EXPECT_FALSE(f.textos(1).contains(u("DADOS ADICIONAIS")));
    }
    {
        SCOPED_TRACE("continua na primeira folha");
        // With this option the rest is printed on the first page when there is room, and no second
        // page is needed.
        r.danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = true;
        FormPreparado f(r.danfe, n);
        ASSERT_EQ(f.paginas.pageCount(), 1);
        EXPECT_TRUE(f.textos(0).contains(u("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
        r.danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
    }
    {
        SCOPED_TRACE("texto sem espaços vai inteiro para a continuação");
        n.InfAdic.infCpl.clear();
        // With no space there is no place to cut, so the box stays empty and all 3000 characters
        // move to the continuation.
        n.InfAdic.infAdFisco = QString(3000, QLatin1Char('X'));
        FormPreparado f(r.danfe, n);
        EXPECT_TRUE(f.form.TextoDadosAdicionais().isEmpty());
        EXPECT_EQ(f.form.TextoContinuacao(), QString(3000, QLatin1Char('X')));
        n.InfAdic.infAdFisco.clear();
    }
    {
        SCOPED_TRACE("aviso de contingência logo após o texto complementar");
        n.InfAdic.infCpl = u("Entregar no balcão");
        // Contingency adds a notice to the text. It follows the last word directly, with no space
        // between, and ends in a line break.
        n.Ide.tpEmis = teFSDA;
        FormPreparado f(r.danfe, n);
        EXPECT_TRUE(f.form.TextoDadosAdicionais().endsWith(
            u("Entregar no balcãoDANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\n")))
            << f.form.TextoDadosAdicionais().toStdString();
        vxreport::savePdf(f.paginas, pastaTelas() + u("/danfe_retrato_contingencia_dados_adicionais.pdf"));
        // Back to normal emission, or the notice would be part of the text in the next block too.
        n.Ide.tpEmis = teNormal;
    }
    {
        SCOPED_TRACE("quadro cresce");
        n.InfAdic.infCpl = longo;
        // Lets the box grow instead of splitting the text: no continuation, the full text in the
        // box, and a height above 150.
        r.danfe.ExpandirDadosAdicionaisAuto = true;
        FormPreparado f(r.danfe, n);
        EXPECT_FALSE(f.form.rlbContinuacaoInformacoesComplementares->visible);
        EXPECT_EQ(f.form.TextoDadosAdicionais(), r.danfe.TextoInformacoesComplementares(n));
        EXPECT_GT(f.form.rlbDadosAdicionais->height, 150);
        EXPECT_TRUE(f.textos(0).contains(u("número 20")));
    }
}

// The blocks share one note and one printer, so each starts from what the earlier ones left. When
// a block is added or moved, what it changes has to be put back.
TEST(DANFeRetrato, RegrasDoLayout)
{
    Retrato r;
    TNFe &n = notaComItens(r.nfe, 2);

    {
        SCOPED_TRACE("número 0 e complemento vazio");
        // A number of 0 is dropped with its comma, while the empty complement still leaves its
        // space, hence the two spaces before the dash. With 120 the comma and the number are back.
        n.Emit.enderEmit.nro = u("0");
        n.Dest.enderDest.nro = u("0");
        n.Dest.enderDest.xCpl = u("BLOCO B");
        FormPreparado f(r.danfe, n);
        EXPECT_TRUE(f.linhas("rlmEndereco")
                        .startsWith(u("RUA DAS FLORES  - CENTRO - CEP:01310-100 - SAO PAULO - SP")))
            << f.linhas("rlmEndereco").toStdString();
        EXPECT_EQ(f.legenda("rllDestEndereco"), u("AVENIDA BRASIL BLOCO B"));
        n.Emit.enderEmit.nro = u("120");
        // Only the first line of the memo, which holds the address.
        EXPECT_EQ(FormPreparado(r.danfe, n).linhas("rlmEndereco").section(u("\n"), 0, 0),
                  u("RUA DAS FLORES, 120  - CENTRO - CEP:01310-100 - SAO PAULO - SP"));
    }
    {
        SCOPED_TRACE("caixas do imposto com e sem os tributos aproximados");
        // Value labels stand 7 right of their box's divider.
        const char *const caixas[] = {"rllBaseICMS", "rllValorICMS", "rllBaseICMSST", "rllValorICMSST",
                                      "rllTotalTributos", "rllTotalProdutos"};
        // With approximate taxes there are six boxes, at 112 and then every 116. Without them
        // there are five of 144 each, as 4 x 144 = 576, and -1 marks the label that must be
        // hidden.
        const struct
        {
            double tributos;
            std::vector<double> divisores;
        } casos[] = {{7.5, {0, 112, 228, 344, 460, 576}}, {0, {0, 144, 288, 432, -1, 576}}};
        for (const auto &c : casos) {
            n.Total.ICMSTot.vTotTrib = rtl::Currency(c.tributos);
            FormPreparado f(r.danfe, n);
            for (size_t i = 0; i < 6; ++i) {
                auto *l = f.form.Controle<vxreport::Label>(QString::fromLatin1(caixas[i]));
                ASSERT_NE(l, nullptr) << caixas[i];
                if (c.divisores[i] < 0)
                    EXPECT_FALSE(l->visible) << caixas[i];
                else
                    EXPECT_EQ(l->left, c.divisores[i] + 7) << caixas[i] << " " << c.tributos;
            }
            if (c.tributos > 0)
                vxreport::savePdf(f.paginas, pastaTelas() + u("/danfe_retrato_imposto_com_tributos.pdf"));
        }
        n.Total.ICMSTot.vTotTrib = rtl::Currency();
    }
    {
        SCOPED_TRACE("61 duplicatas e 17 pagamentos");
        // One more than the layout prints in each box: 60 duplicates and 16 payments.
        for (int i = 1; i <= 61; ++i) {
            TDupCollectionItem *d = n.Cobr.Dup.New();
            d->nDup = QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0'));
            d->vDup = rtl::Currency(i);
        }
        for (int i = 1; i <= 17; ++i) {
            TpagCollectionItem *p = n.pag.New();
            p->tPag = tpag99;
            // The free description is what is printed for this kind of payment, and it tells the
            // entries apart.
            p->xPag = QStringLiteral("FORMA %1").arg(i);
            p->vPag = rtl::Currency(i);
        }
        r.danfe.ExibeCampoDePagamento = eipQuadro;
        FormPreparado f(r.danfe, n);
        EXPECT_EQ(f.legenda("rllFatNum60"), u("D060"));
        // The control names of the duplicates count from 1, so there is no 61; those of the
        // payments count from 0, so number 15 holds the 16th.
        EXPECT_EQ(f.legenda("rllFatNum61"), u("<ausente>"));
        EXPECT_FALSE(f.textos(0).contains(u("D061")));
        EXPECT_EQ(f.legenda("RLPagDescricao15"), u("FORMA 16"));
        EXPECT_FALSE(f.textos(0).contains(u("FORMA 17")));
        // 27 + 182 + 17 = 226 for the duplicates and 27 + 39 + 17 = 83 for the payments: the same
        // rule, with 14 and 3 steps of 13.
        EXPECT_EQ(f.form.rlbFatura->height, 27 + 13 * 14 + 17);
        EXPECT_EQ(f.form.rlbPagamentoReal->height, 27 + 13 * 3 + 17);
        n.Cobr.Dup.Clear();
        n.pag.Clear();
    }
    {
        SCOPED_TRACE("três volumes");
        FormPreparado um(r.danfe, n);
        // Measured before the note has any volume. The first volume uses a row that is there
        // already, so three volumes add only two.
        const double alturaUm = um.form.rlbTransp->height;
        for (int i = 1; i <= 3; ++i) {
            TVolCollectionItem *v = n.Transp.Vol.New();
            v->qVol = i;
            v->esp = QStringLiteral("ESPECIE%1").arg(i);
        }
        FormPreparado f(r.danfe, n);
        // The first volume uses the controls without a suffix; the second gets suffix 1 and the
        // third suffix 2.
        EXPECT_EQ(f.legenda("rllTransQTDE"), u("1"));
        EXPECT_EQ(f.legenda("rllTransQTDE1"), u("2"));
        EXPECT_EQ(f.legenda("rllTransEspecie2"), u("ESPECIE3"));
        EXPECT_EQ(f.legenda("rllTransQTDE3"), u("<ausente>"));
        auto *base = f.form.Controle<vxreport::Label>(u("rllTransEspecie"));
        auto *segundo = f.form.Controle<vxreport::Label>(u("rllTransEspecie2"));
        // Each further volume stands one label height below the one before, so the third is two
        // below the first.
        EXPECT_DOUBLE_EQ(segundo->top - base->top, 2 * base->height);
        // The first volume sits on the bottom line of the box's third row.
        EXPECT_DOUBLE_EQ(base->top + base->height, 11 + 3 * r.danfe.AltLinhaComun);
        vxreport::savePdf(f.paginas, pastaTelas() + u("/danfe_retrato_tres_volumes.pdf"));
        EXPECT_DOUBLE_EQ(f.form.rlbTransp->height - alturaUm, 2 * base->height);
        n.Transp.Vol.Clear();
    }
    {
        SCOPED_TRACE("valores alinhados à esquerda mais estreitos no PDF");
        // The same note without and with an adjustment of 10, as printed on paper and as saved to
        // a PDF.
        FormPreparado impresso(r.danfe, n, 0);
        FormPreparado pdf(r.danfe, n, 10);
        for (const char *nome : {"rllDestNome", "rllNatOperacao", "rllBaseICMS", "rllEmissao"}) {
            const auto *c = impresso.form.Controle(QString::fromLatin1(nome));
            // The expected difference comes from the control's own alignment: a left-aligned one
            // loses 10, any other keeps its width.
            const bool esquerda = static_cast<const vxreport::TextControl *>(c)->alignment == vxreport::Alignment::Left;
            EXPECT_EQ(c->width - pdf.form.Controle(QString::fromLatin1(nome))->width, esquerda ? 10 : 0) << nome;
        }
    }
    {
        SCOPED_TRACE("canhoto em barra, com e sem resumo");
        const bool resumoAntes = r.danfe.ExibeResumoCanhoto;
        r.danfe.PosCanhotoLayout = prlBarra;
        for (bool resumo : {false, true}) {
            r.danfe.ExibeResumoCanhoto = resumo;
            FormPreparado f(r.danfe, n);
            // The summary adds 20 to the height of the bar.
            EXPECT_EQ(f.form.rlbReciboHeaderBarra->height, resumo ? 85 : 65);
            // The stub's code must be as tall as the main one in both heights of the bar.
            EXPECT_EQ(f.form.Controle(u("RLBarraBarcode"))->height, f.form.Controle(u("rlbCodigoBarras"))->height);
        }
        // The blocks that follow expect the normal stub.
        r.danfe.PosCanhotoLayout = prlPadrao;
        r.danfe.ExibeResumoCanhoto = resumoAntes;
    }
    {
        SCOPED_TRACE("hora de saída");
        // In layout 2.00 the time comes from hSaiEnt, whose date part does not matter: 14:30 wins
        // over the 10:15 of dSaiEnt. In 4.00 both date and time come from dSaiEnt.
        n.InfNFe.versao = 2.0;
        n.Ide.hSaiEnt = QDateTime(QDate(1899, 12, 30), QTime(14, 30));
        n.Ide.dSaiEnt = QDateTime(QDate(2026, 12, 14), QTime(10, 15));
        EXPECT_EQ(FormPreparado(r.danfe, n).legenda("rllHoraSaida"), u("14:30:00"));
        n.InfNFe.versao = 4.0;
        FormPreparado f(r.danfe, n);
        EXPECT_EQ(f.legenda("rllHoraSaida"), u("10:15:00"));
        EXPECT_EQ(f.legenda("rllSaida"), u("14/12/2026"));
        // Midnight stands for a date given without a time, so the time stays blank instead of
        // reading 00:00:00.
        n.Ide.dSaiEnt = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
        EXPECT_EQ(FormPreparado(r.danfe, n).legenda("rllHoraSaida"), QString());
    }
    {
        SCOPED_TRACE("altura da linha do item e largura do código");
        struct Caso
        {
            int espaco, alturaLinha, largura;
            const char *legenda;
            double topo;
        };
        // A spacing of 7 gives rows of 12 and one of 15 gives rows of 15. The code column at 54
        // has the short caption; at 120 it has room for the full words, which then start lower.
        for (const Caso &c : {Caso{7, 12, 54, "CÓDIGO DO PROD. / SERV.", 13},
                              Caso{15, 15, 120, "CÓDIGO DO PRODUTO / SERVIÇO", 18}}) {
            r.danfe.EspacoEntreProdutos = c.espaco;
            r.danfe.LarguraCodProd = c.largura;
            FormPreparado f(r.danfe, n);
            EXPECT_EQ(f.form.rlbItens->height, c.alturaLinha);
            EXPECT_EQ(f.linhas("rlmCodProd"), u(c.legenda));
            EXPECT_EQ(f.form.Controle(u("rlmCodProd"))->top, c.topo);
            EXPECT_EQ(f.form.Controle(u("txtCodigo"))->width, c.largura);
        }
        r.danfe.EspacoEntreProdutos = 7;
        r.danfe.LarguraCodProd = 54;
    }
    {
        SCOPED_TRACE("coluna de desconto");
        // With idaiSempre the discount column is there even though the note has no discount. The
        // other columns are narrower for it and have shortened captions; the total ends at 455 +
        // 52 = 507.
        r.danfe.ImprimeDescAcrescItem = idaiSempre;
        FormPreparado com(r.danfe, n);
        EXPECT_TRUE(com.form.Controle(u("txtValorDesconto"))->visible);
        EXPECT_EQ(com.linhas("rllCabQuantidade"), u("QUANT."));
        EXPECT_EQ(com.legenda("rllCabValorUnitario2"), u("UNITÁRIO"));
        EXPECT_EQ(com.form.Controle(u("txtValorTotal"))->left, 455);
        EXPECT_EQ(com.form.Controle(u("txtValorTotal"))->width, 52);
        // With idaiComValor a note without a discount loses the column, and the others take its
        // space: the quantity is 62 wide, the captions are written in full and the total ends at
        // 556.
        r.danfe.ImprimeDescAcrescItem = idaiComValor;
        FormPreparado sem(r.danfe, n);
        EXPECT_FALSE(sem.form.Controle(u("txtValorDesconto"))->visible);
        EXPECT_FALSE(sem.form.Controle(u("rllCabDesconto"))->visible);
        EXPECT_EQ(sem.form.Controle(u("txtQuantidade"))->width, 62);
        EXPECT_EQ(sem.linhas("rllCabQuantidade"), u("QUANTIDADE"));
        EXPECT_EQ(sem.legenda("rllCabValorUnitario2"), u("VALOR UNITÁRIO"));
        EXPECT_EQ(sem.legenda("rllCabValorTotal2"), u("VALOR TOTAL"));
        EXPECT_EQ(sem.form.Controle(u("txtValorTotal"))->right(), 556);
        // The discount in the note's totals is enough to bring the column back; the items have
        // none here.
        n.Total.ICMSTot.vDesc = rtl::Currency(1);
        EXPECT_TRUE(FormPreparado(r.danfe, n).form.Controle(u("txtValorDesconto"))->visible);
        n.Total.ICMSTot.vDesc = rtl::Currency();
        r.danfe.ImprimeDescAcrescItem = idaiSempre;
    }
    {
        SCOPED_TRACE("unidades, informação do item e serviço");
        // The second and last item, so the captions read from the form after the preparation are
        // its own.
        TDetCollectionItem &item = *n.Det[1];
        r.danfe.ImprimeValor = iuComercialETributavel;
        r.danfe.ExibeInforAdicProduto = infSeparadamente;
        item.infAdProd = u(" LOTE 77;VALIDADE 12/2027 ");
        // A service code makes the item a service, which has no CST to print.
        item.Imposto.ISSQN.cListServ = u("14.01");
        FormPreparado f(r.danfe, n);
        // Commercial and taxable unit are the same, so quantity, unit and price are printed once
        // although both are asked for.
        EXPECT_EQ(f.legenda("txtUnidade"), u("UN"));
        EXPECT_EQ(f.legenda("txtQuantidade"), u("2,00"));
        EXPECT_EQ(f.legenda("txtValorUnitario"), u("10,50"));
        EXPECT_EQ(f.legenda("txtCST"), QString());
        // The semicolon becomes a line break, and the spaces at the two ends are gone.
        EXPECT_TRUE(f.textos(0).contains(u("LOTE 77\nVALIDADE 12/2027")));
        // Now the taxable unit differs, 1 box at 21 against 2 units at 10.50, and the second line
        // must appear.
        item.Prod.uTrib = u("CX");
        item.Prod.qTrib = rtl::Currency(1);
        item.Prod.vUnTrib = 21;
        r.danfe.AlternaCoresProdutos = true;
        r.danfe.Fonte().Nome = nfCourierNew;
        FormPreparado duas(r.danfe, n);
        vxreport::savePdf(duas.paginas, pastaTelas() + u("/danfe_retrato_itens_courier.pdf"));
        // Reset right after the preparation; `duas` keeps the pages and captions it was prepared
        // with.
        r.danfe.AlternaCoresProdutos = false;
        r.danfe.Fonte().Nome = nfTimesNewRoman;
        EXPECT_EQ(duas.legenda("txtUnidade"), u("UN\nCX"));
        // The line grows for the second line: the taxable unit stays above the frame's foot.
        double cx = 0, rodape = 0;
        // Goes through the page in drawing order: first the bottom of the text CX, then the first
        // horizontal line after it that is wider than 700 and lies lower, which is the foot of the
        // items' frame.
        for (const vxreport::Primitive &p : duas.paginas.pages[0].items) {
            if (p.kind == vxreport::Primitive::Text && p.text == u("CX"))
                cx = p.rect.bottom();
            if (p.kind == vxreport::Primitive::Line && p.rect.top() == p.rect.bottom() &&
                p.rect.width() > 700 && p.rect.top() > cx && cx > 0 && rodape == 0)
                rodape = p.rect.top();
        }
        EXPECT_GT(cx, 0);
        EXPECT_GT(rodape, cx);
        // The first item, a good, has its origin and CST.
        n.Det[1]->Imposto.ISSQN.cListServ.clear();
        // Without the service code the same item is goods again, and 000 is its origin followed by
        // the CST.
        EXPECT_EQ(FormPreparado(r.danfe, n).legenda("txtCST"), u("000"));
    }
}

// Covers the three ways out: one file for each note in sub-folders, a single file with a given
// name, and a stream.
TEST(DANFeRetrato, ArquivosPDFEStream)
{
    Retrato r;
    notaComItens(r.nfe, 1);
    notaComItens(r.nfe, 1, u("35261211444777000161550010000056781000056785"));
    // Sub-folders need both this printer setting and a criterion in the configuration, here the
    // CNPJ.
    r.danfe.UsaSeparadorPathPDF = true;
    r.nfe.Configuracoes().Arquivos().SepararPorCNPJ = true;
    r.danfe.ImprimirDANFEPDF();
    // After a print of several notes, ArquivoPDF holds one path a line, in the order of the notes.
    const QStringList arquivos = r.danfe.ArquivoPDF().split(u("\n"));
    ASSERT_EQ(arquivos.size(), 2);
    const QString pasta = r.danfe.PathPDF();
    // The folder lies below the one that was set but is not that folder itself, which shows that a
    // sub-folder was added.
    EXPECT_TRUE(pasta.startsWith(r.pasta->path() + u("/")));
    EXPECT_NE(pasta, r.pasta->path() + u("/")); // the printer's sub-folders
    EXPECT_EQ(arquivos[0], pasta + QString::fromLatin1(kRetratoChave) + u("-nfe.pdf"));
    EXPECT_EQ(arquivos[1], pasta + u("35261211444777000161550010000056781000056785-nfe.pdf"));
    for (const QString &a : arquivos)
        EXPECT_TRUE(QFile::exists(a)) << a.toStdString();

    // Without the separator the files go straight into the folder that was set, and the given name
    // replaces the key and its -nfe ending.
    r.danfe.UsaSeparadorPathPDF = false;
    r.danfe.SetNomeDocumento(u("minha_nota"));
    r.danfe.ImprimirDANFEPDF(&r.nfe.NotasFiscais()[0].NFe());
    EXPECT_EQ(r.danfe.ArquivoPDF(), r.pasta->path() + u("/minha_nota.pdf"));
    EXPECT_TRUE(QFile::exists(r.danfe.ArquivoPDF()));

    QBuffer buffer;
    r.danfe.ImprimirDANFEPDF(&buffer, &r.nfe.NotasFiscais()[1].NFe());
    // A PDF file starts with these four characters; no more of the content is checked for the
    // stream.
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
}

// Looks at the drawn elements of the pages, as neither the place of the watermark nor the row
// colours can be read from the text of a PDF.
TEST(DANFeRetrato, MarcaDaguaCoresAlternadasEFormularioContinuo)
{
    Retrato r;
    // Enough items for a second page, where the watermark has another position than on the first.
    TNFe &n = notaComItens(r.nfe, 120);
    QImage marca(100, 100, QImage::Format_RGB32);
    marca.fill(QColor(200, 220, 255));
    const QString arquivo = r.pasta->path() + u("/marca.png");
    ASSERT_TRUE(marca.save(arquivo));
    r.danfe.MarcadAgua = arquivo;
    r.danfe.AlternaCoresProdutos = true;
    FormPreparado f(r.danfe, n);
    // The title is the key without its NFe prefix.
    EXPECT_EQ(f.paginas.title, QString::fromLatin1(kRetratoChave));
    ASSERT_GE(f.paginas.pageCount(), 2);
    // The watermark goes first on every page: centred between the items'
    // header and the additional data on the first, at 300 on the others.
    const vxreport::Primitive &p1 = f.paginas.pages[0].items.front();
    const vxreport::Primitive &p2 = f.paginas.pages[1].items.front();
    // What is drawn first lies under all the rest, so the watermark must be the first element of
    // each page or it would cover the texts.
    ASSERT_EQ(p1.kind, vxreport::Primitive::Image);
    ASSERT_EQ(p2.kind, vxreport::Primitive::Image);
    EXPECT_DOUBLE_EQ(p2.rect.top(), 300);
    EXPECT_GT(p1.rect.top(), 300);
    // Every second item on its grey background.
    int fundos = 0, itens = 0;
    for (const vxreport::Primitive &p : f.paginas.pages[1].items) {
        // Only rectangles in the form's own item colour are counted, so other filled areas do not
        // disturb the result.
        if (p.kind == vxreport::Primitive::Rect && p.fill == f.form.CorFundoItem)
            ++fundos;
        // The codes start with PRD and the names with PRODUTO, so each item counts once.
        if (p.kind == vxreport::Primitive::Text && p.text.startsWith(u("PRD")))
            ++itens;
    }
    // With an odd number of rows the grey ones are half a row more or less: 7 items may have 3 or
    // 4.
    EXPECT_NEAR(fundos, itens / 2.0, 0.5);

    // Continuous forms: the preprinted parts stay off.
    r.danfe.FormularioContinuo = true;
    FormPreparado c(r.danfe, n);
    const QString t = c.textos(0);
    for (const char *a : {"RECEBEMOS DE", "DANFE", "IDENTIFICAÇAO DO EMITENTE", "CHAVE DE ACESSO"})
        EXPECT_FALSE(t.contains(u(a))) << a;
    // The digits of the key are still printed while its caption, part of the preprinted form, is
    // left out.
    EXPECT_TRUE(t.contains(u("3524 0311 2223")));
}
