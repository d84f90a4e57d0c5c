// The note fill on the store's database: the invoices of
// tests/fixtures/db/preencher.sql become documents of the issuing component
// that are generated and signed with the test certificate, valid against the
// official schema and verified by xmlsec1; tables of single columns changed
// one at a time show each rule; and the failures end the fill as the issue
// sequence expects (a dialog and false, or an error with its text).
#include "validacao_suporte.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "certificados_teste.h"
#include "chavesconfig.h"
#include "dm.h"
#include "fiscal_install.h"
#include "formauxnfereceita.h"
#include "preencher_nota.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_cripto.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"

#include "dfenfe.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "testutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>

#include <functional>
#include <memory>

using validacaotest::cli;
using validacaotest::item;
using validacaotest::nfa;
using validacaotest::nota;
using validacaotest::reg;

namespace {

// "UPDATE <table> SET <set> WHERE <key> = <code>".
QString linha(const char *tabela, const char *chave, int codigo, const QString &set)
{
    // The call with three texts replaces its markers in one pass, and the code then takes the one
    // left. For example, notaN(908, "NTF_NUMERO = 5") gives UPDATE NOTASFISCAIS SET NTF_NUMERO = 5
    // WHERE NTF_CODIGO = 908. The text in set must not hold a numbered marker of its own, because
    // the second call fills the lowest number it finds.
    return u("UPDATE %1 SET %2 WHERE %3 = %4")
        .arg(QLatin1String(tabela), set, QLatin1String(chave))
        .arg(codigo);
}

QString notaN(int codigo, const QString &set)
{
    return linha("NOTASFISCAIS", "NTF_CODIGO", codigo, set);
}

// The key is the item's own code, not the note's: 907 has an item 9071, for instance.
QString itemN(int codigo, const QString &set)
{
    return linha("NOTASITENS", "NTI_CODIGO", codigo, set);
}

// Goes by the code of the tax row, which need not resemble the note's: row 910 holds the taxes of
// the item in note 901, and row 971 serves note 907.
QString nfaN(int codigo, const QString &set)
{
    return linha("NOTASALIQUOTAS", "NFA_CODIGO", codigo, set);
}

// Prepares what a fill needs: the invoices, the components, a certificate made for the test, the
// reseller file and the answers to the screens that may open. Tests change rows with alterar,
// point at a note, fill it and read the document, and desfazer puts the rows back.
class PreencherNotaTest : public validacaotest::ValidacaoTest
{
  protected:
    // The order matters. The base class comes first because the fixture rows, the settings and the
    // temporary folder rest on it, and the components must exist before any test asks for the
    // document.
    void SetUp() override
    {
        ValidacaoTest::SetUp();
        carregarFixture(u("db/preencher.sql"));
        dmfiscal::CriarComponentes();

        QDir(pasta.path()).mkpath(u("ac"));
        // The folder is created just before, since the test authority writes its files there; the
        // certificate issued next is the one that signs the documents.
        fabrica = std::make_unique<certteste::Fabrica>(pasta.filePath(u("ac")));
        a1 = fabrica->emitir(u("a1"), certteste::pedidoA1());
        gravarCert(u("CERT1"), a1.arquivoPFX);
        // The password is stored encrypted under the certificate's key, as the reading side
        // expects to decrypt it. A plain password here would keep the certificate from opening.
        gravarCert(u("CERT2"),
                   Encripta(QString::fromLatin1(a1.senha), ChaveConfig(TChaveConfig::Certificado)));
        gravarCert(u("CERT_CRIPTO"), 0);
        gravarCert(u("CERT_ASSINA"), 0);
        SaveConfig(u("NFE"), u("AMBIENTE"), 1);
        // The software house the states that ask for it name as technically responsible.
        for (const auto &[chave, valor] :
             {std::pair{"NOME", "SUPORTE TESTE"}, std::pair{"MAIL", "suporte@teste.com.br"},
              std::pair{"FONE", "4133334444"}})
            SaveConfigFile(GetDirConfig(u("REVF.INI")), u("SOFTHOUSE"), QLatin1String(chave),
                           QLatin1String(valor));
        // The reseller's data is held in memory, so it is read again once the file has been
        // written.
        RevendaRefresh();

        // The countries the screens list (the start-up fills the customer's
        // from the BACEN table; the note's places have none of their own).
        TFieldMetric *pais = dm->DataCase.FindFieldMetric(u("CON"), u("CON_PAIS"));
        ASSERT_TRUE(pais);
        // The two lists are paired by position: the second name belongs to the second code, so
        // 1600 is China. Both must keep the same length. A code missing from them, such as 9999,
        // is what the failure test uses.
        pais->setListItems({u("Brasil"), u("China"), u("Japão")});
        pais->setListValues({u("1058"), u("1600"), u("3999")});

        respostas = std::make_unique<ui::ModalAnswers>();
        // The criticism screen is accepted, so remarks about the fixture data do not stop a fill.
        // Message dialogs are closed as well, but their title and text are recorded, and most
        // tests then require that record to be empty.
        respostas->add(u("TFrmAuxNFEReceita"), ui::mrOk);
        respostas->add(u("TFrmDialog"), [this](QDialog &d) {
            dialogos << d.windowTitle() + u(": ") + static_cast<TFrmDialog &>(d).LblMens->text();
            return 1;
        });
    }

    void TearDown() override
    {
        // The answers are released first because their handler writes to a member of this object.
        // The reseller file is then removed and read again, so that its values do not stay in
        // memory for the next test.
        respostas.reset();
        QFile::remove(GetDirConfig(u("REVF.INI")));
        RevendaRefresh();
        ValidacaoTest::TearDown();
    }

    TRADuNFe &nfe() { return *dmfiscal::NFe(); }
    // Valid once a fill has succeeded, since it reads the first entry of the list.
    TNFe &doc() { return nfe().NotasFiscais().Items(0).NFe(); }

    // Fills the note; its document.
    TNFe &preencher(int codigo)
    {
        posicionarNota(codigo);
        // The expectation does not stop the test, so the recorded dialogs are added to the
        // message; they usually say why the fill gave up.
        const bool ok = NFeRADU_PreencherNota();
        EXPECT_TRUE(ok) << "nota " << codigo << ": " << dialogos.join(u("|")).toStdString();
        // Exactly one, also when a test fills several notes in a row: a fill replaces the earlier
        // document instead of adding to it. The reference returned should therefore be read before
        // the next fill.
        EXPECT_EQ(nfe().NotasFiscais().Count(), 1);
        return doc();
    }

    // The document's XML as the writer makes it.
    QString xml() { return nfe().NotasFiscais().Items(0).GerarXML(); }

    // Signs the document, checks it against the schema and has xmlsec1
    // verify the signature with the test CA; the signed XML.
    QString assinarEVerificar(const QString &nome)
    {
        NotaFiscal &n = nfe().NotasFiscais().Items(0);
        // Signing comes first because the text read next is the signed one.
        n.Assinar();
        const QString assinado = n.XMLAssinado();
        // The check returns the errors as text and an empty text means valid, so comparing it with
        // an empty string prints the schema's complaints on failure.
        EXPECT_EQ(esquemateste::errosDeEsquema(assinado, u("schemas/nfe/nfe_v4.00.xsd")).toStdString(),
                  std::string())
            << nome.toStdString();
        // The signature refers to infNFe by its Id, and xmlsec1 has to be told which element
        // carries that attribute or it cannot find what was signed. The name becomes the file's
        // name in the temporary folder, so it should suit a path.
        const auto [rc, saida] = fabrica->verificarXml(assinado, pasta.filePath(nome + u(".xml")),
                                                       {u("http://www.portalfiscal.inf.br/nfe:infNFe")});
        EXPECT_EQ(rc, 0) << nome.toStdString() << ": " << saida.toStdString();
        return assinado;
    }

    // Generator's current value.
    int gerador(const char *nome)
    {
        // A step of zero reads the generator without moving it, so looking at it does not use up
        // an invoice number.
        return value(u("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(nome))).toInt();
    }

    // Counts the criticism screens that still exist, hidden ones included, since allWidgets lists
    // widgets whether shown or not. A fill that returns early or raises an error must leave none
    // behind.
    static int telasValidacaoVivas()
    {
        int n = 0;
        for (QWidget *w : QApplication::allWidgets())
            if (qobject_cast<TFrmAuxNFEReceita *>(w))
                ++n;
        return n;
    }

    std::unique_ptr<certteste::Fabrica> fabrica;
    certteste::Certificado a1;
    // Held by pointer so that a test can release these answers and install its own, as the one
    // with the declined screen does.
    std::unique_ptr<ui::ModalAnswers> respostas;
    QStringList dialogos; // "title: message"
};

// Allows comparison with plain literals. Where the fourth decimal place matters, the tests compare
// raw() instead.
double d(rtl::Currency c)
{
    return c.toDouble();
}

// ---- the fixture invoices, signed and verified ---------------------------------

struct TNotaFixa
{
    const char *nome;
    int codigo;
    QStringList antes; // changes before the fill, undone afterwards
    // Receives the document after signing, together with the XML written before it.
    std::function<void(TNFe &, const QString &xml)> conferir;
};

// Each invoice is filled, written, signed and verified before its fields are looked at, so a wrong
// value that still passes the schema is caught by the field checks, and a badly formed group by
// the schema.
TEST_F(PreencherNotaTest, FixtureInvoicesBecomeSignedValidDocuments)
{
    // Read before anything is filled: the NFC-e of the table has no number yet and must receive
    // the generator's next one.
    const int numeroNFCe = gerador("GEN_NOTASFISCAIS_NUMEROC") + 1;
    const TNotaFixa casos[] = {
        {"interna_contribuinte",
         901,
         {},
         [](TNFe &n, const QString &x) {
             EXPECT_EQ(n.Ide.mod, 55);
             EXPECT_EQ(n.Ide.nNF, 123);
             EXPECT_EQ(n.Ide.cNF, 12345678);
             EXPECT_EQ(n.Ide.cUF, 41);
             EXPECT_EQ(n.Ide.cMunFG, 4106902);
             EXPECT_EQ(n.Ide.idDest, idd1);
             EXPECT_EQ(n.Ide.tpImp, tiRetrato);
             EXPECT_EQ(n.Ide.tpAmb, taHomologacao);
             EXPECT_EQ(n.Ide.indFinal, ifin0);
             EXPECT_EQ(n.Dest.indIEDest, iie1);
             EXPECT_EQ(n.Dest.IE, u("9044016688"));
             // In the document the customer's number keeps its punctuation while the issuer's is
             // plain digits. The schema accepts digits alone in that element, so the writer must
             // drop the rest.
             EXPECT_EQ(n.Dest.CNPJCPF, u("11.444.777/0001-61"));
             EXPECT_EQ(n.Emit.CNPJCPF, u("11222333000181"));
             EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.CST, cst00);
             EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.modBC, mbc3);
             EXPECT_EQ(d(n.Det.Items(0)->Imposto.ICMS.vICMS), 18.0);
             EXPECT_EQ(d(n.Det.Items(0)->Imposto.vTotTrib), 31.45);
             // The note has its approximate taxes summed from the items, and here total and item
             // agree at 31.45.
             EXPECT_EQ(d(n.Total.ICMSTot.vTotTrib), 31.45);
             // Comparing a run of elements also fixes their order, which the field checks cannot
             // see.
             EXPECT_TRUE(x.contains(u("<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC>")));
             EXPECT_EQ(n.InfAdic.infAdFisco, u("DOCUMENTO EMITIDO POR ME"));
             EXPECT_EQ(n.InfAdic.infCpl, u("OBRIGADO PELA PREFERENCIA"));
         }},
        {"interestadual_consumidor",
         902,
         {},
         [](TNFe &n, const QString &x) {
             EXPECT_EQ(n.Ide.idDest, idd2);
             EXPECT_EQ(n.Ide.indFinal, ifin1);
             EXPECT_EQ(n.Ide.indPres, ipres2);
             EXPECT_EQ(n.Dest.indIEDest, iie9);
             EXPECT_EQ(n.Dest.enderDest.cMun, 3550308);
             const TICMSUFDest &p = n.Det.Items(0)->Imposto.ICMSUFDest;
             EXPECT_EQ(d(p.vBCUFDest), 200.0);
             // The 12 here is a rate and the 12 below it an amount: 12.00 is six per cent of the
             // base of 200.00. The same amount has to appear in the note's total.
             EXPECT_EQ(d(p.pICMSInter), 12.0);
             EXPECT_EQ(d(p.vICMSUFDest), 12.0);
             EXPECT_EQ(d(n.Total.ICMSTot.vICMSUFDest), 12.0);
             EXPECT_TRUE(x.contains(u("<ICMSUFDest>")));
             EXPECT_TRUE(x.contains(u("<vICMSUFDest>12.00</vICMSUFDest>")));
         }},
        {"exportacao",
         903,
         {},
         [](TNFe &n, const QString &x) {
             EXPECT_EQ(n.Ide.idDest, idd3);
             EXPECT_EQ(n.Dest.indIEDest, iie9);
             // A buyer abroad has no state registration; the foreign identification takes the
             // place of the usual document, and the city gets the code reserved for places outside
             // the country.
             EXPECT_EQ(n.Dest.IE, QString());
             EXPECT_EQ(n.Dest.idEstrangeiro, u("CN778899"));
             EXPECT_EQ(n.Dest.enderDest.cMun, 9999999);
             EXPECT_EQ(n.Dest.enderDest.cPais, 1600);
             // The name is not stored with the customer's code but looked up in the list that
             // SetUp fills.
             EXPECT_EQ(n.Dest.enderDest.xPais, u("China"));
             EXPECT_EQ(n.Exporta.UFSaidaPais, u("PR"));
             EXPECT_EQ(n.Exporta.xLocExporta, u("PORTO DE PARANAGUA"));
             EXPECT_EQ(n.Exporta.xLocDespacho, u("CURITIBA"));
             EXPECT_TRUE(x.contains(u("<exporta><UFSaidaPais>PR</UFSaidaPais>")));
             EXPECT_EQ(n.Transp.modFrete, mfContaDestinatario);
             // Stops the case if the volume is missing, because the following lines read it.
             ASSERT_EQ(n.Transp.Vol.Count(), 1);
             EXPECT_EQ(n.Transp.Vol.Items(0)->qVol, 3);
             EXPECT_EQ(d(n.Transp.Vol.Items(0)->pesoL), 2.5);
             EXPECT_EQ(d(n.Transp.Vol.Items(0)->pesoB), 3.75);
             EXPECT_EQ(n.pag.Items(0)->tPag, tpag15);
             EXPECT_EQ(n.pag.Items(0)->indPag, ipg1);
         }},
        {"devolucao",
         904,
         {},
         [](TNFe &n, const QString &) {
             EXPECT_EQ(n.Ide.finNFe, fnDevolucao);
             EXPECT_EQ(n.Ide.indPres, ipres0);
             // The five references keep the order of their rows, which the positions below rely
             // on: two invoices, a transport document, a paper note and a rural producer's note.
             ASSERT_EQ(n.Ide.NFref.Count(), 5);
             EXPECT_EQ(n.Ide.NFref.Items(0)->refNFe, u("41241211222333000181550010000001231000000015"));
             EXPECT_EQ(n.Ide.NFref.Items(1)->refNFe, u("35241111444777000161550010000004561000000046"));
             EXPECT_EQ(n.Ide.NFref.Items(2)->refCTe, u("41241211444777000161570010000007891000000075"));
             // A reference fills just the field of its own type; were the key placed in both, the
             // XML would name one document twice.
             EXPECT_EQ(n.Ide.NFref.Items(2)->refNFe, QString());
             const TRefNF &nf = n.Ide.NFref.Items(3)->RefNF;
             EXPECT_EQ(nf.cUF, 35);
             EXPECT_EQ(nf.CNPJ, u("11444777000161"));
             EXPECT_EQ(nf.mod, 1);
             EXPECT_EQ(nf.serie, 2);
             EXPECT_EQ(nf.nNF, 55);
             const TRefNFP &nfp = n.Ide.NFref.Items(4)->RefNFP;
             EXPECT_EQ(nfp.cUF, 41);
             EXPECT_EQ(nfp.CNPJCPF, u("52998224725"));
             EXPECT_EQ(nfp.IE, u("ISENTO"));
             EXPECT_EQ(nfp.mod, u("4"));
             EXPECT_EQ(nfp.nNF, 77);
             EXPECT_EQ(d(n.Det.Items(0)->pDevol), 100.0);
             // Approximate taxes switched off for the note.
             EXPECT_EQ(d(n.Total.ICMSTot.vTotTrib), 0.0);
             // A return has no payment, so the form is the one for no payment and the indicator is
             // left out.
             EXPECT_EQ(n.pag.Items(0)->tPag, tpag90);
             EXPECT_EQ(n.pag.Items(0)->indPag, ipgVazio);
         }},
        {"combustivel",
         905,
         {},
         [](TNFe &n, const QString &x) {
             const TComb &c = n.Det.Items(0)->Prod.Comb;
             EXPECT_EQ(c.cProdANP, 320102001);
             EXPECT_EQ(c.descANP, u("GASOLINA C COMUM"));
             EXPECT_EQ(c.UFCons, u("PR"));
             EXPECT_EQ(c.CODIF, u("123456789"));
             EXPECT_EQ(d(c.qTemp), 50.0);
             EXPECT_EQ(d(c.CIDE.qBCProd), 100.0);
             EXPECT_EQ(d(c.CIDE.vAliqProd), 0.1);
             // The amount follows from the two values above: 100 units at 0.1 each give 10.00.
             EXPECT_EQ(d(c.CIDE.vCIDE), 10.0);
             EXPECT_EQ(d(c.pBio), 10.0);
             // Two origins are needed to see that each keeps its own mark, state and share; the
             // second one is the imported 30 per cent.
             ASSERT_EQ(c.origComb.Count(), 2);
             EXPECT_EQ(c.origComb.Items(0)->indImport, imNacional);
             EXPECT_EQ(c.origComb.Items(0)->cUFOrig, 41);
             EXPECT_EQ(c.origComb.Items(1)->indImport, imImportado);
             EXPECT_EQ(d(c.origComb.Items(1)->pOrig), 30.0);
             // The product has no bar code, and the layout wants this fixed text instead of an
             // empty element.
             EXPECT_EQ(n.Det.Items(0)->Prod.cEAN, u("SEM GTIN"));
             EXPECT_EQ(n.Det.Items(0)->Prod.cEANTrib, u("SEM GTIN"));
             EXPECT_TRUE(x.contains(u("<comb><cProdANP>320102001</cProdANP>")));
             EXPECT_TRUE(x.contains(u("<CIDE>")));
         }},
        {"servico",
         906,
         {},
         [](TNFe &n, const QString &x) {
             const TDetCollectionItem &i = *n.Det.Items(0);
             // A service has no goods classification, so the two zeros stand in its place.
             EXPECT_EQ(i.Prod.NCM, u("00"));
             EXPECT_EQ(d(i.Prod.vProd), 200.0);
             EXPECT_EQ(i.Imposto.ISSQN.cMunFG, 4106902);
             EXPECT_EQ(i.Imposto.ISSQN.cMun, 4106902);
             EXPECT_EQ(i.Imposto.ISSQN.cListServ, u("14.01"));
             EXPECT_EQ(i.Imposto.ISSQN.indISS, iiss1);
             EXPECT_EQ(i.Imposto.ISSQN.indIncentivo, iinc2);
             // Five per cent of the 200.00 charged. The total of the services is checked further
             // down against the same 200.00.
             EXPECT_EQ(d(i.Imposto.ISSQN.vISSQN), 10.0);
             EXPECT_EQ(d(n.Total.ISSQNtot.vServ), 200.0);
             EXPECT_EQ(n.Total.ISSQNtot.cRegTrib, RTISSMEEPP);
             EXPECT_TRUE(x.contains(u("<ISSQN>")));
             EXPECT_TRUE(x.contains(u("<ISSQNtot>")));
         }},
        {"simples",
         907,
         {reg(u("REG_REGIME = '1'"))},
         [](TNFe &n, const QString &x) {
             EXPECT_EQ(n.Emit.CRT, crt1);
             EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.CSOSN, csosn101);
             // Under the simplified regime the CSOSN replaces the CST. With both filled, the
             // writer could not tell which tax group to produce.
             EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.CST, cstVazio);
             EXPECT_EQ(d(n.Det.Items(0)->Imposto.ICMS.pCredSN), 2.5);
             EXPECT_EQ(n.Det.Items(1)->Imposto.ICMS.CSOSN, csosn900);
             EXPECT_EQ(n.Det.Items(1)->Imposto.ICMS.modBCST, mbst4);
             EXPECT_EQ(d(n.Det.Items(1)->Imposto.ICMS.pMVAST), 40.0);
             EXPECT_EQ(n.Det.Items(1)->Prod.nItem, 2);
             EXPECT_TRUE(x.contains(u("<ICMSSN101>")));
             EXPECT_TRUE(x.contains(u("<ICMSSN900>")));
             // Duplicates numbered in the order of their due dates.
             ASSERT_EQ(n.Cobr.Dup.Count(), 3);
             // The date is taken once, so the three due dates are compared against the same day.
             const QDate hoje = rtl::Date();
             for (int i = 0; i < 3; ++i) {
                 EXPECT_EQ(n.Cobr.Dup.Items(i)->nDup, u("00%1").arg(i + 1));
                 // The first duplicate is 001 and falls due in 30 days, the third is 003 and falls
                 // due in 90.
                 EXPECT_EQ(n.Cobr.Dup.Items(i)->dVenc.date(), hoje.addDays(30 * (i + 1)));
             }
             EXPECT_EQ(d(n.Cobr.Dup.Items(2)->vDup), 103.74);
             EXPECT_EQ(n.Cobr.Fat.nFat, u("129"));
         }},
        {"nfce",
         908,
         {},
         [numeroNFCe](TNFe &n, const QString &) {
             EXPECT_EQ(n.Ide.mod, 65);
             EXPECT_EQ(n.Ide.nNF, numeroNFCe);
             EXPECT_EQ(n.Ide.tpImp, tiNFCe);
             // A consumer note states no time of departure.
             EXPECT_FALSE(n.Ide.dSaiEnt.isValid());
             EXPECT_EQ(n.Ide.indFinal, ifin1);
             EXPECT_EQ(n.Ide.indPres, ipres1);
             EXPECT_EQ(n.Dest.indIEDest, iie9);
             EXPECT_EQ(d(n.pag.vTroco), 20.0);
             ASSERT_EQ(n.pag.Count(), 3);
             const TpagCollectionItem &dinheiro = *n.pag.Items(0);
             EXPECT_EQ(dinheiro.tPag, tpag01);
             // Cash must carry no card data, whereas the two card payments that follow do.
             EXPECT_EQ(dinheiro.CNPJ, QString());
             EXPECT_EQ(dinheiro.tpIntegra, tintVazio);
             EXPECT_EQ(dinheiro.tBand, tbandVazio);
             const TpagCollectionItem &credito = *n.pag.Items(1);
             EXPECT_EQ(credito.tPag, tpag03);
             EXPECT_EQ(credito.CNPJ, u("11444777000161"));
             EXPECT_EQ(credito.tBand, tband02);
             EXPECT_EQ(credito.cAut, u("123456"));
             // The credit payment has an authorisation number and counts as integrated; the debit
             // one below is marked as not integrated.
             EXPECT_EQ(credito.tpIntegra, tint1);
             const TpagCollectionItem &debito = *n.pag.Items(2);
             EXPECT_EQ(debito.tPag, tpag04);
             EXPECT_EQ(debito.tBand, tband99);
             EXPECT_EQ(debito.tpIntegra, tint2);
             // This runs after signing, so it tells that the code is there by then, not that the
             // fill alone made it.
             EXPECT_FALSE(n.infNFeSupl.qrCode.isEmpty());
         }},
    };
    for (const TNotaFixa &c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString &sql : c.antes)
            alterar(sql);
        // The changes were made by SQL, so the tables already open have to be read again before
        // the fill looks at them.
        recarregar();
        TNFe &n = preencher(c.codigo);
        // The text is taken before signing, because the checks look at what the fill produced.
        const QString x = xml();
        assinarEVerificar(QString::fromLatin1(c.nome));
        c.conferir(n, x);
        // Only the case that changed something has anything to undo; the number given to the NFC-e
        // must survive for the checks after the loop.
        if (!c.antes.isEmpty())
            desfazer();
    }
    // The NFC-e took its number from its own generator and kept it.
    EXPECT_EQ(gerador("GEN_NOTASFISCAIS_NUMEROC"), numeroNFCe);
    EXPECT_EQ(value(u("SELECT NTF_NUMERO FROM NOTASFISCAIS WHERE NTF_CODIGO = 908")),
              QString::number(numeroNFCe));
    // No message may have appeared over the whole run, not just in the last case.
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("|")).toStdString();
}

// ---- single columns, one at a time -------------------------------------------

struct TCasoCampo
{
    const char *nome;
    int codigo;
    QStringList antes;
    std::function<void(TNFe &)> conferir;
};

// Runs tables of small variations on the fixture invoices, so that a rule is seen through the one
// or few columns that trigger it.
class PreencherCamposTest : public PreencherNotaTest
{
  protected:
    // Each case applies its statements, rereads the tables, fills the note, checks it and takes
    // the changes back. Cases thus do not build on one another and may be reordered. The trace
    // adds the case's name to a failure, and an unexpected dialog in any of them is reported at
    // the end.
    void rodar(const std::vector<TCasoCampo> &casos)
    {
        for (const TCasoCampo &c : casos) {
            SCOPED_TRACE(c.nome);
            for (const QString &sql : c.antes)
                alterar(sql);
            recarregar();
            c.conferir(preencher(c.codigo));
            desfazer();
        }
        EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("|")).toStdString();
    }
};

// Covers the head of the document: presence, purpose, customer, places, people allowed to download
// the XML, and references. Many cases give a value outside the accepted list to show which one
// replaces it.
TEST_F(PreencherCamposTest, IdentificationReferencesAndParties)
{
    rodar({
        {"indPres 0 numa devolução, seja qual for a presença",
         904,
         {notaN(904, u("NTF_INFPRES = 5"))},
         [](TNFe &n) { EXPECT_EQ(n.Ide.indPres, ipres0); }},
        {"indPres 9 levado como está",
         901,
         {nota(u("NTF_INFPRES = 9"))},
         [](TNFe &n) { EXPECT_EQ(n.Ide.indPres, ipres9); }},
        {"indPres 7 vira 1",
         901,
         {nota(u("NTF_INFPRES = 7"))},
         [](TNFe &n) { EXPECT_EQ(n.Ide.indPres, ipres1); }},
        {"NFC-e: consumidor final e não contribuinte, seja qual for o cliente",
         908,
         {notaN(908, u("NTF_NUMERO = 5, CON_CODIGO = 901, NTF_INFPRES = 4"))},
         [](TNFe &n) {
             // Customer 901 is a contributor with a registration in the ordinary invoice, yet on
             // an NFC-e the same customer becomes a final consumer without one. The number 5 is
             // set beforehand so that the fill does not take one from the generator.
             EXPECT_EQ(n.Ide.indFinal, ifin1);
             EXPECT_EQ(n.Dest.indIEDest, iie9);
             EXPECT_EQ(n.Dest.IE, QString());
             // Presence 4 is kept on an NFC-e and not replaced by the default of 1.
             EXPECT_EQ(n.Ide.indPres, ipres4);
         }},
        {"NFC-e sem partilha, mesmo interestadual a consumidor final",
         908,
         {notaN(908, u("NTF_NUMERO = 5, CON_CODIGO = 902, NTF_IDDEST = 2, NTF_VICMSUFDEST = 3")),
          itemN(908, u("NTI_VBCUFDEST = 100, NTI_VICMSUFDEST = 3"))},
         [](TNFe &n) {
             // The destination stays interstate and the row holds amounts for the destination
             // state, so the zeros below come from the model alone.
             EXPECT_EQ(n.Ide.idDest, idd2);
             EXPECT_EQ(n.Det.Items(0)->Imposto.ICMSUFDest.vBCUFDest, rtl::Currency());
             EXPECT_EQ(n.Total.ICMSTot.vICMSUFDest, rtl::Currency());
         }},
        {"cliente com país 0: Brasil",
         901,
         {cli(u("CON_PAIS = 0"))},
         [](TNFe &n) {
             // Code 0 counts as not answered and becomes 1058, with the name taken to match.
             EXPECT_EQ(n.Dest.enderDest.cPais, 1058);
             EXPECT_EQ(n.Dest.enderDest.xPais, u("Brasil"));
         }},
        {"documento e estrangeiro da própria nota",
         901,
         {nota(u("NTF_CPF = '39053344705', NTF_IDESTRANGEIRO = '  X1  '")),
          cli(u("CON_CONTRIBUINTEICMS = 2"))},
         [](TNFe &n) {
             // What is written on the note itself wins over the customer's record. The foreign
             // identification is trimmed, so '  X1  ' arrives as X1.
             EXPECT_EQ(n.Dest.CNPJCPF, u("39053344705"));
             EXPECT_EQ(n.Dest.idEstrangeiro, u("X1"));
             EXPECT_EQ(n.Dest.indIEDest, iie2);
         }},
        {"intermediador e texto fora da lista",
         901,
         {nota(u("NTF_INDINTERMED = 'iiOperacaoComIntermediador', NTF_INFINTERMED_CNPJ = '11444777000161'"))},
         [](TNFe &n) {
             // The column stores the name of the option as text; the next case shows that a name
             // it does not know is treated as no information and raises no error.
             EXPECT_EQ(n.Ide.indIntermed, iiComIntermediador);
             EXPECT_EQ(n.infIntermed.CNPJ, u("11444777000161"));
         }},
        {"intermediador desconhecido fica vazio",
         901,
         {nota(u("NTF_INDINTERMED = 'outro'"))},
         [](TNFe &n) { EXPECT_EQ(n.Ide.indIntermed, iiSemInformacao); }},
        {"entrada, finalidade e emissão fora da lista",
         901,
         {nota(u("NTF_SAIDA = 'E', NTF_FINALIDADE = 7, NTF_FORMAEMISSAO = 0"))},
         [](TNFe &n) {
             EXPECT_EQ(n.Ide.tpNF, tnEntrada);
             // Purpose 7 and emission form 0 are not in their lists, and both fall back to normal
             // without a message.
             EXPECT_EQ(n.Ide.finNFe, fnNormal);
             EXPECT_EQ(n.Ide.tpEmis, teNormal);
             EXPECT_EQ(n.Ide.indPres, ipres0); // not a normal note
         }},
        {"município do fato gerador do ICMS",
         901,
         {reg(u("REG_ICMSCIDADE = 'LONDRINA', REG_ICMSUF = 'PR'"))},
         [](TNFe &n) { EXPECT_EQ(n.Ide.cMunFG, 4113700); }},
        {"local de entrega sem cidade e retirada completa",
         901,
         {nota(u("NTF_ENTREGA_XLGR = 'RUA A', NTF_ENTREGA_CPFCNPJ = '529.982.247-25', NTF_ENTREGA_FONE = "
                 "'(41) 3333-1111', "
                 "NTF_ENTREGA_IE = 'ISENTO', NTF_RETIRADA_XLGR = 'RUA B', NTF_RETIRADA_XMUN = 'LONDRINA', "
                 "NTF_RETIRADA_UF = 'PR', NTF_RETIRADA_CEP = '86010-000'"))},
         [](TNFe &n) {
             // A place without a city gets the code 0 and is accepted. That differs from a city
             // that is given but cannot be found, which ends the fill with an error in the failure
             // table.
             EXPECT_EQ(n.Entrega.cMun, 0);
             // Document and telephone lose their punctuation here, but the registration text
             // ISENTO is left whole.
             EXPECT_EQ(n.Entrega.CNPJCPF, u("52998224725"));
             EXPECT_EQ(n.Entrega.fone, u("4133331111"));
             EXPECT_EQ(n.Entrega.IE, u("ISENTO"));
             EXPECT_EQ(n.Entrega.cPais, 1058);
             EXPECT_EQ(n.Entrega.xPais, u("Brasil"));
             // City and state together are turned into the code: Londrina in PR is 4113700, the
             // same result as in the case of the ICMS municipality.
             EXPECT_EQ(n.Retirada.cMun, 4113700);
             EXPECT_EQ(n.Retirada.CEP, 86010000);
         }},
        {"autorizados a baixar o XML, um por linha",
         901,
         {nota(u("NTF_CPFAUT = '11444777000161' || ASCII_CHAR(13) || ASCII_CHAR(10) || '   ' || "
                 "ASCII_CHAR(13) || "
                 "ASCII_CHAR(10) || ' 52998224725 '"))},
         [](TNFe &n) {
             // The column holds three lines. The middle one is blank and is skipped, and the
             // spaces around the last are removed, which leaves two entries.
             ASSERT_EQ(n.autXML.Count(), 2);
             EXPECT_EQ(n.autXML.Items(0)->CNPJCPF, u("11444777000161"));
             EXPECT_EQ(n.autXML.Items(1)->CNPJCPF, u("52998224725"));
         }},
        {"referência de cupom e tipo desconhecido",
         904,
         {u("INSERT INTO NOTASREF (NRE_CODIGO, NTF_CODIGO, NRE_TIPO, NRE_NECF, NRE_NCOO) VALUES (9045, 904, "
            "'ECF', "
            "'001', '000123')"),
          u("INSERT INTO NOTASREF (NRE_CODIGO, NTF_CODIGO, NRE_TIPO, NRE_REFNFE) VALUES (9046, 904, 'XYZ', "
            "'1')")},
         [](TNFe &n) {
             // Five references come from the fixture and two are added with higher codes, so the
             // new ones stand at positions 5 and 6.
             ASSERT_EQ(n.Ide.NFref.Count(), 7);
             EXPECT_EQ(n.Ide.NFref.Items(5)->RefECF.nCOO, u("000123"));
             // An unknown type still takes up a place in the list, but none of its fields is
             // filled.
             EXPECT_EQ(n.Ide.NFref.Items(6)->refNFe, QString());
             EXPECT_EQ(n.Ide.NFref.Items(6)->RefNF.nNF, 0);
         }},
    });
}

TEST_F(PreencherCamposTest, ItemsAndTheirTaxes)
{
    // Kept apart because spaces and NULL are the two ways of having no code: both must lead to the
    // same fixed text.
    const QString semGtin =
        u("UPDATE PRODUTOSCOD SET PRC_GTIN = '  ', PRC_GTINTRIB = NULL WHERE PRO_CODIGO = 901");
    rodar({
        {"sem GTIN",
         901,
         {semGtin},
         [](TNFe &n) {
             EXPECT_EQ(n.Det.Items(0)->Prod.cEAN, u("SEM GTIN"));
             EXPECT_EQ(n.Det.Items(0)->Prod.cEANTrib, u("SEM GTIN"));
         }},
        {"só o GTIN comercial serve aos dois",
         901,
         {u("UPDATE PRODUTOSCOD SET PRC_GTIN = 'abc123', PRC_GTINTRIB = '' WHERE PRO_CODIGO = 901")},
         [](TNFe &n) {
             // The commercial code is put in capitals and also used for the taxable unit when that
             // one is empty.
             EXPECT_EQ(n.Det.Items(0)->Prod.cEAN, u("ABC123"));
             EXPECT_EQ(n.Det.Items(0)->Prod.cEANTrib, u("ABC123"));
         }},
        {"conversão 12",
         901,
         {item(u("NTI_QTDE = 2, NTI_VALOR = 60")),
          u("UPDATE PRODUTOSCOD SET PRC_CONVERTEQTRIB = 12, PRC_UNTRIB = 'DZ' WHERE PRO_CODIGO = 901")},
         [](TNFe &n) {
             // The quantity is multiplied by the factor and the price divided by it: 2 times 12
             // gives 24, and 60 divided by 12 gives 5. The value stays 120 either way, which the
             // layout needs for both pairs.
             const TProd &p = n.Det.Items(0)->Prod;
             EXPECT_EQ(d(p.qCom), 2.0);
             EXPECT_EQ(p.vUnCom, 60.0);
             EXPECT_EQ(d(p.qTrib), 24.0);
             EXPECT_EQ(p.vUnTrib, 5.0);
             EXPECT_EQ(p.uTrib, u("DZ"));
         }},
        {"fator 1 não converte; unidades completadas",
         901,
         {item(u("NTI_QTDE = 2, NTI_VALOR = 60")), u("UPDATE PRODUTOSCOD SET PRC_CONVERTEQTRIB = 1, PRC_UN = "
                                                     "NULL, PRC_UNTRIB = 'CX' WHERE PRO_CODIGO = 901")},
         [](TNFe &n) {
             const TProd &p = n.Det.Items(0)->Prod;
             // With a factor of 1 the quantity stays 2 and the price 60. The missing commercial
             // unit takes the taxable one, CX.
             EXPECT_EQ(d(p.qTrib), 2.0);
             EXPECT_EQ(p.vUnTrib, 60.0);
             EXPECT_EQ(p.uCom, u("CX"));
         }},
        {"unidades vazias tomam a do produto",
         901,
         {u("UPDATE PRODUTOSCOD SET PRC_UN = '', PRC_UNTRIB = NULL WHERE PRO_CODIGO = 901")},
         [](TNFe &n) {
             // When both units are empty, the one in the product's record serves for the two of
             // them.
             EXPECT_EQ(n.Det.Items(0)->Prod.uCom, u("UN"));
             EXPECT_EQ(n.Det.Items(0)->Prod.uTrib, u("UN"));
         }},
        {"xProd de 120 caracteres",
         901,
         {u("UPDATE PRODUTOS SET PRO_NOME = '%1' WHERE PRO_CODIGO = 901").arg(QString(100, u'N')),
          item(u("NTI_OBS = '%1'").arg(QString(50, u'O')))},
         [](TNFe &n) {
             // The name and the item's note are joined by a space and cut to the field's limit:
             // 100 plus 1 leaves room for 19 of the 50 letters.
             EXPECT_EQ(n.Det.Items(0)->Prod.xProd, QString(100, u'N') + u(" ") + QString(19, u'O'));
         }},
        {"CSOSN 102 sem CEST",
         901,
         {reg(u("REG_REGIME = '1'")), nfaN(910, u("NFA_NFE_ICMS_SITUACAOTRIB = '102'")),
          u("UPDATE PRODUTOS SET PRO_NFE_CEST = '2104700' WHERE PRO_CODIGO = 901")},
         [](TNFe &n) {
             // The product does have a CEST, so it is the tax situation 102 that keeps it out; the
             // next case has 500 and carries it.
             EXPECT_EQ(n.Det.Items(0)->Prod.CEST, QString());
             EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.CSOSN, csosn102);
             EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.CST, cstVazio);
         }},
        {"CSOSN 500 com o CEST do produto",
         901,
         {nfaN(910, u("NFA_NFE_ICMS_SITUACAOTRIB = '500'")),
          u("UPDATE PRODUTOS SET PRO_NFE_CEST = '2104700' WHERE PRO_CODIGO = 901")},
         [](TNFe &n) { EXPECT_EQ(n.Det.Items(0)->Prod.CEST, u("2104700")); }},
        {"atributos de cada produto",
         907,
         {u("UPDATE PRODUTOS SET PRO_NFE_CEST = '2104700', PRO_NFE_INDESCALA = 1, PRO_NFE_CNPJFAB = "
            "'11.444.777/0001-61', PRO_NFE_CBENEF = 'PR800001' WHERE PRO_CODIGO = 901"),
          u("UPDATE PRODUTOS SET PRO_NFE_CEST = '0600500', PRO_NFE_INDESCALA = 2, PRO_NFE_CBENEF = "
            "'SP000002' "
            "WHERE PRO_CODIGO = 905"),
          itemN(9071, u("PRO_CODIGO = 905, PRC_UUID = '00000000-0000-0000-0000-000000000905'")),
          nfaN(971, u("NFA_NFE_ICMS_SITUACAOTRIB = '500'"))},
         [](TNFe &n) {
             // The item 9071 is moved to product 905, so the two lines now have different
             // products. Each must take the attributes of its own; data left over from the other
             // line would show as the wrong CEST or benefit code.
             const TProd &a = n.Det.Items(0)->Prod;
             const TProd &b = n.Det.Items(1)->Prod;
             EXPECT_EQ(a.CEST, u("0600500"));
             EXPECT_EQ(a.indEscala, ieNaoRelevante);
             EXPECT_EQ(a.CNPJFab, QString());
             EXPECT_EQ(a.cBenef, u("SP000002"));
             EXPECT_EQ(b.CEST, u("2104700"));
             EXPECT_EQ(b.indEscala, ieRelevante);
             EXPECT_EQ(b.CNPJFab, u("11444777000161"));
             EXPECT_EQ(b.cBenef, u("PR800001"));
         }},
        {"sem partilha para contribuinte",
         902,
         {u("UPDATE CONTATOS SET CON_CONTRIBUINTEICMS = 1, CON_RG = '110042490114' WHERE CON_CODIGO = 902")},
         [](TNFe &n) {
             // The amounts for the destination state are still in the rows. Making the customer a
             // contributor is enough for item and total to drop them.
             EXPECT_EQ(n.Det.Items(0)->Imposto.ICMSUFDest.vBCUFDest, rtl::Currency());
             EXPECT_EQ(n.Total.ICMSTot.vICMSUFDest, rtl::Currency());
         }},
        {"consumidor final sem resposta",
         902,
         {u("UPDATE CONTATOS SET CON_CONSUMIDORFINAL = NULL WHERE CON_CODIGO = 902")},
         [](TNFe &n) { EXPECT_EQ(n.Ide.indFinal, ifin0); }},
        {"sem grupo de combustível",
         905,
         {nfaN(905, u("NFA_COMB_CPRODANP = '  ', NFA_COMB_CIDE_VALIQPROD = 0"))},
         [](TNFe &n) {
             // A blank product code together with a zero CIDE rate means no fuel at all, so the
             // origins saved for the item are left out too.
             EXPECT_EQ(n.Det.Items(0)->Prod.Comb.cProdANP, 0);
             EXPECT_EQ(n.Det.Items(0)->Prod.Comb.origComb.Count(), 0);
         }},
        {"CIDE sem código ANP válido",
         905,
         {nfaN(905, u("NFA_COMB_CPRODANP = 'ABC'"))},
         [](TNFe &n) {
             // The text is no number and becomes 0, but the CIDE rate alone is enough to have the
             // fuel data filled.
             EXPECT_EQ(n.Det.Items(0)->Prod.Comb.cProdANP, 0);
             EXPECT_EQ(d(n.Det.Items(0)->Prod.Comb.CIDE.vAliqProd), 0.1);
         }},
        {"motivos de desoneração",
         901,
         {nfaN(910,
               u("NFA_ICMSMOTDESICMSST = 'mdiOutros', NFA_ICMSDESONMOT = '16', NFA_ICMS_MOTREDADREM = '9'"))},
         [](TNFe &n) {
             // The reasons are accepted in two spellings: mdiOutros is the option's name and gives
             // 9, while 16 is the code itself.
             EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.motDesICMSST, mdi9);
             EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.motDesICMS, mdi16);
             EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.motRedAdRem, mrOutros);
         }},
        {"códigos fora das listas",
         901,
         {nfaN(
             910,
             u("NFA_NFE_ICMS_SITUACAOTRIB = '99', NFA_NFE_ICMS_ORIGEM = '9', NFA_NFE_ICMS_MODALIDADE = '4', "
               "NFA_ICMSDESONMOT = '2', NFA_NFE_IPI_SITUACAOTRIB = '98', NFA_NFE_PIS_SITUACAOTRIB = '10', "
               "NFA_NFE_COFINS_SITUACAOTRIB = '57', NFA_ICMSMOTDESICMSST = 'x', NFA_INDSOMAPISST = 'x', "
               "NFA_NFE_ISS_EXIGIBILIDADE = '8', NFA_NFE_INDTOT = '0'"))},
         [](TNFe &n) {
             // Each unknown code falls back without an error, and not always to an empty value:
             // the origin becomes 0, PIS and COFINS become 01 and the reasons become 1, while the
             // CST and CSOSN stay empty. Adding a code to one of the lists changes what this case
             // must expect.
             const TImposto &i = n.Det.Items(0)->Imposto;
             EXPECT_EQ(i.ICMS.CST, cstVazio);
             EXPECT_EQ(i.ICMS.CSOSN, csosnVazio);
             EXPECT_EQ(i.ICMS.orig, orig0);
             EXPECT_EQ(i.ICMS.modBC, mbc0);
             EXPECT_EQ(i.ICMS.motDesICMS, mdi1);
             EXPECT_EQ(i.ICMS.motDesICMSST, mdi1);
             EXPECT_EQ(i.IPI.CST, ipi00);
             EXPECT_EQ(i.PIS.CST, pis01);
             EXPECT_EQ(i.COFINS.CST, cof01);
             EXPECT_EQ(i.PISST.indSomaPISST, isstVazio);
             EXPECT_EQ(i.ISSQN.indISS, iiss1);
             // Unlike the others this 0 is a valid answer, and it must not be mistaken for a
             // missing one.
             EXPECT_EQ(n.Det.Items(0)->Prod.indTot, itot0);
         }},
        {"PIS e COFINS por unidade e suas substituições",
         901,
         {nfaN(910,
               u("NFA_PISUNITARIO = 0.5, NFA_COFINSUNITARIOST = 0.25, NFA_INDSOMAPISST = 'ispPISSTCompoe', "
                 "NFA_INDSOMACOFINSST = 'iscCOFINSSTNaoCompoe', NFA_NFE_IPI_SITUACAOTRIB = '50', "
                 "NFA_NFE_IPI_QTDESELO = 2.5"))},
         [](TNFe &n) {
             const TImposto &i = n.Det.Items(0)->Imposto;
             // A unit rate for PIS brings the quantity with it. COFINS was given a unit rate just
             // for its substitution, so its own stays zero: the four taxes are decided separately.
             EXPECT_EQ(d(i.PIS.qBCProd), 1.0);
             EXPECT_EQ(d(i.PIS.vAliqProd), 0.5);
             EXPECT_EQ(i.COFINS.vAliqProd, rtl::Currency());
             EXPECT_EQ(d(i.COFINSST.vAliqProd), 0.25);
             EXPECT_EQ(i.PISST.indSomaPISST, isst1);
             EXPECT_EQ(i.COFINSST.indSomaCOFINSST, isst0);
             EXPECT_EQ(i.IPI.CST, ipi50);
             EXPECT_EQ(i.IPI.qSelo, 2); // rounded half to even
         }},
        {"NCM 00 numa nota de ajuste; NVE e lotes",
         901,
         {nota(u("NTF_FINALIDADE = 3")),
          u("UPDATE PRODUTOS SET PRO_NVE2 = 'AA0001', PRO_NVE5 = ' ' WHERE PRO_CODIGO = 901"),
          u("INSERT INTO NOTASITENSRAST (NIR_UUID, NTI_CODIGO, NIR_NLOTE, NIR_QLOTE, NIR_DVAL) VALUES "
            "('00000000-0000-0000-0000-000000009011', 901, 'L1', 1.5, '2027-01-31')")},
         [](TNFe &n) {
             const TProd &p = n.Det.Items(0)->Prod;
             // The adjustment purpose, 3, is what replaces the product's classification with the
             // two zeros.
             EXPECT_EQ(p.NCM, u("00"));
             // PRO_NVE5 holds a space and is passed over, so the numbered columns give a single
             // entry.
             ASSERT_EQ(p.NVE.Count(), 1);
             EXPECT_EQ(p.NVE.Items(0)->NVE, u("AA0001"));
             ASSERT_EQ(p.Rastro.Count(), 1);
             EXPECT_EQ(p.Rastro.Items(0)->nLote, u("L1"));
             EXPECT_EQ(d(p.Rastro.Items(0)->qLote), 1.5);
             // The batch has no manufacturing date. It must stay invalid and not turn into some
             // default day.
             EXPECT_FALSE(p.Rastro.Items(0)->dFab.isValid());
             EXPECT_EQ(p.Rastro.Items(0)->dVal.date(), QDate(2027, 1, 31));
         }},
        {"quatro casas exatas e preço unitário em ponto flutuante",
         901,
         {item(u("NTI_VALOR = 33.333333, NTI_ICMS_BASE = 12.345678, NTI_TOTALPRODUTOS = 33.33335"))},
         [](TNFe &n) {
             // The unit price is a double and keeps its six decimals, whereas money is held in
             // ten-thousandths. The base 12.345678 becomes 123457, that is 12.3457, and 33.33335
             // becomes 333334.
             EXPECT_EQ(n.Det.Items(0)->Prod.vUnCom, 33.333333);
             EXPECT_EQ(n.Det.Items(0)->Imposto.ICMS.vBC.raw(), 123457);
             EXPECT_EQ(n.Det.Items(0)->Prod.vProd.raw(), 333334);
         }},
    });
}

// Covers the end of the document: payments, totals, freight, carrier and additional information,
// again with values outside the lists next to ordinary ones.
TEST_F(PreencherCamposTest, TotalsPaymentsAndTransport)
{
    // The marker is filled by each case with the columns it wants to change in the note's payment.
    const QString forma = u("UPDATE NOTASFORMAS SET %1 WHERE NFO_CODIGO = 901");
    rodar({
        {"forma 7 vira 99; sem indicador 9",
         901,
         {forma.arg(u("NFO_FORMA = 7, NFO_INDPAG = 9"))},
         [](TNFe &n) {
             // A payment form that is not known becomes 99, but an unknown indicator is left out
             // instead of being replaced.
             EXPECT_EQ(n.pag.Items(0)->tPag, tpag99);
             EXPECT_EQ(n.pag.Items(0)->indPag, ipgVazio);
         }},
        {"dinheiro não leva dados de cartão",
         901,
         {forma.arg(u("NFO_CNPJ = '11444777000161', NFO_AUT = '1'"))},
         [](TNFe &n) {
             // The columns for card data are filled in the row, and the cash form makes the fill
             // ignore them.
             EXPECT_EQ(n.pag.Items(0)->CNPJ, QString());
             EXPECT_EQ(n.pag.Items(0)->cAut, QString());
             EXPECT_EQ(n.pag.Items(0)->tpIntegra, tintVazio);
         }},
        {"débito com e sem autorização",
         901,
         {forma.arg(u("NFO_FORMA = 4, NFO_AUT = '  ', NFO_BANDEIRA = 9"))},
         [](TNFe &n) {
             // An authorisation of spaces counts as none, so the payment is not integrated; the
             // card brand is still taken.
             EXPECT_EQ(n.pag.Items(0)->tpIntegra, tint2);
             EXPECT_EQ(n.pag.Items(0)->tBand, tband09);
         }},
        {"tributos aproximados desligados",
         901,
         {nota(u("NTF_CACULATRIBUTOSAPROX = 1"))},
         [this](TNFe &n) {
             EXPECT_EQ(n.Det.Items(0)->Imposto.vTotTrib, rtl::Currency());
             EXPECT_EQ(n.Total.ICMSTot.vTotTrib, rtl::Currency());
             // The zeros above are not sufficient: the element has to be absent from the XML of
             // the whole note, not written as 0.00.
             EXPECT_FALSE(xml().contains(u("vTotTrib")));
         }},
        {"frete fora da lista e volume vazio",
         901,
         {nota(u("NTF_VOLFRETECONTA = '7'"))},
         [](TNFe &n) {
             EXPECT_EQ(n.Transp.modFrete, mfContaEmitente);
             // The volume is created even with nothing in it, so an empty quantity and an empty
             // weight read as zero and do not raise the errors that unreadable text does.
             ASSERT_EQ(n.Transp.Vol.Count(), 1);
             EXPECT_EQ(n.Transp.Vol.Items(0)->qVol, 0);
             EXPECT_EQ(n.Transp.Vol.Items(0)->pesoL, rtl::Currency());
         }},
        {"transportadora e veículo",
         901,
         {nota(u("NTF_TRANSPCPF = '11.444.777/0001-61', NTF_TRANSPNOME = 'TRANSPORTES', NTF_TRANSPPLACAVEI = "
                 "'ABC1D23', NTF_TRANSPUFVEI = 'PR', NTF_VOLFRETECONTA = '0', NTF_RETPIS = 1.5, NTF_FAT_NFAT "
                 "= '77'"))},
         [](TNFe &n) {
             EXPECT_EQ(n.Transp.Transporta.CNPJCPF, u("11444777000161"));
             EXPECT_EQ(n.Transp.veicTransp.placa, u("ABC1D23"));
             EXPECT_EQ(d(n.Total.retTrib.vRetPIS), 1.5);
             // The number typed for the bill takes precedence over the note's own number, which is
             // 123 for this invoice.
             EXPECT_EQ(n.Cobr.Fat.nFat, u("77"));
         }},
        {"informações adicionais juntadas",
         901,
         {nota(u(
             "NTF_INFADIC_AUTO = NULL, NTF_INFADIC_MANUAL = ' MANUAL ', NTF_INFADIC_IMPOSTO = 'TRIBUTOS'"))},
         [](TNFe &n) { EXPECT_EQ(n.InfAdic.infAdFisco, u("MANUAL. TRIBUTOS")); }},
        {"regime especial fora da lista deixa 1",
         906,
         {reg(u("REG_REGIMEISS = '9'"))},
         [](TNFe &n) { EXPECT_EQ(n.Total.ISSQNtot.cRegTrib, RTISSMicroempresaMunicipal); }},
    });
}

// The weights are stored as typed text, so the same 2.5 kilos is written with a point or a comma
// depending on the settings in force when the fill reads it.
TEST_F(PreencherNotaTest, WeightsFollowTheRegionalDecimalSeparator)
{
    rtl::TFormatSettings &fs = rtl::FormatSettings();
    // The settings are shared by the whole program. The separator is remembered here and put back
    // at the end so that later tests read their numbers as before.
    const QChar antes = fs.DecimalSeparator;
    fs.DecimalSeparator = u'.';
    alterar(nota(u("NTF_VOLPESOLIQUIDO = '2.5', NTF_VOLQTDE = '4'")));
    EXPECT_EQ(d(preencher(901).Transp.Vol.Items(0)->pesoL), 2.5);
    fs.DecimalSeparator = u',';
    // The text changes along with the separator; the quantity set earlier stays, and one desfazer
    // at the end takes back both statements.
    alterar(nota(u("NTF_VOLPESOLIQUIDO = '2,5'")));
    EXPECT_EQ(d(preencher(901).Transp.Vol.Items(0)->pesoL), 2.5);
    fs.DecimalSeparator = antes;
    desfazer();
}

// ---- numbering --------------------------------------------------------------------

TEST_F(PreencherNotaTest, NumberAndNumericCodeArePostedBeforeTheDocument)
{
    // An empty number and a code of 0 are the two states that make the fill produce new ones.
    exec(nota(u("NTF_NUMERO = NULL, NTF_CHAVECODIGO = 0")));
    // The generators are read beforehand: the one for model 55 must move on by one, and the
    // NFC-e's must not move.
    const int proximo = gerador("GEN_NOTASFISCAIS_NUMERO") + 1;
    const int nfce = gerador("GEN_NOTASFISCAIS_NUMEROC");
    TNFe &n = preencher(901);
    EXPECT_EQ(n.Ide.nNF, proximo);
    EXPECT_EQ(gerador("GEN_NOTASFISCAIS_NUMEROC"), nfce);
    EXPECT_NE(n.Ide.cNF, 0);
    // Both are stored, seen from another connection.
    EXPECT_EQ(value(u("SELECT NTF_NUMERO FROM NOTASFISCAIS WHERE NTF_CODIGO = 901")),
              QString::number(proximo));
    // The stored code must equal the one in the document, because the access key is built from it
    // and a later attempt has to arrive at the same key.
    EXPECT_EQ(value(u("SELECT NTF_CHAVECODIGO FROM NOTASFISCAIS WHERE NTF_CODIGO = 901")),
              QString::number(n.Ide.cNF));
}

// ---- failures ----------------------------------------------------------------------

struct TFalha
{
    const char *nome;
    int codigo;
    QStringList antes;
    QString dialogo; // "Erro: ..." with result false; empty when an error is raised
    // Filled when dialogo is empty. The loop looks at dialogo alone to decide which of the two
    // endings to expect, so each case has exactly one of them.
    QString erro;    // the raised error's text
};

// Two kinds of failure are told apart. Wrong model, series or state end in a dialog and false,
// while unknown cities and countries and unreadable numbers raise an error that the caller has to
// handle.
TEST_F(PreencherNotaTest, FailuresEndTheFillWithTheirTexts)
{
    // The lines of the raised texts are separated by a carriage return alone, and the comparison
    // is exact.
    const QString cr = u("\r");
    // The cities are looked up together with their state: CURITIBA exists, but with SC it is
    // refused. Rejected values are repeated as typed, so the weight ' 1kg' keeps its leading space
    // in the message. Country 1600 is in the customer's list but fails for the delivery place,
    // which has no list here.
    const TFalha casos[] = {
        {"modelo 55A",
         901,
         {nota(u("NTF_MODELO = '55A'"))},
         u("Erro: O modelo informado na nota fiscal é inválido!"),
         {}},
        {"série",
         901,
         {nota(u("NTF_SERIE = 'A1'"))},
         u("Erro: O número de série informado na nota fiscal é inválido!"),
         {}},
        {"uf da empresa",
         901,
         {reg(u("REG_UF = 'XX'"))},
         u("Erro: A uf informada no registro do sistema é inválida!"),
         {}},
        {"uf de referência",
         904,
         {u("UPDATE NOTASREF SET NRE_CUF = 'ZZ' WHERE NRE_CODIGO = 9043")},
         u("Erro: A uf informada na nota fiscal referenciada Nº 55 é inválida!"),
         {}},
        {"cidade da empresa",
         901,
         {reg(u("REG_CIDADE = 'CURITIBINHA'"))},
         {},
         u("A cidade/uf informada no registro do sistema é inválida!") + cr + u("CIDADE: CURITIBINHA") + cr +
             u("UF: PR")},
        {"cidade do ICMS",
         901,
         {reg(u("REG_ICMSCIDADE = 'X', REG_ICMSUF = 'SP'"))},
         {},
         u("A cidade/uf informada no munícipio de fato gerador do ICMS no registro do sistema é inválida!") +
             cr + u("CIDADE: X") + cr + u("UF: SP")},
        {"cidade do cliente",
         901,
         {cli(u("CON_CIDADE = 'GOTHAM'"))},
         {},
         u("A cidade/uf informada no cadastro do cliente é inválida!") + cr + u("CIDADE: GOTHAM") + cr +
             u("UF: PR")},
        {"cidade de entrega",
         901,
         {nota(u("NTF_ENTREGA_XMUN = 'ATLANTIDA', NTF_ENTREGA_UF = 'RJ'"))},
         {},
         u("A cidade/uf informada no endereço de entrega é inválida!") + cr + u("CIDADE: ATLANTIDA") + cr +
             u("UF: RJ")},
        {"cidade de retirada",
         901,
         {nota(u("NTF_RETIRADA_XMUN = 'CURITIBA', NTF_RETIRADA_UF = 'SC'"))},
         {},
         u("A cidade/uf informada no endereço de retirada é inválida!") + cr + u("CIDADE: CURITIBA") + cr +
             u("UF: SC")},
        {"município de incidência",
         906,
         {itemN(906, u("NTI_ISS_MUNINCIDENCIA = 'NENHURES'"))},
         {},
         u("A cidade/uf informada no município de incidência é inválida!") + cr + u("CIDADE: NENHURES") + cr +
             u("UF: PR")},
        {"qtde de volumes",
         901,
         {nota(u("NTF_VOLQTDE = '2,5'"))},
         {},
         u("Erro: o valor informado para qtde de volumes não é um número inteiro válido!") + cr +
             u("Valor informado: 2,5")},
        {"peso líquido",
         901,
         {nota(u("NTF_VOLPESOLIQUIDO = ' 1kg'"))},
         {},
         u("Erro: o valor informado para peso líquido não é um número válido!") + cr +
             u("Valor informado:  1kg")},
        {"peso bruto",
         901,
         {nota(u("NTF_VOLPESOBRUTO = 'dois'"))},
         {},
         u("Erro: o valor informado para peso bruto não é um número válido!") + cr +
             u("Valor informado: dois")},
        {"país do cliente",
         901,
         {cli(u("CON_PAIS = 9999"))},
         {},
         u("O código de país 9999 não consta da lista de países!")},
        {"país de entrega sem lista",
         901,
         {nota(u("NTF_ENTREGA_CPAIS = 1600"))},
         {},
         u("O código de país 1600 não consta da lista de países!")},
    };
    for (const TFalha &c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString &sql : c.antes)
            alterar(sql);
        recarregar();
        posicionarNota(c.codigo);
        // Emptied for each case, as the record is compared as a whole further down.
        dialogos.clear();
        if (c.dialogo.isEmpty()) {
            try {
                NFeRADU_PreencherNota();
                // Reached only if the call returns, which here means that the expected error did
                // not come.
                ADD_FAILURE() << "nada levantado";
            } catch (const std::exception &e) {
                // The text travels as UTF-8 inside the exception and is decoded before comparing,
                // or the accented letters would differ.
                EXPECT_EQ(QString::fromUtf8(e.what()), c.erro);
            }
            EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("|")).toStdString();
        } else {
            EXPECT_FALSE(NFeRADU_PreencherNota());
            // Comparing the entire list also rules out a second dialog after the first.
            EXPECT_EQ(dialogos, QStringList{c.dialogo});
        }
        // Checked for both endings, since an error that leaves the fill midway must destroy the
        // criticism screen as well.
        EXPECT_EQ(telasValidacaoVivas(), 0);
        desfazer();
    }
}

// Two ways of getting false without an error: there is no current note, or the user cancels the
// screen that lists what is wrong with it.
TEST_F(PreencherNotaTest, NoNoteOrADeclinedCriticismScreenGivesFalse)
{
    // No note.
    dm->NTF.Close();
    // Code 0 matches no note, so the table is open but empty.
    BibFiscalAbrirCaso("NTF", "NTF_CODIGO", 0);
    EXPECT_FALSE(NFeRADU_PreencherNota());
    EXPECT_EQ(dialogos, QStringList{u("Erro: Nenhuma nota fiscal selecionada!")});

    // A criticism the user does not get past.
    respostas.reset();
    // The fixture's answers accept this screen, so they are released before these, which cancel
    // it, are installed.
    ui::ModalAnswers recusa;
    recusa.add(u("TFrmAuxNFEReceita"), ui::mrCancel);
    // A customer without an address is what brings the screen up.
    alterar(cli(u("CON_ENDERECO = NULL")));
    posicionarNota(901);
    // The list is emptied first; the zero found afterwards then shows that the declined fill added
    // no document.
    nfe().NotasFiscais().Clear();
    EXPECT_FALSE(NFeRADU_PreencherNota());
    // The assertion guards the next line, which reads the first opened screen.
    ASSERT_EQ(recusa.opened().size(), 1);
    EXPECT_EQ(recusa.opened().first().className, u("TFrmAuxNFEReceita"));
    EXPECT_EQ(nfe().NotasFiscais().Count(), 0);
    EXPECT_EQ(telasValidacaoVivas(), 0);
    desfazer();
}

TEST_F(PreencherNotaTest, DeliveryCountryComesFromTheNoteScreensList)
{
    TFieldMetric *pais = dm->DataCase.FindFieldMetric(u("NTF"), u("NTF_ENTREGA_CPAIS"));
    ASSERT_TRUE(pais);
    // The list is given to the note's own field and includes Japan, so code 3999 now finds a name,
    // whereas a foreign delivery country fails when this field has no list.
    pais->setListItems({u("Brasil"), u("Japão")});
    pais->setListValues({u("1058"), u("3999")});
    alterar(nota(u("NTF_ENTREGA_XLGR = 'RUA A', NTF_ENTREGA_CPAIS = 3999")));
    TNFe &n = preencher(901);
    EXPECT_EQ(n.Entrega.cPais, 3999);
    EXPECT_EQ(n.Entrega.xPais, u("Japão"));
    // The lists are emptied again so that the field is left as the failure table needs it: without
    // countries of its own.
    pais->setListItems({});
    pais->setListValues({});
    desfazer();
}

} // namespace

namespace {

// An off-line contingency that has been active since an earlier day calls for a question, but it
// concerns model 65 alone.
TEST_F(PreencherNotaTest, OnlyAnNFCeAsksAboutAStaleOffLineContingency)
{
    // Emission form 9 with yesterday's date is what makes the contingency stale.
    alterar(u("UPDATE CONFIGURA SET CFG_NFCE_FORMAEMISSAO = 9, CFG_NFCE_CONTDATA = CURRENT_DATE - 1, "
              "CFG_NFCE_CONTMOTIVO = 'SEM INTERNET' WHERE CFG_CODIGO = 1"));
    // With a number already set, the fill does not draw one from the generator.
    alterar(notaN(908, u("NTF_NUMERO = 5")));
    recarregar();
    // Note 901 is model 55 and is filled first under the same settings, so the dialogs that follow
    // can be put down to 908.
    preencher(901);
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("|")).toStdString();
    preencher(908);
    // Confirmed with the list's first choice: the contingency moves to today.
    ASSERT_EQ(dialogos.size(), 2) << dialogos.join(u("|")).toStdString();
    EXPECT_TRUE(dialogos.first().startsWith(u("Aviso: A contingência off-line da NFC-e está ativa")))
        << dialogos.first().toStdString();
    // The second dialog confirms that the answer was acted upon; the fill itself still succeeds,
    // as preencher expects.
    EXPECT_EQ(dialogos.last(), u("Concluído: Atualização concluída com sucesso!"));
    desfazer();
}

} // namespace
