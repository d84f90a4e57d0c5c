// The distribution of documents of interest: the request (query chosen, NSU
// written as fifteen digits, bad NSU and key refused, valid against the
// official schema), the answer's packages unpacked and read (and the broken
// ones refused without losing the earlier ones), and the operation against
// the fake tax service naming and storing what it received; the generic
// send; the operations owner's batch send and number skipping; and the
// component's batch, event and distribution operations.
#include "autorizacao_suporte.h"
#include "distribuicao_falsa.h"
#include "platform/net/http.h"
#include "radudfeutil.h"
#include "radunfeservicos.h"
#include "respostas_operacoes.h"
#include "testutil.h"

#include <gtest/gtest.h>

using namespace autorizacaoteste;
using fiscalteste::AutorizadorFalso;
using fiscalteste::DistribuicaoFalsa;
using fiscalteste::PacoteFalso;
using fiscalteste::Requisicao;
using fiscalteste::Roteiro;

namespace {

// Both keys must match the ones inside the testdata documents. A key carries its issuer: after 35
// and 2612 comes 11444777000161, the CNPJ the summary is expected to give, and kChaveCompleta
// holds 11222333000181 in the same place. The two issuers differ so that their documents land in
// different download folders.
const QString kChaveResumo = u("35261211444777000161550010000045671123456785");
const QString kChaveCompleta = u("35240311222333000181550010000012341102030408");
const QString kNsDist = u("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");

// Reads raw bytes, not text, so a test can compare a stored file with its source byte by byte or
// alter the document before packing it.
QByteArray documentoDist(const QString &nome)
{
    QFile f(testutil::sourcePath(u("tests/fiscal/nfe/testdata/distribuicao/") + nome));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The last field stays empty here, so the fake packs the document itself. The broken-package tests
// fill that field instead, to put their own text in the docZip.
PacoteFalso pacoteDist(const QString &nsu, const QString &schema, const QString &arquivo)
{
    return PacoteFalso{nsu, schema, documentoDist(arquivo), QString()};
}

// A summary, an event summary and a full document.
QList<PacoteFalso> tresPacotesDist()
{
    // The order matters to the callers: they look packages up by index and expect the file names
    // in this same sequence.
    return {pacoteDist(u("000000000000001"), u("resNFe_v1.01.xsd"), u("resNFe.xml")),
            pacoteDist(u("000000000000002"), u("resEvento_v1.01.xsd"), u("resEvento.xml")),
            pacoteDist(u("000000000000003"), u("procNFe_v4.00.xsd"), u("procNFe.xml"))};
}

// A request complete but for its query. Each test sets ultNSU, NSU or chDFe on the copy it gets;
// with none of them set the writer falls back to ultNSU zero.
TDistDFeInt pedidoDist()
{
    // The empty third argument means no envelope element, so the XML starts at distDFeInt and can
    // be compared or validated as it is.
    TDistDFeInt d(u("1.01"), kNsDist, QString(), u("consChNFe"), u("chNFe"), true);
    d.tpAmb = taHomologacao;
    d.cUFAutor = 35;
    d.CNPJCPF = u("11222333000181");
    return d;
}

// The loopback switch is process-wide state, so it is set before each test of this fixture and put
// back after it. Otherwise later tests in the same program would run under it.
class NFeDistribuicao : public ::testing::Test
{
  protected:
    void SetUp() override { net::setLoopbackOnly(true); }
    void TearDown() override { net::setLoopbackOnly(false); }
};

// A component whose table also names the national distribution and event
// services on the fake, downloads kept apart by the issuer's name.
struct ComponenteDist : ComponenteAutorizacao
{
    // The base is built first, because the table of addresses and the download folder both need
    // the running fake and the component's own working folder.
    explicit ComponenteDist(TdfeModeloDF modelo = moNFe) : ComponenteAutorizacao(modelo)
    {
        TConfiguracoesNFe &c = nfe.Configuracoes();
        c.WebServices().setParams(operacoesteste::tabelaOperacoes(*ambAutorizacao().servico));
        // Downloads go under a folder of their own, so a test can tell them from the request and
        // answer files, whose paths start with "salvar".
        c.Arquivos().DownloadDFe.PathDownload = caminho(u("down"));
        c.Arquivos().DownloadDFe.SepararPorNome = true;
    }
};

// Sets what the distribution service answers from now on. The answer does not depend on the query
// sent, and a later call with other data takes the place of the earlier one, which lets one test
// go through several answers.
void responderDist(const DistribuicaoFalsa &d)
{
    ambAutorizacao().servico->rota(
        fiscalteste::caminhoNFe(QString::fromLatin1(operacoesteste::kServicoDistribuicao)),
        fiscalteste::roteiroDistribuicao(d));
}

// Picks one service's requests out of the fake's whole log, keeping their order, so last() is the
// newest. The log may hold requests from before, hence callers compare sizes taken before and
// after instead of expecting a fixed count.
QList<Requisicao> requisicoesDist(const QString &servico)
{
    QList<Requisicao> r;
    for (const Requisicao &q : ambAutorizacao().servico->requisicoes())
        if (q.caminho == fiscalteste::caminhoNFe(servico))
            r << q;
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
// Request

TEST(DistDFeInt, PedidoDouradoEValidoNoEsquema)
{
    // Compared as a whole string, so the order of the elements and the padding count too: ultNSU
    // 123 becomes twelve zeros followed by 123. Fourteen digits in CNPJCPF give a CNPJ element.
    TDistDFeInt d = pedidoDist();
    d.ultNSU = u("123");
    ASSERT_TRUE(d.GerarXML()) << d.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
    EXPECT_EQ(d.Gerador.ArquivoFormatoXML,
              u("<distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb>"
                "<cUFAutor>35</cUFAutor><CNPJ>11222333000181</CNPJ><distNSU><ultNSU>000000000000123</ultNSU>"
                "</distNSU></distDFeInt>"));

    // The envelope the operation asks for goes around it.
    TDistDFeInt e(u("1.01"), kNsDist, u("nfeDadosMsg"), u("consChNFe"), u("chNFe"), false);
    // Eleven digits give a CPF element instead. tpAmb, cUFAutor and ultNSU are left at their
    // defaults, which shows that an unset state is left out, while tpAmb is still written as 1 and
    // the NSU as fifteen zeros.
    e.CNPJCPF = u("11144477735");
    ASSERT_TRUE(e.GerarXML());
    EXPECT_EQ(e.Gerador.ArquivoFormatoXML,
              u("<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
                "<tpAmb>1</tpAmb><CPF>11144477735</CPF><distNSU><ultNSU>000000000000000</ultNSU></distNSU>"
                "</distDFeInt></nfeDadosMsg>"));
}

TEST(DistDFeInt, ConsultaEscolhidaENSUEmQuinzeDigitos)
{
    // In the key and group columns K stands for the full key and K- for its first 43 digits, which
    // keeps the table readable.
    struct Caso
    {
        const char *nome, *ultNSU, *NSU, *chave;
        bool ok;
        const char *grupo;  // the query group written
        const char *alerta; // part of the alert, when refused
    };
    const QString chave = kChaveResumo;
    // The rows fix the precedence when several fields are filled: NSU wins over the key, and the
    // key over ultNSU. With ultNSU 5, NSU 77 and a key, only the query for 77 is written.
    // 2147483648 is one more than a signed 32-bit integer holds, so the NSU must be handled in a
    // wider type.
    const Caso casos[] = {
        {"ultNSU vazio pede desde o início", "", "", "", true,
         "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>", ""},
        {"NSU antes da chave e do ultNSU", "5", "77", "K", true,
         "<consNSU><NSU>000000000000077</NSU></consNSU>", ""},
        {"chave antes do ultNSU", "5", "", "K", true, "<consChNFe><chNFe>K</chNFe></consChNFe>", ""},
        {"NSU acima de 32 bits", "", "2147483648", "", true, "<consNSU><NSU>000002147483648</NSU></consNSU>",
         ""},
        {"NSU de quinze dígitos", "", "999999999999999", "", true,
         "<consNSU><NSU>999999999999999</NSU></consNSU>", ""},
        {"ultNSU com espaços", " 42 ", "", "", true, "<ultNSU>000000000000042</ultNSU>", ""},
        // A text that is no NSU counts as 0.
        {"NSU com letra", "", "12a", "", true, "<consNSU><NSU>000000000000000</NSU></consNSU>", ""},
        {"ultNSU negativo", "-1", "", "", true, "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>", ""},
        {"NSU de dezesseis dígitos", "", "1234567890123456", "", true,
         "<consNSU><NSU>000000000000000</NSU></consNSU>", ""},
        {"chave de 43 dígitos", "", "", "K-", false, "<consChNFe>", "Chave do DFe inválida"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new request for each row, so neither alerts nor fields of the row before can carry
        // over.
        TDistDFeInt d = pedidoDist();
        d.ultNSU = u(c.ultNSU);
        d.NSU = u(c.NSU);
        QString k = u(c.chave);
        // K- has to be replaced before K. In the other order "K-" would become the full 44 digits
        // followed by a dash, and the row would no longer test a short key.
        k.replace(u("K-"), chave.left(43)).replace(u("K"), chave);
        d.chDFe = k;
        // Only a bad key makes GerarXML return false. A bad NSU is no refusal: it is written as
        // zero and the request stays valid.
        EXPECT_EQ(d.GerarXML(), c.ok) << d.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
        QString grupo = u(c.grupo);
        grupo.replace(u("K"), chave);
        // Checked for the refused row too: the group is written even when an alert is raised, and
        // the component relies on that to send such a request anyway.
        EXPECT_TRUE(d.Gerador.ArquivoFormatoXML.contains(grupo)) << d.Gerador.ArquivoFormatoXML.toStdString();
        // An empty result from errosDeEsquema means the XML is valid. The refused row is not
        // validated; its alert is looked at instead.
        if (c.ok)
            EXPECT_EQ(
                nfewteste::errosDeEsquema(d.Gerador.ArquivoFormatoXML, u("schemas/nfe/distDFeInt_v1.01.xsd")),
                QString());
        else
            EXPECT_TRUE(d.Gerador.ListaDeAlertas.join(u("\n")).contains(u(c.alerta)))
                << d.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
    }
}

// ---------------------------------------------------------------------------
// Answer

TEST(RetDistDFeInt, PacotesLidosPorTipo)
{
    // The codes and NSU limits not set here are the fake's defaults.
    DistribuicaoFalsa d;
    d.pacotes = tresPacotesDist();
    d.pacotes << pacoteDist(u("000000000000004"), u("procEventoNFe_v1.00.xsd"), u("procEventoNFe.xml"));
    // The argument is the prefix for the kind of document being distributed.
    TRetDistDFeInt r(u("NFe"));
    r.Leitor.Arquivo = fiscalteste::retDistDFeInt(d);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 138);
    EXPECT_EQ(r.versao, u("1.01"));
    // The last package has NSU 4, yet 3 is expected: ultNSU comes from the answer's own field and
    // is not worked out from the packages.
    EXPECT_EQ(r.ultNSU, u("000000000000003"));
    EXPECT_EQ(r.maxNSU, u("000000000000009"));
    ASSERT_EQ(r.docZip.Count(), 4);

    // A summary fills resDFe. The schema name chooses which part of the item is filled, so the
    // tests look at schema before the fields.
    const TdocZipCollectionItem &res = *r.docZip.Items(0);
    EXPECT_EQ(res.NSU, u("000000000000001"));
    EXPECT_EQ(res.schema, schresNFe);
    EXPECT_EQ(res.resDFe.chDFe, kChaveResumo);
    EXPECT_EQ(res.resDFe.CNPJCPF, u("11444777000161"));
    // The entity and the accented letter come back as characters.
    EXPECT_EQ(res.resDFe.xNome, u("FORNECEDOR & FILHOS COMÉRCIO LTDA"));
    // vNF is compared as a fixed-point Currency, so the cents must match exactly.
    EXPECT_EQ(res.resDFe.vNF, rtl::Currency(1500.50));
    EXPECT_EQ(res.resDFe.tpNF, tnSaida);
    EXPECT_EQ(res.resDFe.cSitDFe, csit1);
    EXPECT_EQ(res.resDFe.nProt, u("135260000001234"));
    // The kept text is a whole document, declaration first and nothing after the closing tag, so
    // it can be written to a file as it stands.
    EXPECT_TRUE(res.XML.startsWith(u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><resNFe ")));
    EXPECT_TRUE(res.XML.endsWith(u("</resNFe>")));

    // An event summary fills resEvento and leaves the document fields alone. Its key is that of
    // the summary above, since the event cancels that same note.
    const TdocZipCollectionItem &ev = *r.docZip.Items(1);
    EXPECT_EQ(ev.schema, schresEvento);
    EXPECT_EQ(ev.resEvento.tpEvento, teCancelamento);
    EXPECT_EQ(ev.resEvento.chDFe, kChaveResumo);
    EXPECT_EQ(ev.resEvento.nSeqEvento, 1);
    EXPECT_EQ(ev.resEvento.cOrgao, 35);
    EXPECT_EQ(ev.resEvento.dhEvento.toString(u("yyyy-MM-dd HH:mm")), u("2026-12-11 14:00"));

    // A full document fills the same resDFe as a summary does, with the issuer taken from the note
    // and the number from its protocol, so callers can read either kind in one place.
    const TdocZipCollectionItem &doc = *r.docZip.Items(2);
    EXPECT_EQ(doc.schema, schprocNFe);
    EXPECT_EQ(doc.resDFe.chDFe, kChaveCompleta);
    EXPECT_EQ(doc.resDFe.cSitDFe, csit1);
    EXPECT_EQ(doc.resDFe.CNPJCPF, u("11222333000181"));
    EXPECT_EQ(doc.resDFe.xNome, u("LOJA DE INFORMATICA TESTE LTDA"));
    EXPECT_EQ(doc.resDFe.nProt, u("135240000012345"));
    EXPECT_TRUE(doc.resDFe.dhEmi.isValid());
    EXPECT_TRUE(doc.XML.contains(u("<nfeProc versao=\"4.00\"")));

    // A complete event goes to procEvento, which holds both what was sent (detail and reason) and
    // what the service answered (result and protocol).
    const TprocEvento &pe = r.docZip.Items(3)->procEvento;
    EXPECT_EQ(r.docZip.Items(3)->schema, schprocEventoNFe);
    // The Id is "ID", the event type, the 44-digit key and the sequence in two digits: ID110111,
    // the key, then 01.
    EXPECT_EQ(pe.Id, u("ID110111") + kChaveResumo + u("01"));
    EXPECT_EQ(pe.tpEvento, teCancelamento);
    EXPECT_EQ(pe.procEvento_DetEvento.xJust, u("Cancelamento por erro de digitação & valor"));
    EXPECT_EQ(pe.procEvento_DetEvento.versao, u("1.00"));
    EXPECT_EQ(pe.procEvento_RetInfEvento.cStat, 135);
    EXPECT_EQ(pe.procEvento_RetInfEvento.nProt, u("135260000005678"));
    EXPECT_EQ(pe.procEvento_RetInfEvento.CNPJDest, u("11222333000181"));
}

TEST(RetDistDFeInt, DocumentoSoComDEmiENadaEncontrado)
{
    QByteArray doc = documentoDist(u("procNFe.xml"));
    // Turns the issue moment into the date-only element of older layouts. The reader has to accept
    // either one.
    doc.replace("<dhEmi>2024-03-15T10:20:30-03:00</dhEmi>", "<dEmi>2024-03-15</dEmi>");
    DistribuicaoFalsa d;
    // Built by hand because the document was altered in memory and is no longer the one in the
    // testdata folder.
    d.pacotes = {PacoteFalso{u("000000000000007"), u("procNFe_v3.10.xsd"), doc, QString()}};
    TRetDistDFeInt r(u("NFe"));
    r.Leitor.Arquivo = fiscalteste::retDistDFeInt(d);
    ASSERT_TRUE(r.LerXml());
    // Only the date is compared, as dEmi gives no time of day.
    EXPECT_EQ(r.docZip.Items(0)->resDFe.dhEmi.date(), QDate(2024, 3, 15));

    // An answer with no packages is still a well-read answer: LerXml returns true and the list is
    // empty. Whether 137 counts as success is for the operation to decide, not for the reader.
    DistribuicaoFalsa vazia;
    vazia.cStat = 137;
    vazia.xMotivo = u("Nenhum documento localizado");
    TRetDistDFeInt v(u("NFe"));
    v.Leitor.Arquivo = fiscalteste::retDistDFeInt(vazia);
    EXPECT_TRUE(v.LerXml());
    EXPECT_EQ(v.cStat, 137);
    EXPECT_EQ(v.docZip.Count(), 0);

    TRetDistDFeInt sem(u("NFe"));
    // Here the root belongs to another service. LerXml returns false only because there is no
    // distribution answer to read.
    sem.Leitor.Arquivo = u("<retConsStatServ><cStat>107</cStat></retConsStatServ>");
    EXPECT_FALSE(sem.LerXml());
}

TEST(RetDistDFeInt, PacoteQuebradoGuardaOMotivoEOsOutrosSaoLidos)
{
    // One way to spoil a package, with the exact text expected in its Erro.
    struct Caso
    {
        const char *nome;
        PacoteFalso quebrado;
        QString erro;
    };
    const QString nsu = u("000000000000002");
    // Each reason starts with the NSU, so it still identifies the package when it is shown away
    // from the list, as in the operation's message and log.
    const QString texto = u("docZip do NSU ") + nsu + u(": ");
    // Each row fails at a later stage: Base64, gzip header, unpacking, size, schema. Forty bytes
    // keep the gzip header but cut the data. The row over the limit is one byte too long, and
    // being all blanks it packs into a small answer. For the last row the reader puts "sch" before
    // the part of the schema name that precedes "_", so resXYZ_v1.00.xsd is looked up as
    // schresXYZ.
    const Caso casos[] = {
        {"não é Base64", PacoteFalso{nsu, u("resNFe_v1.01.xsd"), {}, u("@@@ isto não é base64 @@@")},
         texto + u("conteúdo não está em Base64")},
        {"não é gzip",
         PacoteFalso{
             nsu, u("resNFe_v1.01.xsd"), {}, QString::fromLatin1(documentoDist(u("resNFe.xml")).toBase64())},
         texto + u("conteúdo não está compactado (gzip)")},
        {"gzip cortado",
         PacoteFalso{
             nsu,
             u("resNFe_v1.01.xsd"),
             {},
             QString::fromLatin1(fiscalteste::gzipFalso(documentoDist(u("resNFe.xml"))).left(40).toBase64())},
         texto + u("Erro ao descompactar dados")},
        {"acima do limite",
         PacoteFalso{nsu, u("resNFe_v1.01.xsd"), QByteArray(TRetDistDFeInt::LimiteDocumento + 1, ' '),
                     QString()},
         texto + u("Erro ao descompactar dados: tamanho maior que o limite de ") +
             QString::number(TRetDistDFeInt::LimiteDocumento) + u(" bytes")},
        {"esquema desconhecido",
         PacoteFalso{nsu, u("resXYZ_v1.00.xsd"), documentoDist(u("resNFe.xml")), QString()},
         texto + u("\"schresXYZ\" não é um valor TSchemaDFe válido.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        DistribuicaoFalsa d;
        // The broken package sits between two good ones, so the test sees both that the earlier
        // one is kept and that reading goes on to the later one.
        d.pacotes = {pacoteDist(u("000000000000001"), u("resNFe_v1.01.xsd"), u("resNFe.xml")), c.quebrado,
                     pacoteDist(u("000000000000003"), u("resEvento_v1.01.xsd"), u("resEvento.xml"))};
        TRetDistDFeInt r(u("NFe"));
        r.Leitor.Arquivo = fiscalteste::retDistDFeInt(d);
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.ultNSU, d.ultNSU);
        // The broken package keeps its place in the list, so indexes still follow the order of the
        // answer.
        ASSERT_EQ(r.docZip.Count(), 3);
        EXPECT_EQ(r.docZip.Items(0)->resDFe.chDFe, kChaveResumo);
        EXPECT_TRUE(r.docZip.Items(0)->Erro.isEmpty());
        const TdocZipCollectionItem &quebrado = *r.docZip.Items(1);
        EXPECT_EQ(quebrado.Erro, c.erro);
        EXPECT_EQ(quebrado.NSU, nsu);
        // Nothing half-read may remain: a package with Erro set has no XML and no key, only its
        // NSU and the reason.
        EXPECT_TRUE(quebrado.XML.isEmpty());
        EXPECT_TRUE(quebrado.resDFe.chDFe.isEmpty());
        EXPECT_FALSE(r.docZip.Items(2)->XML.isEmpty());
        EXPECT_TRUE(r.docZip.Items(2)->Erro.isEmpty());
    }
}

// ---------------------------------------------------------------------------
// The operation against the fake

TEST_F(NFeDistribuicao, Resposta138NomeiaEGuardaPorTipo)
{
    // Runs twice because SalvarEvento changes only what is written to disk, not what is named.
    // Each pass has its own component, and so its own settings.
    for (const bool salvarEvento : {false, true}) {
        SCOPED_TRACE(salvarEvento ? "com eventos" : "sem eventos");
        ComponenteDist c;
        c.nfe.Configuracoes().Arquivos().SalvarEvento = salvarEvento;
        DistribuicaoFalsa d;
        d.pacotes = tresPacotesDist();
        // A schema stored by no rule, and a document of none of the four kinds.
        d.pacotes << pacoteDist(u("000000000000004"), u("resCTe_v1.00.xsd"), u("resNFe.xml"))
                  << PacoteFalso{u("000000000000005"), u("resNFe_v1.01.xsd"),
                                 "<outroDocumento>x</outroDocumento>", QString()};
        responderDist(d);
        // Taken before the call, since the second pass would otherwise also count the request of
        // the first.
        const int antes = requisicoesDist(u("NFeDistribuicaoDFe")).size();

        // Punctuation in the CNPJ and blanks around the NSU are accepted here. The schema
        // validation at the end of the pass proves that they do not reach the request.
        ASSERT_TRUE(c.nfe.DistribuicaoDFePorUltNSU(35, u("11.222.333/0001-81"), u(" 123 ")));
        TDistribuicaoDFe &dist = c.nfe.WebServices().DistribuicaoDFe();
        EXPECT_EQ(dist.Msg, u("Documento(s) localizado(s)"));
        // The component must return to idle after the operation, or its status would keep showing
        // a query in progress.
        EXPECT_EQ(c.nfe.Status(), stIdle);

        const QString down = c.caminho(u("down/"));
        // The expected folders are asked from the same settings the operation uses, so the test
        // does not repeat the rules for building paths.
        TArquivosConf &arq = c.nfe.Configuracoes().Arquivos();
        const QString pastaRes = arq.GetPathDownload(u("FORNECEDOR & FILHOS COMÉRCIO LTDA"));
        const QString pastaDoc = arq.GetPathDownload(u("LOJA DE INFORMATICA TESTE LTDA"));
        // If both issuers shared a folder, the expected names below could not show that each
        // document went to its own.
        ASSERT_NE(pastaRes, pastaDoc);
        // Joins with exactly one slash, whether or not the configured folder already ends in one.
        const auto em = [](QString pasta, const QString &nome) {
            if (!pasta.endsWith(u("/")))
                pasta += u("/");
            return pasta + nome;
        };
        // Documents go to the issuer's download folder, named by key. The event goes to the folder
        // of its type, named by type, key and two-digit sequence, so several events of one note do
        // not overwrite each other.
        const QStringList esperados = {
            em(pastaRes, kChaveResumo + u("-resNFe.xml")),
            em(arq.GetPathEvento(teCancelamento), u("110111") + kChaveResumo + u("01-resEventoNFe.xml")),
            em(pastaDoc, kChaveCompleta + u("-nfe.xml"))};
        // The event's name is listed in both passes, even when its file is not saved. The list
        // tells what was received and named, so a caller must not assume that each entry exists on
        // disk.
        EXPECT_EQ(dist.ListaArqs(), esperados);
        EXPECT_EQ(dist.RetDistDFeInt().docZip.Items(0)->NomeArq, esperados[0]);
        // The item of a schema with no naming rule stays in docZip but gets no name and no entry
        // in the list.
        EXPECT_TRUE(dist.RetDistDFeInt().docZip.Items(3)->NomeArq.isEmpty());
        EXPECT_TRUE(esperados[0].startsWith(down)) << esperados[0].toStdString();

        EXPECT_TRUE(QFile::exists(esperados[0]));
        EXPECT_TRUE(QFile::exists(esperados[2]));
        EXPECT_EQ(QFile::exists(esperados[1]), salvarEvento);
        QFile resumo(esperados[0]);
        resumo.open(QIODevice::ReadOnly);
        // Stored byte for byte as it was packed: the XML is not formatted or encoded anew on its
        // way to disk.
        EXPECT_EQ(resumo.readAll(), documentoDist(u("resNFe.xml")));

        // Nothing else was written beside the request and answer files.
        QStringList soDown;
        for (const QString &a : c.arquivos(false))
            if (!a.startsWith(u("salvar")))
                soDown << a;
        // Summary and full document make two files, and the event adds a third when events are
        // saved. The two odd packages add none.
        EXPECT_EQ(soDown.size(), salvarEvento ? 3 : 2) << soDown.join(u(", ")).toStdString();

        // The request: the national service's body, valid against the schema.
        const QList<Requisicao> reqs = requisicoesDist(u("NFeDistribuicaoDFe"));
        // Exactly one more request: a query is not repeated or followed by another by itself, even
        // though the answer says there are higher NSUs.
        ASSERT_EQ(reqs.size(), antes + 1);
        const QString corpo = QString::fromUtf8(reqs.last().corpo);
        EXPECT_TRUE(corpo.contains(u("<nfeDistDFeInteresse xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                                     "NFeDistribuicaoDFe\"><nfeDadosMsg><distDFeInt ")))
            << corpo.toStdString();
        EXPECT_FALSE(corpo.contains(u("Header")));
        EXPECT_TRUE(reqs.last().acaoSoap.contains("NFeDistribuicaoDFe/nfeDistDFeInteresse"));
        // Cuts the request out of the SOAP envelope for validation. 13 is the length of
        // "</distDFeInt>", so the cut includes the closing tag.
        const qsizetype i = corpo.indexOf(u("<distDFeInt "));
        const QString pedido = corpo.mid(i, corpo.indexOf(u("</distDFeInt>")) + 13 - i);
        EXPECT_TRUE(pedido.contains(u("<ultNSU>000000000000123</ultNSU>")));
        EXPECT_EQ(nfewteste::errosDeEsquema(pedido, u("schemas/nfe/distDFeInt_v1.01.xsd")), QString());
    }
}

TEST_F(NFeDistribuicao, NadaEncontradoNSUInvalidoEFalhaDoServico)
{
    ComponenteDist c;
    DistribuicaoFalsa vazia;
    vazia.cStat = 137;
    vazia.xMotivo = u("Nenhum documento localizado");
    responderDist(vazia);
    // Finding nothing is a success: the call returns true with empty lists. The NSU is again past
    // 32 bits, this time to prove that it goes through the component's text parameter unharmed.
    EXPECT_TRUE(c.nfe.DistribuicaoDFePorNSU(35, u("11222333000181"), u("2147483648")));
    // The component keeps one object for this service, so the reference taken here also shows the
    // results of the later queries in this test.
    TDistribuicaoDFe &dist = c.nfe.WebServices().DistribuicaoDFe();
    EXPECT_TRUE(dist.ListaArqs().isEmpty());
    EXPECT_EQ(dist.RetDistDFeInt().docZip.Count(), 0);
    EXPECT_TRUE(QString::fromUtf8(requisicoesDist(u("NFeDistribuicaoDFe")).last().corpo)
                    .contains(u("<consNSU><NSU>000002147483648</NSU></consNSU>")));

    // An NSU that is no number asks for NSU 0; a key the writer finds
    // fault with is sent too, for the service to answer.
    EXPECT_TRUE(c.nfe.DistribuicaoDFePorNSU(35, u("11222333000181"), u("12a")));
    EXPECT_TRUE(QString::fromUtf8(requisicoesDist(u("NFeDistribuicaoDFe")).last().corpo)
                    .contains(u("<consNSU><NSU>000000000000000</NSU></consNSU>")));
    // The same key with its last digit, the check digit, turned from 5 into 0. The length is
    // right, so only the digit calculation can object.
    const QString chaveRuim = kChaveResumo.left(43) + u("0");
    EXPECT_TRUE(c.nfe.DistribuicaoDFePorChaveNFe(35, u("11222333000181"), chaveRuim));
    EXPECT_TRUE(QString::fromUtf8(requisicoesDist(u("NFeDistribuicaoDFe")).last().corpo)
                    .contains(u("<chNFe>") + chaveRuim + u("</chNFe>")));
    EXPECT_EQ(c.nfe.Status(), stIdle);

    // A rejection is the operation's failure with the service's reason.
    DistribuicaoFalsa rejeicao;
    rejeicao.cStat = 589;
    rejeicao.xMotivo = u("Rejeição: NSU informado superior ao maior NSU da base");
    responderDist(rejeicao);
    // erroDe runs the call and gives back the message of the exception it raised. The expected
    // text is the service's reason alone, with nothing added.
    EXPECT_EQ(erroDe([&] { c.nfe.DistribuicaoDFePorUltNSU(35, u("11222333000181"), u("999")); }),
              rejeicao.xMotivo);

    // A broken package among good ones: the good ones are named and kept,
    // the broken one reported with its NSU and reason, and the answer's
    // ultNSU is there for the next query.
    DistribuicaoFalsa quebrada;
    quebrada.ultNSU = u("000000000000003");
    // "nada" is four valid Base64 letters, which decode to three bytes. The package therefore
    // passes the first stage and fails as not being gzip, which is the reason expected below.
    quebrada.pacotes = {pacoteDist(u("000000000000001"), u("resNFe_v1.01.xsd"), u("resNFe.xml")),
                        PacoteFalso{u("000000000000002"), u("resNFe_v1.01.xsd"), {}, u("nada")},
                        pacoteDist(u("000000000000003"), u("procNFe_v4.00.xsd"), u("procNFe.xml"))};
    responderDist(quebrada);
    QStringList log;
    // The handler is set only now, so the log holds just the lines of the query that follows.
    c.nfe.OnGerarLog = [&log](const QString &linha, bool &) { log << linha; };
    ASSERT_TRUE(c.nfe.DistribuicaoDFePorChaveNFe(35, u("11222333000181"), kChaveResumo));
    const QString motivo = u("docZip do NSU 000000000000002: conteúdo não está compactado (gzip)");
    // The call still succeeds, so the message is where the user learns of the loss: the service's
    // reason first, then the broken package's on a line of its own.
    EXPECT_EQ(dist.Msg, quebrada.xMotivo + u("\r\n") + motivo);
    EXPECT_TRUE(log.contains(u("ERRO: ") + motivo)) << log.join(u("|")).toStdString();
    EXPECT_EQ(dist.RetDistDFeInt().ultNSU, u("000000000000003"));
    ASSERT_EQ(dist.RetDistDFeInt().docZip.Count(), 3);
    EXPECT_EQ(dist.RetDistDFeInt().docZip.Items(1)->Erro, motivo);
    // Three packages but two names. The list skips what was not named, so its indexes do not match
    // docZip: the full document is item 2 there and entry 1 here. To pair a file with its package,
    // use NomeArq.
    ASSERT_EQ(dist.ListaArqs().size(), 2);
    EXPECT_TRUE(dist.ListaArqs().at(0).endsWith(kChaveResumo + u("-resNFe.xml")));
    EXPECT_TRUE(dist.ListaArqs().at(1).endsWith(u("-nfe.xml")));
    EXPECT_TRUE(QString::fromUtf8(requisicoesDist(u("NFeDistribuicaoDFe")).last().corpo)
                    .contains(u("<consChNFe><chNFe>") + kChaveResumo + u("</chNFe></consChNFe>")));
}

// File names and folders are made from values inside the received documents. A value that is not
// what its field should hold must give no file at all, instead of one outside the download
// folders.
TEST_F(NFeDistribuicao, NomesForjadosNaoGravam)
{
    ComponenteDist c;
    // Events have to be saved here; otherwise the missing event files would prove nothing.
    c.nfe.Configuracoes().Arquivos().SalvarEvento = true;
    // Three fields are altered, one in each document: the key of a summary, the Id of a complete
    // event and the CNPJ of an event summary. The rest of each document stays good, so only that
    // field can be the reason for the refusal.
    QByteArray chaveForjada = documentoDist(u("resNFe.xml"));
    chaveForjada.replace(kChaveResumo.toLatin1(), "../../../../../../../tmp/x-3526121144477700016155");
    QByteArray idForjado = documentoDist(u("procEventoNFe.xml"));
    idForjado.replace("Id=\"ID110111", "Id=\"ID/../../");
    QByteArray cnpjForjado = documentoDist(u("resEvento.xml"));
    cnpjForjado.replace("<CNPJ>11444777000161</CNPJ>", "<CNPJ>../../etc</CNPJ>");
    DistribuicaoFalsa d;
    // The last package is unaltered. Its file shows that saving works in this setup and that the
    // refused ones before it do not stop the rest.
    d.pacotes = {PacoteFalso{u("1"), u("resNFe_v1.01.xsd"), chaveForjada, QString()},
                 PacoteFalso{u("2"), u("procEventoNFe_v1.00.xsd"), idForjado, QString()},
                 PacoteFalso{u("3"), u("resEvento_v1.01.xsd"), cnpjForjado, QString()},
                 pacoteDist(u("4"), u("procEventoNFe_v1.00.xsd"), u("procEventoNFe.xml"))};
    responderDist(d);
    ASSERT_TRUE(c.nfe.DistribuicaoDFePorUltNSU(35, u("11222333000181"), u("0")));
    const QStringList lista = c.nfe.WebServices().DistribuicaoDFe().ListaArqs();
    // Refused packages are not even listed, unlike events left unsaved by the settings, and the
    // call as a whole still succeeds.
    ASSERT_EQ(lista.size(), 1);
    EXPECT_TRUE(lista[0].endsWith(u("/110111") + kChaveResumo + u("01-procEventoNFe.xml")));
    QStringList gravados;
    for (const QString &a : c.arquivos(false))
        if (!a.startsWith(u("salvar")))
            gravados << a;
    // Looks at the disk as well as the list, since a file could be written without being listed.
    EXPECT_EQ(gravados.size(), 1) << gravados.join(u(", ")).toStdString();
}

// ---------------------------------------------------------------------------
// Generic send

TEST_F(NFeDistribuicao, EnvioGenericoDevolveOCorpoSoap)
{
    // The plain component is enough: the generic send takes its address and action from its own
    // properties, not from the table of services.
    ComponenteAutorizacao c;
    const QString resposta = u("<retConsStatServ versao=\"4.00\"><cStat>107</cStat></retConsStatServ>");
    ambAutorizacao().servico->rota("/ws/Generico.asmx", fiscalteste::roteiroNFe4(u("Generico"), resposta));
    TNFeEnvioWebService &envio = c.nfe.WebServices().EnvioWebService();
    envio.XMLEnvio =
        u("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
          "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
    envio.URLEnvio = ambAutorizacao().servico->url(u("/ws/Generico.asmx"));
    envio.SoapAction = u("http://teste.fiscal/acao/generica");
    ASSERT_TRUE(envio.Executar());
    // Nobody set the version; it is read from the versao attribute of the XML to be sent.
    EXPECT_EQ(envio.VersaoDados, u("4.00"));
    // RetWS is everything inside the SOAP body, including the service's own result element. The
    // generic send knows no layout, so unwrapping further is left to the caller.
    EXPECT_EQ(envio.RetWS, u("<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/Generico\">") +
                               resposta + u("</nfeResultMsg>"));
    const Requisicao req = ambAutorizacao().servico->requisicoes().last();
    EXPECT_EQ(req.acaoSoap, QByteArray("http://teste.fiscal/acao/generica"));
    EXPECT_TRUE(QString::fromUtf8(req.corpo).contains(envio.XMLEnvio));

    // Tags are found whatever their case, prefix or attributes, and blanks around the content are
    // trimmed. An empty or self-closed body gives an empty text, not an error.
    EXPECT_EQ(radunfedistribuicao::CorpoSoap(u("<S:ENVELOPE><S:BODY a=\"1\"> x </S:BODY></S:ENVELOPE>")),
              u("x"));
    EXPECT_EQ(radunfedistribuicao::CorpoSoap(u("<Envelope><Body/></Envelope>")), QString());

    // The new route replaces the one above for the same address, so the second Executar, with the
    // same properties, meets HTTP status 500.
    Roteiro falha;
    falha.status = 500;
    ambAutorizacao().servico->rota("/ws/Generico.asmx", falha);
    const QString erro = erroDe([&] { envio.Executar(); });
    // With no service name to show, the message names the SOAP action. Only its beginning is
    // compared, as what follows depends on the transport.
    EXPECT_TRUE(erro.startsWith(u("WebService: http://teste.fiscal/acao/generica\r\n"
                                  "- Inativo ou Inoperante tente novamente.")))
        << erro.toStdString();
}

// ---------------------------------------------------------------------------
// Batch send and number skipping of the owner

TEST_F(NFeDistribuicao, EnviaSincronoSoConsultaOResultadoDoLoteApenasRecebido)
{
    {
        // Model 65 in synchronous mode: the answer to the batch already brings the protocol. The
        // note ends up confirmed without a query for the batch's result, so the count of those
        // queries must not move.
        ComponenteAutorizacao c(moNFCe);
        c.novaNota(65);
        // The fake must live as long as the sends that use it, so each block makes its own
        // together with its component.
        AutorizadorFalso fake(*ambAutorizacao().servico);
        const int antes = requisicoesA(u("NfeRetAutorizacao"));
        ASSERT_TRUE(c.nfe.Enviar(u("7"), false, true));
        EXPECT_EQ(c.nfe.WebServices().Enviar().cStat, 100);
        EXPECT_EQ(requisicoesA(u("NfeRetAutorizacao")), antes);
        EXPECT_TRUE(c.nfe.NotasFiscais().Items(0).Confirmada());
    }
    {
        ComponenteAutorizacao c;
        c.novaNota();
        AutorizadorFalso fake(*ambAutorizacao().servico);
        // The service takes the synchronous batch but answers only that it was received, without a
        // protocol. The component must then fall back to asking for the result by receipt number.
        fake.sincronoRecebido = true;
        const int antes = requisicoesA(u("NfeRetAutorizacao"));
        ASSERT_TRUE(c.nfe.Enviar(u("8"), false, true));
        EXPECT_EQ(fake.lotes().last().indSinc, u("1"));
        // One query is enough here, and it must use the receipt given in the batch's answer.
        EXPECT_EQ(requisicoesA(u("NfeRetAutorizacao")), antes + 1);
        EXPECT_EQ(c.nfe.WebServices().Retorno().Recibo(), fake.nRec);
        EXPECT_TRUE(c.nfe.NotasFiscais().Items(0).Confirmada());
    }
    {
        // A batch the service refused raises its reason.
        ComponenteAutorizacao c;
        c.novaNota();
        AutorizadorFalso fake(*ambAutorizacao().servico);
        // A code that is neither authorized nor received. The operation stops there and raises the
        // service's text.
        fake.cStatLote = 225;
        EXPECT_EQ(erroDe([&] { c.nfe.Enviar(u("9")); }), u("Rejeição: lote"));
    }
}

TEST_F(NFeDistribuicao, InutilizaRecusaDocumentoInvalido)
{
    ComponenteAutorizacao c;
    const int antes = requisicoesA(u("NfeInutilizacao"));
    // The exception type is checked along with the text: the refusal comes from the component's
    // own validation. The other arguments are plausible, so only the three-digit CNPJ can cause
    // it.
    EXPECT_EQ(erroDe<ERADuNFeException>([&] {
                  c.nfe.WebServices().Inutiliza(u("123"), u("Numeracao pulada por erro do sistema"), 26, 55,
                                                1, 10, 15);
              }),
              u("CNPJ: 123, inválido."));
    // Refused before anything is sent, so no number range can have been skipped by the service.
    EXPECT_EQ(requisicoesA(u("NfeInutilizacao")), antes);
}

// ---------------------------------------------------------------------------
// Component

TEST_F(NFeDistribuicao, LoteDeNotasLimitadoAntesDeAssinar)
{
    ComponenteAutorizacao c;
    AutorizadorFalso fake(*ambAutorizacao().servico);
    // An empty batch is refused first, while there is nothing to sign or send.
    EXPECT_EQ(erroDe([&] { c.nfe.Enviar(u("1")); }), u("ERRO: Nenhuma NF-e adicionada ao Lote"));

    // One note more than the limit, numbered 1000 to 1050 so that each has its own key.
    for (int i = 0; i < 51; ++i)
        c.novaNota(55, 1000 + i);
    EXPECT_EQ(erroDe([&] { c.nfe.Enviar(u("1")); }),
              u("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"));
    // An empty XMLOriginal shows that the limit is tested before any note is generated or signed.
    // Signing 51 notes only to refuse them would waste time and leave them changed.
    EXPECT_TRUE(c.nfe.NotasFiscais().Items(0).XMLOriginal().isEmpty());
    EXPECT_TRUE(fake.lotes().isEmpty());

    // Index 50 is the last of the 51. With 50 left the same component sends them, so the limit is
    // inclusive and the refusal left nothing behind that blocks a new attempt.
    c.nfe.NotasFiscais().Delete(50);
    ASSERT_TRUE(c.nfe.Enviar(u("1")));
    ASSERT_EQ(fake.lotes().size(), 1);
    EXPECT_EQ(fake.lotes().first().chaves.size(), 50);
    // The last note is looked at because its protocol is found only if the answers are matched
    // through to the end of the batch.
    EXPECT_TRUE(c.nfe.NotasFiscais().Items(49).Confirmada());
}

TEST_F(NFeDistribuicao, EventosProcuramANotaEOProtocolo)
{
    ComponenteDist c;
    // The note belongs to the component's list, so the events below can find it by key, and what a
    // consultation brings in is stored on it.
    NotaFiscal &nota = c.notaAssinada();
    const QString chave = nota.NumID();
    AutorizadorFalso fake(*ambAutorizacao().servico);
    fiscalteste::ProtocoloFalso prot;
    prot.chNFe = chave;
    prot.nProt = u("135260000000321");
    // What the fake answers when the note's situation is asked: this protocol number, which the
    // note itself does not have yet.
    fake.situacao.chNFe = chave;
    fake.situacao.prot = prot;
    ambAutorizacao().servico->rota(
        fiscalteste::caminhoNFe(u("RecepcaoEvento")),
        fiscalteste::roteiroNFe4(
            u("NFeRecepcaoEvento4"),
            operacoesteste::retEnvEvento(128, {operacoesteste::ResultadoEvento{chave}})));

    // Replaces whatever events are loaded with one cancellation, leaving issuer, sequence,
    // environment and protocol for the component to fill in. The reference returned belongs to the
    // list that the next call clears, so read it before calling again.
    const auto cancelamento = [&](const QString &ch) -> TInfEvento & {
        c.nfe.EventoNFe().InfEvento.Clear();
        TInfEvento &ev = c.nfe.EventoNFe().InfEvento.New()->InfEvento;
        ev.chNFe = ch;
        ev.dhEvento = QDateTime(QDate(2026, 12, 14), QTime(7, 59, 30));
        ev.tpEvento = teCancelamento;
        ev.DetEvento.xJust = u("Cancelamento por erro de digitacao");
        return ev;
    };

    // No key: the first note, its issuer; no protocol anywhere: a consultation first.
    TInfEvento &ev = cancelamento(QString());
    // A copy of the list, so its size stays that of the moment before the first event.
    const QStringList consultadasAntes = fake.chavesConsultadas();
    ASSERT_TRUE(c.nfe.EnviarEvento(42));
    // The missing fields are written into the event itself, so after sending the caller can read
    // there what was used: key and issuer from the note, sequence 1, environment from the
    // settings.
    EXPECT_EQ(ev.chNFe, chave);
    EXPECT_EQ(ev.CNPJ, nota.NFe().Emit.CNPJCPF);
    EXPECT_EQ(ev.nSeqEvento, 1);
    EXPECT_EQ(ev.tpAmb, taHomologacao);
    EXPECT_EQ(fake.chavesConsultadas().size(), consultadasAntes.size() + 1);
    EXPECT_EQ(fake.chavesConsultadas().last(), chave);
    EXPECT_EQ(ev.DetEvento.nProt, u("135260000000321"));
    // The protocol must also be in the XML that was sent. Filling it in after the XML was made
    // would satisfy the check above and still send an event without it.
    const QString enviado = QString::fromUtf8(requisicoesDist(u("RecepcaoEvento")).last().corpo);
    EXPECT_TRUE(enviado.contains(u("<nProt>135260000000321</nProt>"))) << enviado.toStdString();

    // The note's own protocol (the consultation brought it in) spares another one.
    cancelamento(chave);
    ASSERT_TRUE(c.nfe.EnviarEvento(43));
    // Still one more than at the start, the same as after the first event: the second found the
    // protocol on the note.
    EXPECT_EQ(fake.chavesConsultadas().size(), consultadasAntes.size() + 1);

    // A key of no loaded note.
    const QString outra = GerarChaveAcesso(35, u("11222333000181"), 1,
                                           QDateTime(QDate(2026, 12, 1), QTime(10, 0)), 999, 1, 10203040, 55);
    cancelamento(outra);
    EXPECT_EQ(erroDe([&] { c.nfe.EnviarEvento(44); }),
              u("Não existe NFe com a chave [") + outra + u("] carregada"));

    // Batch limits.
    c.nfe.EventoNFe().InfEvento.Clear();
    EXPECT_EQ(erroDe([&] { c.nfe.EnviarEvento(45); }), u("ERRO: Nenhum Evento adicionado ao Lote"));
    // The events are blank on purpose. The count is tested before their content, otherwise the
    // error would be about a missing key or field.
    for (int i = 0; i < 21; ++i)
        c.nfe.EventoNFe().InfEvento.New();
    const int eventosAntes = requisicoesDist(u("RecepcaoEvento")).size();
    EXPECT_EQ(erroDe([&] { c.nfe.EnviarEvento(46); }),
              u("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21"));
    EXPECT_EQ(requisicoesDist(u("RecepcaoEvento")).size(), eventosAntes);
}

TEST_F(NFeDistribuicao, CSCDoComponenteLevantaAMensagemDoServico)
{
    // The answer's code is compared through the log as well, so the handler is set before the
    // first call and gathers the lines of both.
    ComponenteDist c(moNFCe);
    QStringList log;
    c.nfe.OnGerarLog = [&log](const QString &linha, bool &) { log << linha; };
    // Sets the service's next answer. The operation indicator given must be the one of the call
    // that follows, 1 for iop1 and 3 for iop3. The answer carries one code in either case.
    const auto responder = [](int cStat, const QString &indOp, const QString &xMotivo) {
        ambAutorizacao().servico->rota(
            fiscalteste::caminhoNFe(QString::fromLatin1(operacoesteste::kServicoCSC)),
            fiscalteste::roteiroNFe4(u("CscNFCe"), operacoesteste::retAdmCscNFCe(
                                                       cStat, indOp, {{1, u("AAAABBBBCCCCDDDD")}}, xMotivo)));
    };
    responder(150, u("1"), u("CSC consultado"));
    ASSERT_TRUE(c.nfe.AdministrarCSC(u("11222333"), iop1, 0, QString()));
    EXPECT_EQ(c.nfe.WebServices().AdministrarCSCNFCe().RetAdmCSCNFCe().dadosCsc.Count(), 1);

    // Unlike the code in the answer, so finding this text in the log could only mean that the
    // request's code was written there.
    const QString revogado = u("IIIIJJJJKKKKLLLL");
    responder(154, u("3"), u("Rejeicao: CSC nao encontrado"));
    EXPECT_EQ(erroDe([&] { c.nfe.AdministrarCSC(u("11222333"), iop3, 2, revogado); }),
              u("Rejeicao: CSC nao encontrado"));
    // The failure is logged as well as raised, with the same text after the prefix.
    EXPECT_TRUE(log.contains(u("ERRO: Rejeicao: CSC nao encontrado")));
    // The code is a secret of the issuer, so no log line may show it, not even when revoking it
    // fails.
    for (const QString &linha : log)
        EXPECT_FALSE(linha.contains(revogado)) << linha.toStdString();
}
