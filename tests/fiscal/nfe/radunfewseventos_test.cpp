// Sending events, number skipping, the registry query and the CSC
// administration against the fake tax service over HTTPS with the test A1:
// the service each event goes to, each event signed on its own and checked
// against the schemas before anything leaves, the results matched to their
// events and the processed events stored; the signed number-skipping request
// and its stored ProcInutNFe; the MT registry body; the CSC codes kept out of
// the saved files and the log.
#include "certificados_teste.h"
#include "dfeutil.h"
#include "nfew_suporte.h"
#include "platform/net/http.h"
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "radunfewseventos.h"
#include "respostas_operacoes.h"
#include "servico_falso.h"
#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using fiscalteste::Requisicao;
using fiscalteste::Roteiro;
using fiscalteste::ServicoFalso;
using nfewteste::errosDeEsquema;
using operacoesteste::ResultadoEvento;

namespace {

// Each test scripts the answer of one or more routes of a single fake service, builds a fresh
// component pointed at it, runs a web-service object and then compares three things: the fields of
// that object, the requests the service recorded, and the files under the component's folder. The
// fake service is shared by the whole process and keeps its routes and requests from test to test.
// A route must therefore be set before the call that uses it, and request counts are compared with
// a number taken earlier in the same test.
const QString kCNPJOp = u("11222333000181");
const QString kCNPJDestOp = u("10000000000307");
const QString kCPFOp = u("11144477735");

// Member order matters here: members are built from top to bottom and destroyed in reverse. The
// factory needs the folder's path, both certificates need the factory, and the service needs the
// server certificate, so moving a line up would use something not built yet. The folder goes last,
// after everything that has files in it.
struct AmbienteOp
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    certteste::Fabrica fabrica{pasta->path()};
    certteste::Certificado servidor = fabrica.emitir(u("servidor"), certteste::pedidoServidor());
    certteste::Certificado a1 = fabrica.emitir(u("a1"), certteste::pedidoA1());
    QString pastaAC;
    std::unique_ptr<ServicoFalso> servico;

    AmbienteOp()
    {
        // QFile::copy does not create directories, so the folder is made before the CA file goes
        // into it. Each component later gets this folder through setPastaCertificadosAC.
        QDir(pasta->path()).mkdir(u("ac"));
        pastaAC = pasta->filePath(u("ac"));
        QFile::copy(fabrica.arquivoCA(), pastaAC + u("/icp-teste.pem"));
        servico = std::make_unique<ServicoFalso>(servidor.arquivoCertPEM, servidor.arquivoChavePEM,
                                                 fabrica.arquivoCA());
    }
};

// The environment is a function-local static, built on the first call and reused from then on.
// Certificates are thus issued once per run, and the reference stays valid for the tests that
// follow.
AmbienteOp &ambOp()
{
    static AmbienteOp a;
    return a;
}

// A component of state SP in homologation whose services are the fake's,
// with the test A1, saving everything under its own folder.
struct ComponenteOp
{
    // Declared before the component, so the folder is removed only after the component has been
    // destroyed.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuNFe nfe;
    QStringList log;

    explicit ComponenteOp(TdfeModeloDF modelo = moNFe)
    {
        TConfiguracoesNFe &c = nfe.Configuracoes();
        c.Geral().setSSLLib(libOpenSSL);
        c.Geral().setModeloDF(modelo);
        c.Certificados().setArquivoPFX(ambOp().a1.arquivoPFX);
        c.Certificados().setSenha(ambOp().a1.senha);
        c.Arquivos().setPathSchemas(testutil::sourcePath(u("schemas/nfe")));
        c.Arquivos().setPathSalvar(pasta->filePath(u("salvar")));
        c.Arquivos().PathEvento = pasta->filePath(u("eventos"));
        c.Arquivos().PathInu = pasta->filePath(u("inu"));
        // Both saving switches are on because the CSC test counts the files left by its calls and
        // searches their text for codes.
        c.Geral().Salvar = true;
        c.WebServices().Salvar = true;
        c.WebServices().setUF(u("SP"));
        c.WebServices().Ambiente = taHomologacao;
        // The service table is built from the running fake service, so creating a component also
        // starts the shared environment if no test has done so yet.
        c.WebServices().setParams(operacoesteste::tabelaOperacoes(*ambOp().servico));
        nfe.SSL().setPastaCertificadosAC(ambOp().pastaAC);
        // The clock reads eight in the morning of the current day however long a test runs. A test
        // that needs a later moment replaces this function, as the CSC test does between its two
        // calls.
        nfe.Relogio.Agora = [] { return QDateTime(QDate::currentDate(), QTime(8, 0)); };
        // The lambda keeps a pointer to this object, so a component must stay where it was built.
        // The tests hold each one as a local and do not move it.
        nfe.OnGerarLog = [this](const QString &linha, bool &) { log << linha; };
    }

    // Every file saved under the component's folder, with its text.
    QMap<QString, QString> arquivos() const
    {
        // Walks all subfolders, so the general, event and number-skipping paths are covered, and a
        // file written to the wrong one of them is still seen. Keys are full paths, which lets
        // callers test the end of a name.
        QMap<QString, QString> r;
        QDirIterator it(pasta->path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString nome = it.next();
            QFile f(nome);
            f.open(QIODevice::ReadOnly);
            r.insert(nome, QString::fromUtf8(f.readAll()));
        }
        return r;
    }
};

// The service name picks the path and the WSDL name goes into the scripted answer; they differ, as
// in NfeInutilizacao and NFeInutilizacao4. Calling this again for a service changes what later
// calls receive, which the test of results without type or sequence uses.
void responderOp(const QString &servico, const QString &wsdl, const QString &retorno)
{
    ambOp().servico->rota(fiscalteste::caminhoNFe(servico), fiscalteste::roteiroNFe4(wsdl, retorno));
}

// The list also holds requests made by earlier tests in the same process. Callers therefore
// compare its size with one taken before the call, or look only at the last entry.
QList<Requisicao> requisicoesOp(const QString &servico)
{
    QList<Requisicao> r;
    for (const Requisicao &q : ambOp().servico->requisicoes())
        if (q.caminho == fiscalteste::caminhoNFe(servico))
            r << q;
    return r;
}

// Returns the message of the library's exception, or a fixed text when nothing is raised, so one
// comparison can check either outcome. An exception of another type is not caught here and reaches
// the test itself.
QString erroOp(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VOVUrURaZazerurar &e) {
        return e.message();
    }
    return u("(nada levantado)");
}

// Exit code and messages of "xmlsec1 --verify" on a signed document, the
// test CA trusted and the Id of that element recognised.
std::pair<int, QString> xmlsec1Op(const QString &xml, const QString &elementoAssinado)
{
    // An XML signature points at the signed element by its Id, but without a DTD xmlsec1 does not
    // know which attribute is an identifier. Naming the element with its namespace lets the
    // reference resolve. The path given is the same on each call, so two checks must not run at
    // the same time.
    return ambOp().fabrica.verificarXml(xml, QDir(ambOp().pasta->path()).filePath(u("assinado.xml")),
                                        {u("http://www.portalfiscal.inf.br/nfe:") + elementoAssinado});
}

// The n-th (from 0) element of that name in a text, whole.
QString elementoOp(const QString &texto, const QString &tag, int n = 0)
{
    // Starting at -1 makes the first search begin at position 0; each later search begins one past
    // the previous match. The space after the tag keeps longer names from matching, and it also
    // means the element must carry at least one attribute.
    qsizetype p = -1;
    for (int i = 0; i <= n; ++i)
        p = texto.indexOf(u("<") + tag + u(" "), p + 1);
    const QString fim = u("</") + tag + u(">");
    // The end is the first closing tag after the start, so this suits elements that do not contain
    // others of their own name. When the start was not found this value is not used, since the
    // next line returns an empty string.
    const qsizetype q = texto.indexOf(fim, p) + fim.size();
    return p < 0 ? QString() : texto.mid(p, q - p);
}

// Only the model and the number vary; issuer, date and the remaining parts are fixed. The same key
// can then go into both the event sent and the scripted result. The NFC-e test passes 65 for the
// model and keeps the default number.
QString chaveOp(int modelo = 55, int numero = 123)
{
    return GerarChaveAcesso(35, kCNPJOp, 1, QDateTime(QDate(2026, 12, 1), QTime(10, 0)), numero, 1, 10203040,
                            modelo);
}

// Adds an event to the batch and returns a reference into it, so a caller can still change fields,
// such as the author's CNPJ or a text that is too short. Details are filled in for cancellations
// and correction letters only; for other types the caller sets what the schema asks for. Two
// events of one type for one note need different sequences, because the Id is made of type, key
// and sequence.
TInfEvento &novoEvento(TEventoNFe &lote, TdfeTpEvento tipo, const QString &chave, int seq = 1)
{
    TInfEvento &ev = lote.InfEvento.New()->InfEvento;
    ev.tpAmb = taHomologacao;
    ev.CNPJ = kCNPJOp;
    ev.chNFe = chave;
    ev.dhEvento = QDateTime(QDate(2026, 12, 14), QTime(7, 59, 30));
    ev.tpEvento = tipo;
    ev.nSeqEvento = seq;
    if (tipo == teCancelamento) {
        ev.DetEvento.nProt = u("135260000000017");
        ev.DetEvento.xJust = u("Cancelamento por erro de digitacao");
    } else if (tipo == teCCe) {
        // The ampersand has to be escaped on its way into the XML, so the schema and signature
        // checks on correction letters cover that as well.
        ev.DetEvento.xCorrecao = u("Corrige o endereco do destinatario & a placa");
        ev.DetEvento.SetxCondUso(QString());
    }
    return ev;
}

class NFeOperacoes : public ::testing::Test
{
  protected:
    // This is a process-wide setting, so TearDown puts it back. GoogleTest runs TearDown even
    // after a failed ASSERT, so the setting does not leak into other tests.
    void SetUp() override { net::setLoopbackOnly(true); }
    void TearDown() override { net::setLoopbackOnly(false); }
    nfewteste::FusoFixo fuso;
};

} // namespace

// ---------------------------------------------------------------------------
// Events

TEST_F(NFeOperacoes, CancelamentoNaUFConfirmacaoNoAN)
{
    // Two components send two kinds of event for the same note. Both routes are scripted before
    // either call, so an event sent to the wrong service would get an answer but show up in the
    // request counts.
    const QString chave = chaveOp();
    responderOp(u("RecepcaoEvento"), u("NFeRecepcaoEvento4"),
                operacoesteste::retEnvEvento(128, {ResultadoEvento{chave}}));
    // The result names the confirmation's type because results are matched to events by more than
    // the key.
    ResultadoEvento conf{chave, u("210200")};
    responderOp(u(operacoesteste::kServicoEventoAN), u("NFeRecepcaoEvento4"),
                operacoesteste::retEnvEvento(128, {conf}));
    const int antesUF = int(requisicoesOp(u("RecepcaoEvento")).size());
    const int antesAN = int(requisicoesOp(u(operacoesteste::kServicoEventoAN)).size());

    ComponenteOp c;
    TEventoNFe &lote = c.nfe.EventoNFe();
    novoEvento(lote, teCancelamento, chave);
    TNFeEnvEvento env(&c.nfe, lote);
    env.idLote = 42;
    ASSERT_TRUE(env.Executar()) << env.Msg.toStdString();
    EXPECT_EQ(env.cStat, 128);
    EXPECT_EQ(requisicoesOp(u("RecepcaoEvento")).size(), antesUF + 1);
    EXPECT_EQ(env.Layout, lnRecepcaoEvento);
    EXPECT_EQ(env.SoapAction,
              u("http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEvento"));
    // The batch and the event have separate statuses: 128 says the batch was processed, 135 is the
    // outcome of this one event.
    EXPECT_EQ(lote.InfEvento.Items(0)->RetInfEvento.cStat, 135);
    // The batch number set on the sending object is copied into the batch: 42 was never assigned
    // to it directly.
    EXPECT_EQ(lote.idLote, 42);

    ComponenteOp d;
    TEventoNFe &manif = d.nfe.EventoNFe();
    TInfEvento &ev = novoEvento(manif, teManifDestConfirmacao, chave);
    // A confirmation comes from the note's recipient, so the author's CNPJ set by the helper is
    // replaced, and the body code is set explicitly.
    ev.CNPJ = kCNPJDestOp;
    ev.setcOrgao(91);
    TNFeEnvEvento envAN(&d.nfe, manif);
    ASSERT_TRUE(envAN.Executar()) << envAN.Msg.toStdString();
    EXPECT_EQ(envAN.Layout, lnRecepcaoEventoAN);
    EXPECT_EQ(requisicoesOp(u(operacoesteste::kServicoEventoAN)).size(), antesAN + 1);
    // The state's count has not moved since the cancellation, so the confirmation went to the
    // national service alone and not to both.
    EXPECT_EQ(requisicoesOp(u("RecepcaoEvento")).size(), antesUF + 1);
    EXPECT_EQ(manif.InfEvento.Items(0)->RetInfEvento.cStat, 135);
    EXPECT_TRUE(envAN.DadosMsg.contains(u("<tpEvento>210200</tpEvento>")));
}

TEST_F(NFeOperacoes, EPECDaNFCeEmSP)
{
    const QString chave = chaveOp(65);
    ResultadoEvento epec{chave, u("110140")};
    // The answer uses 136 in place of the usual 135, to show that this status also leads to a
    // stored document.
    epec.cStat = 136;
    responderOp(u(operacoesteste::kServicoEPEC), u("NFeRecepcaoEvento4"),
                operacoesteste::retEnvEvento(128, {epec}));
    const int antes = int(requisicoesOp(u(operacoesteste::kServicoEPEC)).size());

    ComponenteOp c(moNFCe);
    TEventoNFe &lote = c.nfe.EventoNFe();
    TInfEvento &ev = novoEvento(lote, teEPECNFe, chave);
    TDetEvento &det = ev.DetEvento;
    // The helper fills in no details for this type, so the test supplies the whole set before the
    // message is checked against its schema.
    det.cOrgaoAutor = 35;
    det.tpAutor = tau1;
    det.verAplic = u("VX 1.0");
    det.dhEmi = QDateTime(QDate(2026, 12, 14), QTime(7, 50));
    det.tpNF = tnSaida;
    det.IE = u("111111111111");
    det.vNF = rtl::Currency(100.0);
    det.vICMS = rtl::Currency(18.0);
    det.vST = rtl::Currency(0.0);
    det.Destinatario.UF = u("SP");
    det.Destinatario.CNPJCPF = kCPFOp;
    TNFeEnvEvento env(&c.nfe, lote);
    ASSERT_TRUE(env.Executar()) << env.Msg.toStdString();
    EXPECT_EQ(env.Layout, lnEventoEPEC);
    EXPECT_EQ(requisicoesOp(u(operacoesteste::kServicoEPEC)).size(), antes + 1);
    EXPECT_FALSE(lote.InfEvento.Items(0)->RetInfEvento.XML.isEmpty()) << "136 is registered too";
}

TEST_F(NFeOperacoes, DoisEventosAssinadosUmAUmEResultadosPorEvento)
{
    const QString chave = chaveOp();
    // Two correction letters of one note; the answer lists the second
    // first: each event must still get the result of its own sequence.
    ResultadoEvento segunda{chave, u("110110"), 2, 573, u("Rejeicao: Duplicidade de evento")};
    // The status is left at its default, which the checks below expect to be 135.
    ResultadoEvento cce{chave, u("110110"), 1};
    responderOp(u("RecepcaoEvento"), u("NFeRecepcaoEvento4"), operacoesteste::retEnvEvento(128, {segunda, cce}));
    const int antes = int(requisicoesOp(u("RecepcaoEvento")).size());

    ComponenteOp c;
    TEventoNFe &lote = c.nfe.EventoNFe();
    novoEvento(lote, teCCe, chave);
    novoEvento(lote, teCCe, chave, 2);
    // A signer that hands back its text with an XML declaration: the
    // declaration ends up once, in front of the whole message.
    const QString declaracao = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // A signer separate from the component's own: it has no hook, so signing inside the hook
    // cannot call the hook again.
    TDFeSSL outro;
    outro.setSSLCryptLib(cryOpenSSL);
    outro.setSSLXmlSignLib(xsXmlSec);
    outro.setArquivoPFX(ambOp().a1.arquivoPFX);
    outro.setSenha(ambOp().a1.senha);
    int assinaturas = 0;
    // The hook replaces the text with an already signed one and counts its calls. Two events must
    // give exactly two calls; one call would mean that the batch was signed as a whole.
    c.nfe.SSL().AntesDeAssinar = [&](QString &xml, const QString &doc, const QString &inf, const QString &,
                                     const QString &, const QString &) {
        ++assinaturas;
        xml = declaracao + outro.Assinar(xml, doc, inf);
    };
    TNFeEnvEvento env(&c.nfe, lote);
    env.idLote = 7;
    ASSERT_TRUE(env.Executar()) << env.Msg.toStdString();

    // The message sent: two evento, each signed on its own, the one
    // declaration in front of the whole message.
    const QList<Requisicao> reqs = requisicoesOp(u("RecepcaoEvento"));
    ASSERT_EQ(reqs.size(), antes + 1);
    const QString corpo = QString::fromUtf8(reqs.last().corpo);
    // The comparison starts at the envEvento element because an XML declaration is legal only at
    // the very start of a document, so the one in DadosMsg cannot appear inside the SOAP envelope.
    EXPECT_TRUE(corpo.contains(env.DadosMsg.mid(env.DadosMsg.indexOf(u("<envEvento")))));
    EXPECT_EQ(assinaturas, 2);
    EXPECT_TRUE(env.DadosMsg.startsWith(declaracao + u("<envEvento ")))
        << env.DadosMsg.left(120).toStdString();
    EXPECT_EQ(env.DadosMsg.count(u("<?xml")), 1);
    EXPECT_EQ(env.DadosMsg.count(u("<Signature ")), 2);
    EXPECT_EQ(errosDeEsquema(env.DadosMsg, u("schemas/nfe/envEvento_v1.00.xsd")).toStdString(), "");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Each event is cut out of the batch and verified by itself, so its signature must hold
        // without anything from the surrounding element.
        const auto [rc, saida] = xmlsec1Op(elementoOp(env.DadosMsg, u("evento"), i), u("infEvento"));
        EXPECT_EQ(rc, 0) << saida.toStdString();
    }

    // The correction letter (135): its own result, processed document, file.
    const TInfEventoCollectionItem &primeiro = *lote.InfEvento.Items(0);
    // This is sequence 1, which came second in the answer. Matching by position would have given
    // it 573.
    EXPECT_EQ(primeiro.RetInfEvento.cStat, 135);
    EXPECT_EQ(primeiro.RetInfEvento.nProt, u("135260000000101"));
    EXPECT_TRUE(
        primeiro.RetInfEvento.XML.startsWith(u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe")));
    EXPECT_EQ(
        errosDeEsquema(primeiro.RetInfEvento.XML, u("schemas/nfe/procEventoNFe_v1.00.xsd")).toStdString(),
        "");
    EXPECT_TRUE(primeiro.RetInfEvento.XML.contains(u("<tpEvento>110110</tpEvento>")));
    const auto [rc, saida] = xmlsec1Op(primeiro.RetInfEvento.XML, u("infEvento"));
    EXPECT_EQ(rc, 0) << "the stored event keeps a valid signature: " << saida.toStdString();
    // The file name is the Id without its letters: the type 110110, the 44 digits of the key and
    // the sequence 01 make 52 digits, followed by the suffix.
    const QString esperado = dfeutil::SomenteDigitos(primeiro.InfEvento.Id) + u("-procEventoNFe.xml");
    EXPECT_EQ(primeiro.InfEvento.Id, u("ID110110") + chave + u("01"));
    EXPECT_TRUE(primeiro.RetInfEvento.NomeArquivo.endsWith(u("/") + esperado));
    // The returned list keeps the order of the answer, so its item 1 belongs to item 0 of the
    // batch. Both must carry the same file name.
    EXPECT_EQ(env.EventoRetorno().RetInfEvento.Items(1)->RetInfEvento.NomeArquivo,
              primeiro.RetInfEvento.NomeArquivo);
    ASSERT_TRUE(QFile::exists(primeiro.RetInfEvento.NomeArquivo));

    // The second letter (573): its result, no document, no file.
    const TInfEventoCollectionItem &segundo = *lote.InfEvento.Items(1);
    EXPECT_EQ(segundo.RetInfEvento.cStat, 573);
    EXPECT_EQ(segundo.RetInfEvento.xMotivo, u("Rejeicao: Duplicidade de evento"));
    EXPECT_TRUE(segundo.RetInfEvento.XML.isEmpty());
    EXPECT_TRUE(segundo.RetInfEvento.NomeArquivo.isEmpty());
    // Counts over the whole component folder, so a document stored for the rejected letter would
    // be noticed wherever it was written.
    int procs = 0;
    for (const QString &nome : c.arquivos().keys())
        procs += nome.endsWith(u("-procEventoNFe.xml")) ? 1 : 0;
    EXPECT_EQ(procs, 1);
    EXPECT_TRUE(QFile::exists(c.nfe.Configuracoes().Arquivos().PathSalvar() + u("7-ped-eve.xml")));
}

// The answer's schema makes a result's type and sequence optional: a
// rejection with its key alone still reaches its event; a result without
// the key answers no event, and the processed batch is still a success.
TEST_F(NFeOperacoes, ResultadoSemTipoNemSequenciaChegaAoSeuEvento)
{
    // The result with only a key comes first in the answer, yet the first event must not take it.
    // The complete result claims sequence 1, which leaves the other for sequence 2.
    const QString chave = chaveOp();
    ResultadoEvento duplicado{chave, QString(), 0, 573, u("Rejeicao: Duplicidade de evento")};
    ResultadoEvento cce{chave, u("110110"), 1};
    responderOp(u("RecepcaoEvento"), u("NFeRecepcaoEvento4"), operacoesteste::retEnvEvento(128, {duplicado, cce}));
    {
        ComponenteOp c;
        TEventoNFe &lote = c.nfe.EventoNFe();
        novoEvento(lote, teCCe, chave);
        novoEvento(lote, teCCe, chave, 2);
        TNFeEnvEvento env(&c.nfe, lote);
        ASSERT_TRUE(env.Executar()) << env.Msg.toStdString();
        EXPECT_EQ(lote.InfEvento.Items(0)->RetInfEvento.cStat, 135);
        EXPECT_FALSE(lote.InfEvento.Items(0)->RetInfEvento.XML.isEmpty());
        EXPECT_EQ(lote.InfEvento.Items(1)->RetInfEvento.cStat, 573);
        EXPECT_EQ(lote.InfEvento.Items(1)->RetInfEvento.xMotivo, u("Rejeicao: Duplicidade de evento"));
        EXPECT_TRUE(lote.InfEvento.Items(1)->RetInfEvento.XML.isEmpty());
    }

    // Nothing but the status: no event gets it; each keeps an empty result.
    ResultadoEvento nu{QString(), QString(), 0, 573, u("Rejeicao: Duplicidade de evento")};
    responderOp(u("RecepcaoEvento"), u("NFeRecepcaoEvento4"), operacoesteste::retEnvEvento(128, {nu}));
    ComponenteOp c;
    TEventoNFe &lote = c.nfe.EventoNFe();
    novoEvento(lote, teCCe, chave);
    novoEvento(lote, teCCe, chave, 2);
    TNFeEnvEvento env(&c.nfe, lote);
    EXPECT_TRUE(env.Executar()) << env.Msg.toStdString();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Zero is the status of an event that no result has reached.
        EXPECT_EQ(lote.InfEvento.Items(i)->RetInfEvento.cStat, 0);
        EXPECT_TRUE(lote.InfEvento.Items(i)->RetInfEvento.XML.isEmpty());
    }
    EXPECT_EQ(env.Msg, u("Lote de evento processado"));
    // The same batch sent through the component's own method also succeeds, although none of its
    // events received a result.
    EXPECT_TRUE(c.nfe.EnviarEvento(1));
}

TEST_F(NFeOperacoes, EventoSemEsquemaOuDetalheInvalidoNaoSai)
{
    // Both services are counted, because the refusals below must happen before anything is sent to
    // either of them.
    const int antes = int(requisicoesOp(u("RecepcaoEvento")).size());
    const int antesAN = int(requisicoesOp(u(operacoesteste::kServicoEventoAN)).size());

    ComponenteOp c;
    TEventoNFe &semEsquema = c.nfe.EventoNFe();
    // This event type has no schema, so the batch is refused with that message instead of being
    // sent unchecked.
    novoEvento(semEsquema, teEncerramento, chaveOp());
    TNFeEnvEvento env(&c.nfe, semEsquema);
    EXPECT_EQ(erroOp([&] { env.Executar(); }),
              u("Falha na validação da Mensagem do Evento: Schema do Evento não foi definido"));

    ComponenteOp d;
    TEventoNFe &curta = d.nfe.EventoNFe();
    // Replaces the helper's valid correction with five characters, fewer than the schema allows
    // for xCorrecao.
    novoEvento(curta, teCCe, chaveOp()).DetEvento.xCorrecao = u("Curta");
    TNFeEnvEvento envCurta(&d.nfe, curta);
    const QString erro = erroOp([&] { envCurta.Executar(); });
    EXPECT_TRUE(erro.startsWith(u("Falha na validação dos dados do Evento: "))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(u("xCorrecao"))) << "libxml2's text names the element: " << erro.toStdString();

    // A batch has the schema of its last event with one: a correction
    // letter's details do not pass the cancellation's schema.
    ComponenteOp e;
    TEventoNFe &misto = e.nfe.EventoNFe();
    novoEvento(misto, teCCe, chaveOp());
    novoEvento(misto, teCancelamento, chaveOp());
    TNFeEnvEvento envMisto(&e.nfe, misto);
    const QString erroMisto = erroOp([&] { envMisto.Executar(); });
    EXPECT_TRUE(erroMisto.startsWith(u("Falha na validação dos dados do Evento: "))) << erroMisto.toStdString();

    EXPECT_EQ(requisicoesOp(u("RecepcaoEvento")).size(), antes);
    EXPECT_EQ(requisicoesOp(u(operacoesteste::kServicoEventoAN)).size(), antesAN);
}

// ---------------------------------------------------------------------------
// Number skipping

TEST_F(NFeOperacoes, InutilizacaoHomologadaEGuardada)
{
    operacoesteste::RespostaInutilizacao r;
    r.CNPJ = kCNPJOp;
    responderOp(u("NfeInutilizacao"), u("NFeInutilizacao4"), operacoesteste::retInutNFe(r));

    ComponenteOp c;
    TNFeInutilizacao inu(&c.nfe);
    inu.CNPJ = kCNPJOp;
    inu.Modelo = 55;
    inu.Serie = 1;
    // The year is given with four digits here; the Id and the document read back carry 24. The
    // other tests pass 24 directly.
    inu.Ano = 2024;
    inu.NumeroInicial = 10;
    inu.NumeroFinal = 15;
    inu.SetJustificativa(u("  Falha no sistema de emissao  "));
    EXPECT_EQ(inu.Justificativa(), u("Falha no sistema de emissao"));
    ASSERT_TRUE(inu.Executar()) << inu.Msg.toStdString();
    EXPECT_EQ(inu.cStat, 102);
    EXPECT_EQ(inu.Protocolo, r.nProt);
    // The Id reads 35 for the state, 24 for the year, the 14-digit CNPJ, 55 for the model, 001 for
    // the series, then 000000010 and 000000015 for the range. That makes 41 digits after the
    // letters.
    EXPECT_EQ(inu.ID, u("ID3524") + kCNPJOp + u("55001000000010000000015"));

    // The signed request: valid and accepted by xmlsec1.
    EXPECT_EQ(errosDeEsquema(inu.DadosMsg, u("schemas/nfe/inutNFe_v4.00.xsd")).toStdString(), "");
    const auto [rc, saida] = xmlsec1Op(inu.DadosMsg, u("infInut"));
    EXPECT_EQ(rc, 0) << saida.toStdString();

    // The stored ProcInutNFe.
    EXPECT_EQ(errosDeEsquema(inu.XMLProcInutNFe, u("schemas/nfe/procInutNFe_v4.00.xsd")).toStdString(), "");
    EXPECT_TRUE(inu.NomeArquivo.endsWith(u("/") + dfeutil::SomenteDigitos(inu.ID) + u("-procInutNFe.xml")));
    QFile f(inu.NomeArquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString guardado = QString::fromUtf8(f.readAll());
    // The file must hold exactly the text kept in memory, since that text is loaded again below.
    EXPECT_EQ(guardado, inu.XMLProcInutNFe);

    // Loaded back into the component's request.
    TinutNFe &lido = c.nfe.InutNFe();
    ASSERT_TRUE(lido.LerXMLFromString(guardado));
    EXPECT_EQ(lido.Id, inu.ID);
    EXPECT_EQ(lido.Versao, u("4.00"));
    EXPECT_EQ(lido.ano, 24);
    EXPECT_EQ(lido.CNPJ, kCNPJOp);
    EXPECT_EQ(lido.nNFIni, 10);
    EXPECT_EQ(lido.nNFFin, 15);
    EXPECT_EQ(lido.xJust, u("Falha no sistema de emissao"));
    EXPECT_EQ(lido.Signature.URI, u("#") + inu.ID);
    EXPECT_FALSE(lido.Signature.SignatureValue.isEmpty());
    EXPECT_FALSE(lido.Signature.X509Certificate.isEmpty());
    EXPECT_EQ(lido.RetInutNFe.cStat, 102);
    EXPECT_EQ(lido.RetInutNFe.nProt, r.nProt);
    EXPECT_EQ(lido.XML, guardado);
}

TEST_F(NFeOperacoes, InutilizacaoRepetidaGuardadaMasFalsa)
{
    // A refused request has no protocol number, so it is cleared here. The call returns false, yet
    // the document is still stored and must pass the schema without that number.
    operacoesteste::RespostaInutilizacao r;
    r.cStat = 563;
    r.xMotivo = u("Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa");
    r.CNPJ = kCNPJOp;
    r.nProt.clear();
    responderOp(u("NfeInutilizacao"), u("NFeInutilizacao4"), operacoesteste::retInutNFe(r));

    ComponenteOp c;
    TNFeInutilizacao inu(&c.nfe);
    inu.CNPJ = kCNPJOp;
    inu.Serie = 1;
    inu.Ano = 24;
    inu.NumeroInicial = 10;
    inu.NumeroFinal = 15;
    inu.SetJustificativa(u("Falha no sistema"));
    EXPECT_FALSE(inu.Executar());
    EXPECT_EQ(inu.Msg, r.xMotivo);
    EXPECT_TRUE(QFile::exists(inu.NomeArquivo));
    EXPECT_EQ(errosDeEsquema(inu.XMLProcInutNFe, u("schemas/nfe/procInutNFe_v4.00.xsd")).toStdString(), "");
}

TEST_F(NFeOperacoes, InutilizacaoRecusadaAntesDeEnviar)
{
    const int antes = int(requisicoesOp(u("NfeInutilizacao")).size());
    ComponenteOp c;
    TNFeInutilizacao inu(&c.nfe);
    // The text has 17 characters with its spaces but 14 without them, so the minimum of 15 applies
    // after trimming. Blanks alone get the other message, and exactly 15 characters pass.
    EXPECT_EQ(erroOp([&] { inu.SetJustificativa(u("  1234567890abcd ")); }),
              u("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo "
                "15 caracteres"));
    EXPECT_EQ(erroOp([&] { inu.SetJustificativa(u("   ")); }),
              u("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    EXPECT_EQ(erroOp([&] { inu.SetJustificativa(u("1234567890abcde")); }), u("(nada levantado)"));

    inu.CNPJ = kCNPJOp;
    // Model 59 is refused by Executar itself, and the unchanged request count shows that it
    // happens before sending.
    inu.Modelo = 59;
    inu.Ano = 24;
    inu.NumeroInicial = inu.NumeroFinal = 1;
    EXPECT_TRUE(erroOp([&] { inu.Executar(); }).contains(u("Modelo Inválido: 59")));
    EXPECT_EQ(requisicoesOp(u("NfeInutilizacao")).size(), antes);
}

// ---------------------------------------------------------------------------
// Registry

TEST_F(NFeOperacoes, CadastroDeMTEEntradas)
{
    fiscalteste::RespostaCadastro r;
    r.UF = u("MT");
    r.cUF = 51;
    r.CNPJ = kCNPJOp;
    fiscalteste::EntradaCadastro e;
    e.CNPJ = kCNPJOp;
    e.UF = u("MT");
    e.IE = u("131234567");
    e.xNome = u("EMPRESA TESTE LTDA");
    e.xLgr = u("RUA UM");
    e.cMun = u("5103403");
    r.infCad = {e};
    responderOp(u("NfeConsultaCadastro"), u("CadConsultaCadastro4"), fiscalteste::retConsCad(r));

    ComponenteOp c;
    TNFeConsultaCadastro cad(&c.nfe);
    cad.setUF(u("mt"));
    cad.setIE(u("131234567"));
    // Setting one identifier clears the one set before, so the IE is now empty and only the CNPJ
    // goes into the query.
    cad.setCNPJ(kCNPJOp);
    EXPECT_TRUE(cad.IE().isEmpty());
    cad.setCPF(QString());
    EXPECT_EQ(cad.CNPJ(), kCNPJOp) << "an empty CPF leaves the others alone";
    ASSERT_TRUE(cad.Executar()) << cad.Msg.toStdString();
    EXPECT_EQ(cad.cStat, 111);
    EXPECT_EQ(cad.cUF, 51);
    ASSERT_EQ(cad.RetConsCad().InfCad.Count(), 1);
    EXPECT_EQ(cad.RetConsCad().InfCad.Items(0)->xNome, u("EMPRESA TESTE LTDA"));
    EXPECT_EQ(cad.RetConsCad().InfCad.Items(0)->cMun, 5103403);
    EXPECT_EQ(cad.BodyElement, u("nfeDadosMsg")) << "back to its name after the call";

    const QString corpo = QString::fromUtf8(requisicoesOp(u("NfeConsultaCadastro")).last().corpo);
    // For MT the message is wrapped in an extra consultaCadastro element, which is why the name of
    // the body element changes during the call and has to be restored afterwards.
    EXPECT_TRUE(corpo.contains(u("<consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                                 "CadConsultaCadastro4\"><nfeDadosMsg><ConsCad ")))
        << corpo.toStdString();
    // The CNPJ follows the state directly, so the cleared IE left no element behind. The state
    // goes out in lower case, as it was given.
    EXPECT_TRUE(corpo.contains(u("<UF>mt</UF><CNPJ>") + kCNPJOp +
                               u("</CNPJ></infCons></ConsCad></nfeDadosMsg>"
                                 "</consultaCadastro>")));

    // After a failure the body element is back as well.
    Roteiro falha;
    falha.status = 500;
    falha.corpo = "erro";
    // This route stays in place after the test, so another test of this service has to script its
    // own answer first.
    ambOp().servico->rota(fiscalteste::caminhoNFe(u("NfeConsultaCadastro")), falha);
    TNFeConsultaCadastro erro(&c.nfe);
    erro.setUF(u("MT"));
    erro.setCPF(kCPFOp);
    EXPECT_NE(erroOp([&] { erro.Executar(); }), u("(nada levantado)"));
    EXPECT_EQ(erro.BodyElement, u("nfeDadosMsg"));
}

// ---------------------------------------------------------------------------
// CSC

TEST_F(NFeOperacoes, CSCAdministradoSemCodigoNosArquivosENoLog)
{
    const QString codigo1 = u("AAAABBBBCCCCDDDD"), codigo2 = u("EEEEFFFFGGGGHHHH");
    responderOp(u(operacoesteste::kServicoCSC), u("CscNFCe"),
                operacoesteste::retAdmCscNFCe(151, u("2"), {{1, codigo1}, {2, codigo2}}, u("CSC incluido")));

    ComponenteOp c(moNFCe);
    TAdministrarCSCNFCe csc(&c.nfe);
    // The root is the first eight digits of the test CNPJ.
    csc.RaizCNPJ = u("11222333");
    csc.indOp = iop2;
    ASSERT_TRUE(csc.Executar()) << csc.Msg.toStdString();
    EXPECT_EQ(csc.SoapAction, u("http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe/admCscNFCe"));
    ASSERT_EQ(csc.RetAdmCSCNFCe().dadosCsc.Count(), 2);
    EXPECT_EQ(csc.RetAdmCSCNFCe().dadosCsc.Items(1)->codigoCsc, codigo2)
        << "the answer object keeps the codes";
    EXPECT_EQ(csc.Msg, u("CSC incluido"));

    // A revocation names its code in the request: neither it nor the
    // answer's codes reach a file or the log.
    const QString revogado = u("IIIIJJJJKKKKLLLL");
    responderOp(
        u(operacoesteste::kServicoCSC), u("CscNFCe"),
        operacoesteste::retAdmCscNFCe(154, u("3"), {{2, revogado}}, u("Rejeicao: CSC nao encontrado")));
    // The clock moves on one minute before the second call, and the file count below expects both
    // calls to have left their own files.
    c.nfe.Relogio.Agora = [] { return QDateTime(QDate::currentDate(), QTime(8, 1)); };
    csc.indOp = iop3;
    csc.idCsc = 2;
    csc.codigoCsc = revogado;
    EXPECT_FALSE(csc.Executar());
    // The code has to be present in the message actually sent, with the identifier 2 padded to six
    // digits; masking applies to what is saved and logged.
    EXPECT_TRUE(csc.DadosMsg.contains(u("<idCsc>000002</idCsc><codigoCsc>") + revogado + u("</codigoCsc>")));
    EXPECT_EQ(csc.RetAdmCSCNFCe().dadosCsc.Items(0)->codigoCsc, revogado);

    const QMap<QString, QString> arquivos = c.arquivos();
    EXPECT_EQ(arquivos.size(), 8) << "request, answer and their envelopes of each call";
    for (auto it = arquivos.cbegin(); it != arquivos.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        for (const QString &codigo : {codigo1, codigo2, revogado})
            EXPECT_FALSE(it.value().contains(codigo));
        // A file that mentions the element must also show the mask, which proves that the code was
        // replaced and that the element was not simply dropped.
        if (it.value().contains(u("codigoCsc"))) {
            EXPECT_TRUE(it.value().contains(u("****************")));
        }
    }
    // Without at least one log line the loop below would pass without checking anything.
    ASSERT_FALSE(c.log.isEmpty());
    for (const QString &linha : c.log)
        for (const QString &codigo : {codigo1, codigo2, revogado})
            EXPECT_FALSE(linha.contains(codigo)) << linha.toStdString();
}

TEST(NFeOperacoesCSC, MascaraDosCodigos)
{
    // The mask always has sixteen asterisks, even for the three-letter codes here, so it does not
    // reveal the length. It must work with a namespace prefix, with attributes and on escaped
    // markup, as when XML is carried as text. An empty element stays empty.
    EXPECT_EQ(
        radunfewseventos::MascararCSC(
            u("<a><codigoCsc>ABC</codigoCsc><ns:codigoCsc x=\"1\">DEF</ns:codigoCsc>"
              "&lt;codigoCsc&gt;GHI&lt;/codigoCsc&gt;<codigoCsc></codigoCsc></a>")),
        u("<a><codigoCsc>****************</codigoCsc><ns:codigoCsc x=\"1\">****************</ns:codigoCsc>"
          "&lt;codigoCsc&gt;****************&lt;/codigoCsc&gt;<codigoCsc></codigoCsc></a>"));
}

TEST_F(NFeOperacoes, IdSemOsDigitosEsperadosNaoDaNomeDeArquivo)
{
    // A 13-digit CNPJ gives an Id one digit short: the request still goes
    // (the service judges it), but no file is named after such an Id.
    operacoesteste::RespostaInutilizacao r;
    r.CNPJ = kCNPJOp;
    responderOp(u("NfeInutilizacao"), u("NFeInutilizacao4"), operacoesteste::retInutNFe(r));

    ComponenteOp c;
    TNFeInutilizacao inu(&c.nfe);
    // Thirteen digits instead of fourteen leave 40 digits in the Id where 41 are expected.
    inu.CNPJ = kCNPJOp.left(13);
    inu.Serie = 1;
    inu.Ano = 24;
    inu.NumeroInicial = 10;
    inu.NumeroFinal = 15;
    inu.SetJustificativa(u("Falha no sistema de emissao"));
    const QString erro = erroOp([&] { inu.Executar(); });
    // The message quotes the Id without its two leading letters, hence mid(2).
    EXPECT_TRUE(erro.contains(u("Identificador da inutilização inválido para nome de arquivo: \"") +
                              inu.ID.mid(2) + u("\"")))
        << erro.toStdString();
    for (const QString &nome : c.arquivos().keys())
        EXPECT_FALSE(nome.endsWith(u("-procInutNFe.xml"))) << nome.toStdString();
}
