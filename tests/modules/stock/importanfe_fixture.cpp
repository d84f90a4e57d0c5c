/*
 * Builds a supplier's NF-e from a short description of items and instalments, signs it and feeds
 * the XML to the purchase import. carregar runs a separate issuing component through
 * configurarEmissor and preencherNota, checks the signed XML against the schema and loads it into
 * importacao; abrir then opens the import form on that note. The form's rows are read from temp,
 * the data module that SetUp creates and TearDown frees. Products and options are stored outside
 * the form, so tests set them before opening it.
 */
#include "importanfe_fixture.h"
#include "testutil.h"

#include "certificados_teste.h"
#include "dfenfe.h"
#include "formauximportanfecompra.h"
#include "platform/ui/modal.h"
#include "radunfeconfiguracoes.h"
#include "radunfenotasfiscais.h"
#include "stock_install.h"
#include "tests/fiscal/nfe/nfew_suporte.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDialog>
#include <QLabel>

#include <cmath>

namespace importanfetest {

namespace {

// The test CA and the supplier's A1 certificate, made once per run.
struct CertificadoFornecedor
{
    // The order of these members matters: the factory is built on the folder's path and the
    // certificate by the factory. Destruction runs in reverse, so the folder outlives both.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    certteste::Fabrica fabrica{pasta->path()};
    certteste::Certificado a1 = fabrica.emitir(QStringLiteral("a1"), certteste::pedidoA1());
};

CertificadoFornecedor &certificado()
{
    // Built on the first call and kept until the process ends, so the PFX path handed to each
    // issuer stays valid across tests.
    static CertificadoFornecedor c;
    return c;
}

rtl::Currency moeda(double v)
{
    // Rounds to two decimals before the conversion, so 3 x 0.333 = 0.999 becomes 1.00.
    return rtl::Currency(std::round(v * 100.0) / 100.0);
}

// The supplier's side: its NF-e component with the test certificate, the
// official schemas and a fixed clock.
void configurarEmissor(TRADuNFe &nfe, const QString &pasta)
{
    TConfiguracoesNFe &c = nfe.Configuracoes();
    c.Geral().setSSLLib(libOpenSSL);
    c.Geral().setModeloDF(moNFe);
    c.Certificados().setArquivoPFX(certificado().a1.arquivoPFX);
    c.Certificados().setSenha(certificado().a1.senha);
    c.Arquivos().setPathSchemas(testutil::sourcePath(QStringLiteral("schemas/nfe")));
    // Output goes below the folder given by the caller, which for carregar is the test's own
    // temporary one.
    c.Arquivos().setPathSalvar(pasta + QStringLiteral("/salvar"));
    c.Arquivos().PathNFe = pasta + QStringLiteral("/nfe");
    c.WebServices().setUF(QStringLiteral("SP"));
    // The offset is set by hand so that the XML does not depend on the time zone of the machine
    // running the tests.
    c.WebServices().TimeZoneConf.setModoDeteccao(tzManual);
    c.WebServices().TimeZoneConf.setTimeZoneStr(QStringLiteral("-03:00"));
    nfe.Relogio.Agora = [] { return QDateTime(QDate(2026, 12, 10), QTime(9, 0)); };
}

// Fills the header and both parties with fixed data, then the items, adding up the totals on the
// way. The total of the note, the freight mode, the instalments and the payment depend on those
// sums and so come after the loop.
void preencherNota(TNFe &n, const NotaCompra &nota)
{
    n.InfNFe.versao = 4.00;
    TIde &i = n.Ide;
    i.cUF = 35;
    i.cNF = 10203040;
    i.natOp = QStringLiteral("VENDA DE MERCADORIA");
    i.mod = 55;
    i.serie = 1;
    i.nNF = nota.numero;
    i.dEmi = QDateTime(QDate(2026, 12, 10), QTime(9, 30, 15));
    i.tpNF = tnSaida;
    i.idDest = idd1;
    i.cMunFG = 3550308;
    i.tpImp = tiRetrato;
    i.tpEmis = teNormal;
    i.tpAmb = taProducao;
    i.finNFe = fnNormal;
    i.indFinal = ifin0;
    i.indPres = ipres9;
    i.procEmi = pem0;
    i.verProc = QStringLiteral("DISTRIBUIDORA 2.0");

    TEmit &e = n.Emit;
    e.CNPJCPF = kCNPJFornecedor;
    e.xNome = QStringLiteral("Info Distribuidora de Informática Ltda");
    e.xFant = nota.fantasia;
    e.enderEmit.xLgr = QStringLiteral("Avenida Paulista");
    e.enderEmit.nro = QStringLiteral("1000");
    e.enderEmit.xCpl = QStringLiteral("sala 5");
    e.enderEmit.xBairro = QStringLiteral("Bela Vista");
    e.enderEmit.cMun = 3550308;
    e.enderEmit.xMun = QStringLiteral("São Paulo");
    e.enderEmit.UF = QStringLiteral("SP");
    e.enderEmit.CEP = nota.cep;
    e.enderEmit.fone = QStringLiteral("1133334444");
    e.IE = QStringLiteral("110042490114");
    e.CRT = crt3;

    TDest &d = n.Dest;
    d.CNPJCPF = QStringLiteral("11444777000161");
    d.xNome = QStringLiteral("LOJA TESTE");
    d.enderDest.xLgr = QStringLiteral("RUA DAS FLORES");
    d.enderDest.nro = QStringLiteral("10");
    d.enderDest.xBairro = QStringLiteral("CENTRO");
    d.enderDest.cMun = 3509502;
    d.enderDest.xMun = QStringLiteral("CAMPINAS");
    d.enderDest.UF = QStringLiteral("SP");
    d.enderDest.CEP = 13010000;
    d.indIEDest = iie9;

    TICMSTot &t = n.Total.ICMSTot;
    int nItem = 0;
    for (const ItemNota &it : nota.itens) {
        TDetCollectionItem *det = n.Det.New();
        TProd &p = det->Prod;
        p.nItem = ++nItem;
        // Supplier codes follow the item number, padded to four digits: F0001, F0002.
        p.cProd = QStringLiteral("F%1").arg(nItem, 4, 10, QLatin1Char('0'));
        // SEM GTIN is the text the NF-e layout expects for an item without a barcode.
        p.cEAN = it.gtin.isEmpty() ? QStringLiteral("SEM GTIN") : it.gtin;
        p.cEANTrib = p.cEAN;
        p.xProd = it.nome;
        p.NCM = QStringLiteral("84716053");
        p.CFOP = QStringLiteral("5102");
        p.uCom = it.unidade;
        p.uTrib = it.unidade;
        p.qCom = rtl::Currency(it.qtde);
        p.qTrib = p.qCom;
        p.vUnCom = it.valor;
        p.vUnTrib = it.valor;
        // The unit price goes in unrounded above; the row's amount is what gets rounded to cents.
        p.vProd = moeda(it.qtde * it.valor);
        p.vDesc = moeda(it.desconto);
        p.vFrete = moeda(it.frete);
        p.vSeg = moeda(it.seguro);
        p.vOutro = moeda(it.outras);
        p.indTot = itot1;
        TICMS &icms = det->Imposto.ICMS;
        icms.orig = orig0;
        icms.vBC = p.vProd;
        icms.pICMS = rtl::Currency(18.0);
        // The tax amount is the one the test gives and is not worked out from the rate, so a test
        // can pick figures that divide evenly.
        icms.vICMS = moeda(it.icms);
        // A nonzero st selects the tax group with ST. With st at 0 a baseST given by the test is
        // not written.
        if (it.st != 0) {
            icms.CST = cst10;
            icms.modBC = mbc3;
            icms.modBCST = mbst4;
            icms.pMVAST = rtl::Currency(40.0);
            icms.vBCST = moeda(it.baseST);
            icms.pICMSST = rtl::Currency(18.0);
            icms.vICMSST = moeda(it.st);
        } else {
            icms.CST = cst00;
            icms.modBC = mbc3;
        }
        if (it.ipi != 0) {
            TIPI &ipi = det->Imposto.IPI;
            ipi.CST = ipi50;
            ipi.vBC = p.vProd;
            ipi.pIPI = rtl::Currency(10.0);
            ipi.vIPI = moeda(it.ipi);
        }
        // The sums take the amounts already rounded per item, so the note's totals match its items
        // to the cent.
        t.vBC += icms.vBC;
        t.vICMS += icms.vICMS;
        t.vBCST += icms.vBCST;
        t.vST += icms.vICMSST;
        t.vProd += p.vProd;
        t.vFrete += p.vFrete;
        t.vSeg += p.vSeg;
        t.vDesc += p.vDesc;
        t.vIPI += det->Imposto.IPI.vIPI;
        t.vOutro += p.vOutro;
    }
    // Products of 160, a discount of 24 and ST of 12 give 148. A nonzero ajusteTotal moves the
    // total away from the sum of its parts.
    t.vNF = t.vProd - t.vDesc + t.vFrete + t.vSeg + t.vOutro + t.vIPI + t.vST + moeda(nota.ajusteTotal);
    n.Transp.modFrete = t.vFrete != rtl::Currency() ? mfContaEmitente : mfSemFrete;

    if (!nota.duplicatas.empty()) {
        n.Cobr.Fat.nFat = QString::number(nota.numero);
        n.Cobr.Fat.vOrig = t.vNF;
        n.Cobr.Fat.vLiq = t.vNF;
        int nDup = 0;
        for (const auto &[vencimento, valor] : nota.duplicatas) {
            TDupCollectionItem *dup = n.Cobr.Dup.New();
            dup->nDup = QStringLiteral("%1").arg(++nDup, 3, 10, QLatin1Char('0'));
            // With a valid date and an empty time QDateTime takes midnight.
            dup->dVenc = QDateTime(vencimento, QTime());
            dup->vDup = moeda(valor);
        }
    }
    TpagCollectionItem *pag = n.pag.New();
    // One payment covers the whole note, however many instalments there are; their presence
    // changes just its type.
    pag->tPag = nota.duplicatas.empty() ? tpag01 : tpag15;
    pag->vPag = t.vNF;
}

} // namespace

void ImportaNFeTest::SetUp()
{
    StoreTest::SetUp();
    ASSERT_TRUE(pasta.isValid());
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
    // Errors are collected as "title: message" instead of opening a dialog that nobody would
    // close. The handler holds this, so TearDown has to remove it before the fixture goes away.
    vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
        mensagens << title + QStringLiteral(": ") + message;
    });
    temp = std::make_unique<TDMTemp>();
    temp->DataModuleCreate();
    CurrentEmployeeCode = 0;
    InstallStock();
}

// Undoes SetUp with the store last, so the data module is gone before the store is taken down.
// GoogleTest also calls this when an ASSERT stops SetUp early; resetting an empty temp is
// harmless.
void ImportaNFeTest::TearDown()
{
    temp.reset();
    vxtrataerros::setErrorDialog(nullptr);
    vxinifile::setProgramPath(QString());
    StoreTest::TearDown();
}

QString ImportaNFeTest::carregar(const NotaCompra &nota)
{
    // The issuer lives just for this call and only its XML reaches the import, as with a note
    // received from a supplier.
    TRADuNFe emissor;
    configurarEmissor(emissor, pasta.path());
    NotaFiscal &nf = emissor.NotasFiscais().Add();
    preencherNota(nf.NFe(), nota);
    nf.Assinar();
    const QString xml = nf.XMLAssinado();
    // The check needs the signed text, since the NF-e schema requires the signature element.
    const QString erros = nfewteste::errosDeEsquema(xml, QStringLiteral("schemas/nfe/nfe_v4.00.xsd"));
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
    // Cleared first so that a second call replaces the note instead of adding another.
    importacao.NotasFiscais().Clear();
    EXPECT_TRUE(importacao.NotasFiscais().LoadFromString(xml));
    return xml;
}

// Needs a note loaded by carregar. FormShow is called directly and the window stays hidden; a test
// that needs keyboard focus has to show it itself.
std::unique_ptr<TFrmAuxImportaNFECompra> ImportaNFeTest::abrir()
{
    auto f = std::make_unique<TFrmAuxImportaNFECompra>(importacao);
    EXPECT_TRUE(f->FormShow());
    return f;
}

void ImportaNFeTest::opcao(const char *chave, bool valor)
{
    SaveConfig(QStringLiteral("IMPORTACOMPRA"), QLatin1String(chave), valor);
}

// Answers the "Erro" dialogs with OK and collects their text with the prefix "Erro: ", in the form
// used by the handler of SetUp. The answer holds this, so it must not be used after the fixture is
// gone.
void ImportaNFeTest::coletaMensagens(ui::ModalAnswers &answers)
{
    answers.add(QStringLiteral("Erro"), [this](QDialog &d) {
        auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
        mensagens << QStringLiteral("Erro: ") + (m ? m->text() : QString());
        return ui::mrOk;
    });
}

QStringList ImportaNFeTest::linhas()
{
    QStringList out;
    vxdb::DataSet &l = temp->IMPNTF;
    // Four fixed decimals with a point, whatever the locale, so 10 reads 10.0000 and rows can be
    // compared as text.
    const auto n4 = [&l](const char *c) {
        return QString::number(l.FieldByName(QLatin1String(c)).AsFloat(), 'f', 4);
    };
    for (l.First(); !l.Eof(); l.Next())
        out << QStringList{l.FieldByName(QStringLiteral("PRO_NOME")).AsString(), n4("PRO_QTDE"), n4("PRO_VALOR"),
                           n4("PRO_DESCONTO"), n4("PRO_ACRESCIMO"), n4("PRO_TOTAL")}
                   .join(QLatin1Char('|'));
    // The loop leaves the cursor past the end; callers get it back on the first row, not on the
    // row they had before.
    l.First();
    return out;
}

// Registers a product whose price in table 1 agrees with its margin of 50%: a cost of 10 gives 15.
// Quotes in the name are doubled to keep the SQL valid.
void ImportaNFeTest::produto(int codigo, const QString &nome, const QString &gtin, double estoque, double custo,
                             double lote)
{
    exec(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_UNIDADE, PRO_ATIVO, "
                        "PRO_ESTOQUE, PRO_CUSTO, PRO_QTDELOTE, PRO_VALOR1, PRO_LUCRO1, NFA_CODIGO) VALUES "
                        "(%1, '%2', '%3', 1, 'UN', 0, %4, %5, %6, %7, 50, 2)")
             .arg(codigo)
             .arg(QString(nome).replace(QLatin1Char('\''), QStringLiteral("''")), gtin)
             .arg(estoque)
             .arg(custo)
             .arg(lote)
             .arg(custo * 1.5));
    // The identifier ends in the product code padded to 12 digits, so different codes give
    // different identifiers. The same GTIN fills both barcode columns.
    exec(QStringLiteral("INSERT INTO PRODUTOSCOD (PRC_UUID, PRO_CODIGO, PRC_GTIN, PRC_GTINTRIB) VALUES "
                        "('00000000-0000-0000-0000-%1', %2, '%3', '%3')")
             .arg(codigo, 12, 10, QLatin1Char('0'))
             .arg(codigo)
             .arg(gtin));
}

} // namespace importanfetest
