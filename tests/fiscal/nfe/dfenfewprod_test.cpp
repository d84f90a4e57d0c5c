// The NF-e writer's items: a table of product cases as golden fragments with
// their alerts, the imposto frame's call order, and the municipality rule
// against the fake locality service.
#include "tests/fiscal/dfe/fakeibge.h"
#include "tests/fiscal/nfe/nfew_suporte.h"

#include "deririzo.h"
#include "platform/net/http.h"
#include "radudfeexception.h"
#include "radudfeutil.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace nfewteste;

// Marks where each call point of the tax writers runs.
class TNFeWMarcas : public TNFeW
{
  public:
    using TNFeW::TNFeW;

  protected:
    // Writes an empty element named after the tax writer, so the order of the calls can be read
    // straight from the generated text. The overrides below don't call the base writers, so no tax
    // group and no tax alert gets into the product cases.
    void marca(const char *tag) { Gerador.wTexto(u("<%1/>").arg(u(tag))); }
    void GerarDetImpostoICMS(TDetCollectionItem &) override { marca("ICMS"); }
    void GerarDetImpostoIPI(TDetCollectionItem &) override { marca("IPI"); }
    void GerarDetImpostoII(TDetCollectionItem &) override { marca("II"); }
    void GerarDetImpostoISSQN(TDetCollectionItem &) override { marca("ISSQN"); }
    void GerarDetImpostoPIS(TDetCollectionItem &) override { marca("PIS"); }
    void GerarDetImpostoPISST(TDetCollectionItem &) override { marca("PISST"); }
    void GerarDetImpostoCOFINS(TDetCollectionItem &) override { marca("COFINS"); }
    void GerarDetImpostoCOFINSST(TDetCollectionItem &) override { marca("COFINSST"); }
    void GerarDetImpostoICMSUFDest(TDetCollectionItem &) override { marca("ICMSUFDest"); }
    void GerarDetImpostoDevol(TDetCollectionItem &) override { marca("impostoDevol"); }
    void GerarDetObsItem(TDetCollectionItem &) override { marca("obsItem"); }
};

// The path that opens an alert raised inside the product of item 1. The trailing space belongs to
// the alert text, between the path and the ID.
const char *const kProd = "TAG:<det nItem=\"1\"><prod> ";

// One row of the table. The note is first filled for the given version, then changed by preparar,
// written, and compared with the fragments, the alerts and, where given, conferir.
struct CasoProduto
{
    const char *nome;
    double versao;
    // Takes the whole note as well as its first item, because the NFC-e row has to change the
    // identification and add an item.
    std::function<void(TNFe &, TDetCollectionItem &)> preparar;
    std::vector<const char *> trechos; // each must appear in the document
    std::vector<std::string> alertas;  // the whole alert list
    // Looks at the model after writing. The null default lets a row leave it out, and the loop
    // tests for it before calling.
    std::function<void(const TNFe &)> conferir = nullptr;
};

// Completes an alert text with the path of the first item's product. Alerts from deeper groups,
// such as med or comb, have a longer path and are spelled out in their rows.
std::string noProd(const char *resto)
{
    return std::string(kProd) + resto;
}

TEST(DfeNFeWProd, CasosDeProduto)
{
    // An alert doesn't hold back the value: the refused codes below are still expected in the
    // document. For 7891000315507 the weighted sum of the first twelve digits is 73, which gives
    // check digit 7, so the row ending in 8 raises the GTIN alert. An empty NCM raises two alerts,
    // the missing value first and then the invalid content.
    const CasoProduto casos[] = {
        {"GTIN vazio vira SEM GTIN em 4.00",
         4.00,
         [](TNFe &, TDetCollectionItem &d) {
             // Both codes count as missing, one being empty and the other made of blanks, so both
             // must come out as SEM GTIN.
             d.Prod.cEAN.clear();
             d.Prod.cEANTrib = u("   ");
         },
         {"<cProd>001</cProd><cEAN>SEM GTIN</cEAN><xProd>", "<cEANTrib>SEM GTIN</cEANTrib><uTrib>"},
         {},
         [](const TNFe &n) {
             // The replacement is made in the note itself and not just in the text, so the
             // caller's model differs after GerarXml.
             EXPECT_EQ(n.Det.Items(0)->Prod.cEAN, u("SEM GTIN"));
             EXPECT_EQ(n.Det.Items(0)->Prod.cEANTrib, u("SEM GTIN"));
         }},
        {"GTIN vazio fica vazio antes de 4.00",
         3.10,
         [](TNFe &, TDetCollectionItem &d) { d.Prod.cEAN.clear(); },
         {"<cProd>001</cProd><cEAN/><xProd>"},
         {},
         [](const TNFe &n) { EXPECT_EQ(n.Det.Items(0)->Prod.cEAN, QString()); }},
        {"GTIN com digito errado",
         4.00,
         [](TNFe &, TDetCollectionItem &d) { d.Prod.cEAN = u("7891000315508"); },
         {"<cEAN>7891000315508</cEAN>"},
         {noProd("ID:I03/cEAN(Código de Barra do Item) - Código GTIN inválido..")}},
        {"GTIN tributavel com digito errado",
         4.00,
         [](TNFe &, TDetCollectionItem &d) { d.Prod.cEANTrib = u("12345678"); },
         {"<cEANTrib>12345678</cEANTrib>"},
         {noProd("ID:I12/cEANTrib(Código de Barra do Item Tributação) - Código GTIN inválido..")}},
        {"NCM de capitulo",
         4.00,
         [](TNFe &, TDetCollectionItem &d) { d.Prod.NCM = u("22"); },
         {"<NCM>22</NCM><CFOP>5102</CFOP>"},
         {}},
        {"NCM de quatro digitos",
         4.00,
         [](TNFe &, TDetCollectionItem &d) { d.Prod.NCM = u("2203"); },
         {"<NCM>2203</NCM>"},
         {noProd("ID:I05/NCM(Código NCM) - Conteúdo inválido.")}},
        {"NCM vazio",
         4.00,
         [](TNFe &, TDetCollectionItem &d) { d.Prod.NCM.clear(); },
         {"</xProd><NCM/><CFOP>"},
         {noProd("ID:I05/NCM(Código NCM) - Nenhum valor informado."),
          noProd("ID:I05/NCM(Código NCM) - Conteúdo inválido.")}},
        {"CEST em 4.00 com escala e fabricante",
         4.00,
         [](TNFe &, TDetCollectionItem &d) {
             // The dots are dropped on writing: 21.064.00 becomes 2106400.
             d.Prod.CEST = u("21.064.00");
             d.Prod.indEscala = ieNaoRelevante;
             d.Prod.CNPJFab = u("11444777000161");
             d.Prod.cBenef = u("SP123456");
         },
         {"<NCM>84716053</NCM><CEST>2106400</CEST><indEscala>N</indEscala><CNPJFab>11444777000161</CNPJFab>"
          "<cBenef>SP123456</cBenef><CFOP>"},
         {}},
        {"sem CEST em 4.00 fica so o beneficio",
         4.00,
         [](TNFe &, TDetCollectionItem &d) {
             // With no CEST, the scale indicator and the manufacturer's CNPJ are left out although
             // they are set. The benefit code doesn't depend on CEST and is still written.
             d.Prod.indEscala = ieRelevante;
             d.Prod.CNPJFab = u("11444777000161");
             d.Prod.cBenef = u("SP123456");
         },
         {"<NCM>84716053</NCM><cBenef>SP123456</cBenef><CFOP>"},
         {}},
        {"CEST antes de 4.00",
         3.10,
         [](TNFe &, TDetCollectionItem &d) {
             // In 3.10 CEST is followed directly by CFOP, so the scale indicator and the benefit
             // code set here must not show up, and no alert tells the caller so.
             d.Prod.CEST = u("2106400");
             d.Prod.indEscala = ieRelevante;
             d.Prod.cBenef = u("SP123456");
         },
         {"<NCM>84716053</NCM><CEST>2106400</CEST><CFOP>"},
         {}},
        {"DI maritima com AFRMM zero",
         4.00,
         [](TNFe &, TDetCollectionItem &d) {
             // New adds an entry to the list and returns it to be filled in place. The expected
             // fragment runs from indTot to the end of prod, so it fixes the order of the whole
             // group and its position.
             TDICollectionItem *di = d.Prod.DI.New();
             di->nDI = u("2401234567");
             di->dDI = QDateTime(QDate(2024, 1, 10), QTime(0, 0));
             di->xLocDesemb = u("SANTOS");
             di->UFDesemb = u("SP");
             di->dDesemb = QDateTime(QDate(2024, 1, 12), QTime(0, 0));
             // With this route vAFRMM is written even at zero, as 0.00. The air row below, with
             // tvt4, expects no such element.
             di->tpViaTransp = tvt1;
             // With this kind of intermediation the third party's CNPJ and state follow
             // tpIntermedio. The next row leaves the field alone, gets 1, and has neither element.
             di->tpIntermedio = tim2;
             di->CNPJ = u("11444777000161");
             di->UFTerceiro = u("RJ");
             di->cExportador = u("EXP01");
             TAdiCollectionItem *a = di->Adi.New();
             a->nAdicao = 1;
             a->nSeqAdic = 1;
             a->cFabricante = u("FAB01");
             // Written with two decimals, so 1.5 becomes 1.50.
             a->vDescDI = c(1.5);
         },
         {"<indTot>1</indTot><DI><nDI>2401234567</nDI><dDI>2024-01-10</dDI><xLocDesemb>SANTOS</xLocDesemb>"
          "<UFDesemb>SP</UFDesemb><dDesemb>2024-01-12</dDesemb><tpViaTransp>1</tpViaTransp>"
          "<vAFRMM>0.00</vAFRMM><tpIntermedio>2</tpIntermedio><CNPJ>11444777000161</CNPJ>"
          "<UFTerceiro>RJ</UFTerceiro><cExportador>EXP01</cExportador><adi><nAdicao>1</nAdicao>"
          "<nSeqAdic>1</nSeqAdic><cFabricante>FAB01</cFabricante><vDescDI>1.50</vDescDI></adi></DI></prod>"},
         {}},
        {"DI aerea sem AFRMM",
         4.00,
         [](TNFe &, TDetCollectionItem &d) {
             TDICollectionItem *di = d.Prod.DI.New();
             di->nDI = u("1");
             di->dDI = QDateTime(QDate(2024, 1, 10), QTime(0, 0));
             di->xLocDesemb = u("GUARULHOS");
             di->UFDesemb = u("SP");
             di->dDesemb = QDateTime(QDate(2024, 1, 10), QTime(0, 0));
             // The fragment joins tpViaTransp directly to tpIntermedio, which proves that vAFRMM
             // is absent.
             di->tpViaTransp = tvt4;
             di->cExportador = u("EXP02");
         },
         {"<tpViaTransp>4</tpViaTransp><tpIntermedio>1</tpIntermedio><cExportador>"},
         {}},
        {"medicamento com codigo de seis caracteres",
         4.00,
         [](TNFe &, TDetCollectionItem &d) {
             TmedCollectionItem *m = d.Prod.med.New();
             // Six characters raise the alert for an invalid value, yet the code is written as
             // given. The thirteen characters of the next row and the word ISENTO pass without
             // one.
             m->cProdANVISA = u("123456");
             m->vPMC = c(10.5);
         },
         {"<med><cProdANVISA>123456</cProdANVISA><vPMC>10.50</vPMC></med>"},
         {"TAG:<det nItem=\"1\"><prod><med> ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor "
          "inválido.."}},
        {"medicamentos isento e de treze caracteres, um a mais que o maximo",
         4.00,
         [](TNFe &, TDetCollectionItem &d) {
             TmedCollectionItem *m = d.Prod.med.New();
             // An exempt product carries its reason in xMotivoIsencao, written between the code
             // and the price.
             m->cProdANVISA = u("ISENTO");
             m->xMotivoIsencao = u("RESOLUCAO 123");
             m->vPMC = c(10.5);
             // The second entry exceeds the maximum of one, which gives the single alert expected
             // here, but it is still written. Its price was never set and comes out as 0.00.
             d.Prod.med.New()->cProdANVISA = u("1234567890123");
         },
         {"<med><cProdANVISA>ISENTO</cProdANVISA><xMotivoIsencao>RESOLUCAO "
          "123</xMotivoIsencao><vPMC>10.50</vPMC>"
          "</med><med><cProdANVISA>1234567890123</cProdANVISA><vPMC>0.00</vPMC></med>"},
         {noProd(
             "ID:K01/med(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 1.")}},
        {"medicamento antes de 4.00",
         3.10,
         [](TNFe &, TDetCollectionItem &d) {
             // Before 4.00 the group holds the batch, its quantity and its dates. The ANVISA code
             // is set but left out, and its six characters raise no alert.
             TmedCollectionItem *m = d.Prod.med.New();
             m->cProdANVISA = u("123456");
             m->nLote = u("L1");
             // The batch quantity has three decimals, so 3 becomes 3.000.
             m->qLote = c(3);
             m->dFab = QDateTime(QDate(2023, 5, 1), QTime(0, 0));
             m->dVal = QDateTime(QDate(2025, 5, 1), QTime(0, 0));
             m->vPMC = c(10.5);
         },
         {"<med><nLote>L1</nLote><qLote>3.000</qLote><dFab>2023-05-01</dFab><dVal>2025-05-01</dVal>"
          "<vPMC>10.50</vPMC></med>"},
         {}},
        {"GLP com 100 por cento de petroleo",
         4.00,
         [](TNFe &, TDetCollectionItem &d) {
             // The three percentages and vPart are expected here even where they are zero. The
             // gasoline item in SubgruposNoEsquema, with another product code and none of them
             // set, has none of the four.
             TComb &cb = d.Prod.Comb;
             cb.cProdANP = 210203001;
             cb.descANP = u("GLP");
             // A full 100 is written as 100.00, with two decimals, while the zero percentages
             // beside it have four. The next row shows the same for pGNn.
             cb.pGLP = c(100);
             cb.vPart = c(5);
             cb.UFCons = u("SP");
         },
         {"<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><pGLP>100.00</pGLP><pGNn>0.0000</pGNn>"
          "<pGNi>0.0000</pGNi><vPart>5.00</vPart><UFCons>SP</UFCons></comb>"},
         {}},
        {"GLP sem petroleo",
         4.00,
         [](TNFe &, TDetCollectionItem &d) {
             TComb &cb = d.Prod.Comb;
             cb.cProdANP = 210203001;
             cb.descANP = u("GLP");
             cb.pGNn = c(100);
             // XX is no state, so the alert is raised with comb in its path, and the value is
             // written all the same.
             cb.UFCons = u("XX");
         },
         {"<pGLP>0.0000</pGLP><pGNn>100.00</pGNn><pGNi>0.0000</pGNi><vPart>0.00</vPart><UFCons>XX</UFCons>"},
         {"TAG:<det nItem=\"1\"><prod><comb> ID:L120/UFcons(Sigla da UF de consumo) - Conteúdo inválido."}},
        {"NFC-e em homologacao: so o item 1 leva a descricao fixa",
         4.00,
         [](TNFe &n, TDetCollectionItem &) {
             // Both settings are needed for this case: model 65 and the test environment. The
             // product name of item 1 is then replaced by the fixed sentence.
             n.Ide.mod = 65;
             n.Ide.tpAmb = taHomologacao;
             // The second item shows the limit of the rule: it keeps its own name, MOUSE OPTICO
             // USB.
             novoItem(n, 2);
         },
         {"<cProd>001</cProd><cEAN>7891000315507</cEAN><xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO "
          "- "
          "SEM VALOR FISCAL</xProd>",
          "<cProd>002</cProd><cEAN>7891000315507</cEAN><xProd>MOUSE OPTICO USB</xProd>"},
         {}},
        {"item de servico em 4.00: IPI antes do ISSQN",
         4.00,
         [](TNFe &, TDetCollectionItem &d) { d.Imposto.ISSQN.cSitTrib = ctissN; },
         {"</prod><imposto><IPI/><ISSQN/><PIS/><PISST/><COFINS/><COFINSST/></imposto><obsItem/></det>"},
         {}},
        {"item de servico pela lista de servicos em 3.10",
         3.10,
         [](TNFe &, TDetCollectionItem &d) { d.Imposto.ISSQN.cListServ = u("14.01"); },
         {"<imposto><IPI/><ISSQN/><PIS/>"},
         {}},
        {"item de servico em 2.00 sem IPI",
         2.00,
         [](TNFe &, TDetCollectionItem &d) { d.Imposto.ISSQN.cSitTrib = ctissN; },
         {"<imposto><ISSQN/><PIS/><PISST/><COFINS/><COFINSST/></imposto>"},
         {}},
        {"item de mercadoria com partilha, devolucao e informacao adicional",
         4.00,
         [](TNFe &, TDetCollectionItem &d) {
             // When set, the total of taxes opens the imposto group, ahead of the tax writers. A
             // goods item then calls ICMS, IPI and II, where the service rows above call IPI and
             // ISSQN from 3.10 on and just ISSQN in 2.00.
             d.Imposto.vTotTrib = c(1.23);
             // A share other than zero brings in the ICMSUFDest call, the last one inside imposto.
             d.Imposto.ICMSUFDest.pICMSInterPart = c(100);
             // Brings in the impostoDevol call after imposto is closed. The 4.00 service row
             // leaves pDevol alone and goes from imposto straight to obsItem.
             d.pDevol = c(50);
             d.infAdProd = u("GARANTIA DE 1 ANO");
         },
         {"</prod><imposto><vTotTrib>1.23</vTotTrib><ICMS/><IPI/><II/><PIS/><PISST/><COFINS/><COFINSST/>"
          "<ICMSUFDest/></imposto><impostoDevol/><infAdProd>GARANTIA DE 1 ANO</infAdProd><obsItem/></det>"},
         {}},
    };
    FusoFixo fuso;
    for (const CasoProduto &caso : casos) {
        // Adds the row's name to the failures below, since they all come from the same lines.
        SCOPED_TRACE(caso.nome);
        // A new note for each row, so that changes made by one, including those the writer makes
        // in the model, can't reach the next.
        TNFe nfe;
        // Must run before preparar: the row states just its differences from a complete note, and
        // filling afterwards could overwrite them.
        preencher(nfe, caso.versao);
        caso.preparar(nfe, *nfe.Det.Items(0));
        TNFeWMarcas w(nfe);
        // The result is ignored on purpose, because many rows expect alerts. The alert list is
        // compared in full below.
        w.GerarXml();
        const QString &x = w.Gerador.ArquivoFormatoXML;
        // Fragments that span neighbouring elements also prove that nothing was written between
        // them, which is how the rows check for omitted elements.
        for (const char *t : caso.trechos)
            EXPECT_TRUE(x.contains(u(t))) << t << "\nem\n" << x.toStdString();
        // Converted to std::string so that a failed comparison prints readable text.
        std::vector<std::string> obtidos;
        for (const QString &a : w.Gerador.ListaDeAlertas)
            obtidos.push_back(a.toStdString());
        // Compares the number, the order and the wording of the alerts, so an extra one fails the
        // row as well.
        EXPECT_EQ(obtidos, caso.alertas);
        if (caso.conferir)
            caso.conferir(nfe);
    }
}

// Lists over their limits: every entry written, one alert per list.
TEST(DfeNFeWProd, ListasDoProdutoAlemDoMaximo)
{
    FusoFixo fuso;
    TNFe nfe;
    preencher(nfe, 4.00);
    TProd &p = nfe.Det.Items(0)->Prod;
    // One more than the maximum of eight.
    for (int i = 0; i < 9; ++i)
        p.NVE.New()->NVE = u("AA0001");
    // One more than the maximum of four.
    for (int i = 0; i < 5; ++i) {
        TCredPresumidoCollectionItem *cr = p.CredPresumido.New();
        cr->cCredPresumido = u("SP000001");
        // The percentage is written with four decimals and the value below with two: 1.5000 and
        // 0.75.
        cr->pCredPresumido = 1.5;
        cr->vCredPresumido = 0.75;
    }
    // The plain writer is used here, so the real tax writers run too. The exact alert list at the
    // end therefore also shows that the filled note raises none of its own.
    TNFeW w(nfe);
    w.GerarXml();
    const QString &x = w.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(x.count(u("<NVE>AA0001</NVE>")), 9);
    EXPECT_EQ(
        x.count(u("<gCred><cCredPresumido>SP000001</cCredPresumido><pCredPresumido>1.5000</pCredPresumido>"
                  "<vCredPresumido>0.75</vCredPresumido></gCred>")),
        5);
    // The alerts come in the order the lists are written, NVE before gCred, and each names its
    // limit once however many entries are over it.
    EXPECT_EQ(
        w.Gerador.ListaDeAlertas,
        QStringList({u(kProd) + u("ID:I05a/NVE(Numero do item) - Número de ocorrências maior que o máximo "
                                  "permitido - Máximo 8."),
                     u(kProd) + u("ID:I05g/gCred(Numero do item) - Número de ocorrências maior que o "
                                  "máximo permitido - Máximo 4.")}));
}

// Sets up the fake locality service and a temporary folder. GoogleTest builds a new fixture object
// for each test, so the request count and the failure mode start afresh.
class NFeWMunicipios : public ::testing::Test
{
  protected:
    // The loopback switch lives outside the fixture object, so it is set before the service
    // address is used and has to be undone in TearDown, or later tests in the same process would
    // inherit it.
    void SetUp() override
    {
        net::setLoopbackOnly(true);
        // Points the locality service at the fake one. The first test passes this same folder to
        // the writer as PathArquivoMunicipios.
        CarregarIBGE(dir->path())->setURLServico(fake.url());
    }
    void TearDown() override { net::setLoopbackOnly(false); }

    testutil::FakeIBGE fake;
    std::unique_ptr<QTemporaryDir> dir = testutil::tempDir();
};

TEST_F(NFeWMunicipios, CodigoENomePeloServico)
{
    FusoFixo fuso;
    TNFe nfe;
    preencher(nfe, 4.00);
    nfe.Emit.enderEmit.xMun.clear(); // the name comes from the code
    // The casts give the list a single pointer type, so that one loop can fill both places with
    // the same data.
    for (TRetirada *l : {static_cast<TRetirada *>(&nfe.Retirada), static_cast<TRetirada *>(&nfe.Entrega)}) {
        l->CNPJCPF = u("11222333000181");
        l->xLgr = u("RUA UM");
        l->nro = u("1");
        l->xBairro = u("CENTRO");
        // A zero code with a name and a state is what makes the writer ask for the code.
        l->cMun = 0;
        l->xMun = u("Campinas");
        l->UF = u("SP");
    }
    TNFeW w(nfe);
    w.Opcoes.NormatizarMunicipios = true;
    w.Opcoes.PathArquivoMunicipios = dir->path();
    // False because of the one alert for entrega, checked below. The document is generated
    // nonetheless.
    EXPECT_FALSE(w.GerarXml());
    const QString &x = w.Gerador.ArquivoFormatoXML;
    // The issuer is looked up in the other direction: its code is known and the cleared name is
    // filled in from it.
    EXPECT_TRUE(x.contains(u("<cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF>"))) << x.toStdString();
    // Campinas in SP gives code 3509502 for the pickup place.
    EXPECT_TRUE(x.contains(u("<retirada><CNPJ>11222333000181</CNPJ><xLgr>RUA UM</xLgr><nro>1</nro>"
                             "<xBairro>CENTRO</xBairro><cMun>3509502</cMun><xMun>Campinas</xMun>")));
    // The delivery place has the same data but is not looked up: its code stays zero, and that
    // raises the alert.
    EXPECT_TRUE(x.contains(u("<entrega><CNPJ>11222333000181</CNPJ><xLgr>RUA UM</xLgr><nro>1</nro>"
                             "<xBairro>CENTRO</xBairro><cMun>0</cMun><xMun>Campinas</xMun>")));
    EXPECT_EQ(w.Gerador.ListaDeAlertas,
              QStringList({u("TAG:<entrega> ID:G07/cMun(Código IBGE do município) - Conteúdo inválido.")}));
    EXPECT_EQ(nfe.Retirada.cMun, 0); // the model keeps what it had

    // Off by default: nothing is looked up.
    const int pedidos = fake.totalPedidos();
    // A second writer on the same note, with its options untouched. The request count was taken
    // just before, so any new lookup would change it.
    TNFeW semBusca(nfe);
    semBusca.GerarXml();
    EXPECT_EQ(fake.totalPedidos(), pedidos);
    EXPECT_TRUE(
        semBusca.Gerador.ArquivoFormatoXML.contains(u("<retirada><CNPJ>11222333000181</CNPJ><xLgr>RUA UM"
                                                      "</xLgr><nro>1</nro><xBairro>CENTRO</xBairro>"
                                                      "<cMun>0</cMun>")));
}

TEST_F(NFeWMunicipios, FalhaDaBuscaSaiDoGerarXml)
{
    FusoFixo fuso;
    // From here on the fake service answers with a server error.
    fake.falha = testutil::FakeIBGE::Falha::Erro500;
    // A new folder, separate from the one loaded in SetUp, so no list kept there can answer in
    // place of the service.
    auto outra = testutil::tempDir();

    TNFe nfe;
    preencher(nfe, 4.00);
    // A municipality of RJ, unlike the São Paulo code the first test resolves. With the name
    // cleared, the writer has to look it up by code.
    nfe.Emit.enderEmit.cMun = 3304557;
    nfe.Emit.enderEmit.xMun.clear();
    TNFeW w(nfe);
    w.Opcoes.NormatizarMunicipios = true;
    w.Opcoes.PathArquivoMunicipios = outra->path();
    // The failed lookup leaves GerarXml as an exception and is not turned into an alert, so
    // callers that switch the option on must be ready to catch it.
    EXPECT_THROW(w.GerarXml(), VOVUrURaZazerurar);

    // The same failure by the other route, a code looked up from the name and state of the pickup
    // place.
    TNFe retirada;
    preencher(retirada, 4.00);
    retirada.Retirada.xLgr = u("RUA UM");
    retirada.Retirada.xMun = u("Niterói");
    retirada.Retirada.UF = u("RJ");
    TNFeW w2(retirada);
    w2.Opcoes.NormatizarMunicipios = true;
    w2.Opcoes.PathArquivoMunicipios = outra->path();
    // EXPECT_THROW also accepts classes derived from the one it names, so this check is wider than
    // the one above.
    EXPECT_THROW(w2.GerarXml(), rtl::Exception);
}

} // namespace

namespace {

// Every product sub-group in one document, one item per group of the choice
// veicProd/med/arma/comb, checked against the official schema with the other
// writers' groups filled in.
TEST(DfeNFeWProd, SubgruposNoEsquema)
{
    FusoFixo fuso;
    TNFe nfe;
    preencher(nfe, 4.00);
    // The schema expects a signed note, so the Signature fields are filled. Schema validation
    // looks at their form and does not verify the signature.
    nfe.Signature.DigestValue = u("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
    nfe.Signature.SignatureValue = u("c2lnbmF0dXJlIG9mIGEgdGVzdCBkb2N1bWVudA==");
    nfe.Signature.X509Certificate = u("Y2VydGlmaWNhdGUgb2YgYSB0ZXN0IGRvY3VtZW50");

    // Item 1 takes the vehicle branch of the choice plus the groups that can stand beside it. All
    // its fields are set before novoItem adds more items, so the reference isn't used after the
    // list grows.
    TProd &p1 = nfe.Det.Items(0)->Prod;
    p1.NVE.New()->NVE = u("AA0001");
    p1.CEST = u("2106400");
    p1.indEscala = ieRelevante;
    p1.cBenef = u("SP123456");
    TCredPresumidoCollectionItem *cr = p1.CredPresumido.New();
    cr->cCredPresumido = u("SP000001");
    cr->pCredPresumido = 1.5;
    cr->vCredPresumido = 0.75;
    p1.EXTIPI = u("01");
    TDICollectionItem *di = p1.DI.New();
    di->nDI = u("2401234567");
    di->dDI = QDateTime(QDate(2024, 1, 10), QTime(0, 0));
    di->xLocDesemb = u("SANTOS");
    di->UFDesemb = u("SP");
    di->dDesemb = QDateTime(QDate(2024, 1, 12), QTime(0, 0));
    di->cExportador = u("EXP01");
    TAdiCollectionItem *adi = di->Adi.New();
    adi->nAdicao = 1;
    adi->nSeqAdic = 1;
    adi->cFabricante = u("FAB01");
    TdetExportCollectionItem *ex = p1.detExport.New();
    ex->nRE = u("000000000000");
    // The access key has 44 digits: state 35, month 2401, the CNPJ, model 55, series 001, number
    // 000000001, emission type 1, code 12345679 and check digit 6.
    ex->chNFe = u("35240111222333000181550010000000011123456796");
    ex->qExport = c(2);
    p1.xPed = u("PED-1");
    p1.nItemPed = u("1");
    // In 4.00 the batch goes into this group. The 3.10 medicine row above still has it inside med.
    TRastroCollectionItem *ra = p1.Rastro.New();
    ra->nLote = u("L1");
    ra->qLote = c(2);
    ra->dFab = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    ra->dVal = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    // Codes kept as text, such as 01 for the colour, keep their leading zeros, while the years and
    // the vehicle type are numbers.
    TveicProd &v = p1.veicProd;
    v.chassi = u("9BWZZZ377VT004251");
    v.cCor = u("01");
    v.xCor = u("PRATA");
    v.pot = u("100");
    v.cilin = u("1600");
    v.pesoL = u("1000");
    v.pesoB = u("1100");
    v.nSerie = u("123");
    v.tpComb = u("16");
    v.nMotor = u("MOTOR1");
    v.CMT = u("1500");
    v.dist = u("2500");
    v.anoMod = 2024;
    v.anoFab = 2024;
    v.tpPint = u("M");
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = u("N");
    v.cMod = u("123456");
    v.cCorDENATRAN = u("10");
    v.lota = 5;
    v.tpRest = 0;

    // A single medicine entry with a thirteen-character code stays within both rules tested in the
    // table, so no alert is expected.
    TmedCollectionItem *m = novoItem(nfe, 2)->Prod.med.New();
    m->cProdANVISA = u("1234567890123");
    m->vPMC = c(10.5);

    TarmaCollectionItem *a = novoItem(nfe, 3)->Prod.arma.New();
    a->nSerie = u("A1");
    a->nCano = u("C1");
    a->descr = u("PISTOLA DE TESTE");

    // The quantities agree with each other: 40 at 0.10 gives a CIDE of 4.00, and the pump counter
    // moves from 1000 to 1040.
    TComb &cb = novoItem(nfe, 4)->Prod.Comb;
    cb.cProdANP = 320102001;
    cb.descANP = u("GASOLINA C COMUM");
    cb.CODIF = u("123");
    cb.qTemp = c(40);
    cb.UFCons = u("SP");
    cb.CIDE.qBCProd = c(40);
    cb.CIDE.vAliqProd = c(0.1);
    cb.CIDE.vCIDE = c(4);
    cb.encerrante.nBico = 1;
    cb.encerrante.nBomba = 2;
    cb.encerrante.nTanque = 3;
    cb.encerrante.vEncIni = c(1000);
    cb.encerrante.vEncFin = c(1040);
    cb.pBio = c(12);
    TorigCombCollectionItem *o = cb.origComb.New();
    o->indImport = imImportado;
    o->cUFOrig = 35;
    o->pOrig = c(100);

    // The real writer is needed here, because the empty marks of TNFeWMarcas would not pass the
    // schema.
    TNFeW w(nfe);
    // True means that no alert was raised. On failure the alerts are printed to show which field
    // caused it.
    EXPECT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
    const QString &x = w.Gerador.ArquivoFormatoXML;
    // An empty string means the schema found no errors.
    EXPECT_EQ(errosDeEsquema(x, u("schemas/nfe/nfe_v4.00.xsd")).toStdString(), "");
    // The schema checks form and order but not that a value reached its own element, so the fuel
    // group is also compared in full, with its decimals: four for quantities and percentages,
    // three for the pump counters, two for the CIDE value.
    EXPECT_TRUE(
        x.contains(u("<comb><cProdANP>320102001</cProdANP><descANP>GASOLINA C COMUM</descANP>"
                     "<CODIF>123</CODIF><qTemp>40.0000</qTemp><UFCons>SP</UFCons><CIDE>"
                     "<qBCProd>40.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vCIDE>4.00</vCIDE></CIDE>"
                     "<encerrante><nBico>1</nBico><nBomba>2</nBomba><nTanque>3</nTanque>"
                     "<vEncIni>1000.000</vEncIni><vEncFin>1040.000</vEncFin></encerrante>"
                     "<pBio>12.0000</pBio><origComb><indImport>1</indImport><cUFOrig>35</cUFOrig>"
                     "<pOrig>100.0000</pOrig></origComb></comb>")))
        << x.toStdString();
    // The three export fields are set directly on the detExport entry, but the document wraps them
    // in exportInd.
    EXPECT_TRUE(
        x.contains(u("<exportInd><nRE>000000000000</nRE><chNFe>35240111222333000181550010000000011123456796"
                     "</chNFe><qExport>2.0000</qExport></exportInd>")));
}

} // namespace
