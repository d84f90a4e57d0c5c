// The NF-e web-service base and the service-status query against the fake
// tax service over HTTPS with the test A1: the envelope (no header at 4.00),
// the SOAP action from the table or the default, the answers 107 and 108,
// every kind of failure through the whole chain with the settings put back,
// the fiscal integrator (NFC-e through it, NF-e around it), the model of a
// key and the SVRS receipt-time rule.
#include "certificados_teste.h"
#include "integrador_falso.h"
#include "nfew_suporte.h"
#include "platform/net/http.h"
#include "radudfeexception.h"
#include "dfeutil.h"
#include "radudfeutil.h"
#include "radunfewebservices.h"
#include "respostas_nfe.h"
#include "servico_falso.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using fiscalteste::IntegradorFalso;
using fiscalteste::Requisicao;
using fiscalteste::RespostaStatus;
using fiscalteste::Roteiro;
using fiscalteste::ServicoFalso;
using nfewteste::errosDeEsquema;

namespace {

// The namespace of the 4.00 status service. The default SOAP action below is this same text plus a
// slash and the operation name, so the two constants must change together.
const QString kWsdlStatus = u("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4");
const QString kAcaoPadrao = u("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
// Opening text of every failure these tests provoke in the query. The precise cause follows on the
// next line, so the tests compare this constant plus a CRLF plus the cause.
const QString kErroStatus =
    u("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");

// Certificates, folders and the fake service that the tests share. The order of the members
// matters: C++ initialises them as declared, so the folder must exist before the factory writes
// into it, and the factory before it issues the two certificates. Destruction runs backwards, so
// the service goes first and the folder last.
struct AmbienteStatus
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    certteste::Fabrica fabrica{pasta->path()};
    certteste::Certificado servidor = fabrica.emitir(u("servidor"), certteste::pedidoServidor());
    certteste::Certificado a1 = fabrica.emitir(u("a1"), certteste::pedidoA1());
    QString pastaAC, pastaVazia;
    std::unique_ptr<ServicoFalso> servico;

    AmbienteStatus()
    {
        // Two folders for the trusted authorities: one receives the test CA, the other stays empty
        // so that a test can make the fake's certificate fail verification just by pointing the
        // component at it.
        QDir(pasta->path()).mkdir(u("ac"));
        QDir(pasta->path()).mkdir(u("vazia"));
        pastaAC = pasta->filePath(u("ac"));
        pastaVazia = pasta->filePath(u("vazia"));
        QFile::copy(fabrica.arquivoCA(), pastaAC + u("/icp-teste.pem"));
        servico = std::make_unique<ServicoFalso>(servidor.arquivoCertPEM, servidor.arquivoChavePEM,
                                                 fabrica.arquivoCA());
    }
};

// Built at the first call and kept until the program ends, so the certificates are issued once.
// The price is shared state: the fake's routes and its list of requests carry over from one test
// to the next, which is why tests look at the last request or at a count taken before and after.
AmbienteStatus &ambStatus()
{
    static AmbienteStatus a;
    return a;
}

// A component of state SP in homologation whose service table sends every
// service to the fake (or to the table given), with the test A1.
struct ComponenteStatus
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuNFe nfe;
    QList<TStatusNFe> status;

    // Everything is set before any query is created. An empty table means the fake's own table; a
    // test that passes one decides itself where each service leads. The state is set to SP here,
    // so a test for another state has to change it after construction.
    explicit ComponenteStatus(TdfeModeloDF modelo = moNFe, QStringList tabela = {})
    {
        TConfiguracoesNFe &c = nfe.Configuracoes();
        c.Geral().setSSLLib(libOpenSSL);
        c.Geral().setModeloDF(modelo);
        c.Certificados().setArquivoPFX(ambStatus().a1.arquivoPFX);
        c.Certificados().setSenha(ambStatus().a1.senha);
        c.Arquivos().setPathSchemas(testutil::sourcePath(u("schemas/nfe")));
        c.Arquivos().setPathSalvar(pasta->filePath(u("salvar")));
        c.WebServices().setUF(u("SP"));
        c.WebServices().Ambiente = taHomologacao;
        c.WebServices().setParams(tabela.isEmpty() ? fiscalteste::tabelaServicosNFe(*ambStatus().servico)
                                                   : tabela);
        nfe.SSL().setPastaCertificadosAC(ambStatus().pastaAC);
        // The time of day is frozen at 8:00, so calls on the same day give the same instant. The
        // first test relies on this to work out the prefix of the saved files after the call has
        // ended.
        nfe.Relogio.Agora = [] { return QDateTime(QDate::currentDate(), QTime(8, 0)); };
        // Records each status as it is announced, which lets a test check the whole sequence and
        // not just the final state. The lambda holds the address of this object, so a component
        // must stay where it was built. A test that assigns its own handler replaces this one and
        // must do the recording itself.
        nfe.OnStatusChange = [this](TRADuDFe *) { status << nfe.Status(); };
    }
};

// Counts by path, so requests for other services do not disturb the figure. Use it as a difference
// between two moments, because other tests may already have sent status requests to the shared
// fake.
int requisicoesDoStatus()
{
    int n = 0;
    for (const Requisicao &r : ambStatus().servico->requisicoes())
        n += r.caminho == fiscalteste::caminhoNFe(u("NfeStatusServico")) ? 1 : 0;
    return n;
}

// Sets the raw answer of the status route: HTTP status, body and delay. It stays in force after
// the test ends, so a test that goes by HTTPS must set its own answer first and not count on the
// previous one.
void responderStatus(const Roteiro &roteiro)
{
    ambStatus().servico->rota(fiscalteste::caminhoNFe(u("NfeStatusServico")), roteiro);
}

// Wraps the given fields in a well-formed 4.00 SOAP envelope and hands it to the raw overload. Use
// that overload directly when the envelope itself or the HTTP status has to be wrong.
void responderStatus(const RespostaStatus &r)
{
    responderStatus(fiscalteste::roteiroNFe4(u("NFeStatusServico4"), fiscalteste::retConsStatServ(r)));
}

// Turns the library's exception into its message so that it can be compared as text. When nothing
// is raised, the fixed text returned matches no expected message, so a missing failure is reported
// as a mismatch. An exception of another type passes through and fails the test.
QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VOVUrURaZazerurar &e) {
        return e.message();
    }
    return u("(nada levantado)");
}

// The loopback switch is global to the process, so it is turned on before each test and must be
// turned off again afterwards, or it would reach tests outside this fixture.
class NFeStatusServico : public ::testing::Test
{
  protected:
    void SetUp() override { net::setLoopbackOnly(true); }
    void TearDown() override { net::setLoopbackOnly(false); }
};

} // namespace

TEST_F(NFeStatusServico, EmOperacaoContraOServicoFalso)
{
    RespostaStatus r;
    // An average time of 3 seconds in the answer must come out as a wait of 3000 below. That
    // adjustment is asked for by AjustaAguardaConsultaRet, which is therefore set before the call.
    r.tMed = 3;
    responderStatus(r);
    ComponenteStatus c;
    c.nfe.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
    TNFeStatusServico st(&c.nfe);
    EXPECT_EQ(st.HeaderElement, u("nfeCabecMsg"));

    ASSERT_TRUE(st.Executar());
    EXPECT_EQ(st.cStat, 107);
    EXPECT_EQ(st.xMotivo, u("Serviço em Operação"));
    // The message is the reason, a CRLF and then the remark. This answer has no remark, so the
    // CRLF is left at the end; the 108 answer further down shows both parts filled.
    EXPECT_EQ(st.Msg, u("Serviço em Operação\r\n"));
    EXPECT_EQ(st.versao, u("4.00"));
    EXPECT_EQ(st.tpAmb, taHomologacao);
    EXPECT_EQ(st.cUF, 35);
    EXPECT_EQ(st.tMed, 3);
    EXPECT_EQ(st.dhRecbto, QDateTime(QDate(2026, 12, 14), QTime(8, 0, 5)));
    EXPECT_FALSE(st.dhRetorno.isValid());
    EXPECT_EQ(c.nfe.Configuracoes().WebServices().AguardarConsultaRet, 3000u);

    // The envelope: no declaration of its own, no header at 4.00, the NF-e
    // namespace's WSDL; the consStatServ message valid against its schema.
    const QString envelope =
        u("<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
          "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
          "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
          "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
          "versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
          "<xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>");
    EXPECT_EQ(st.DadosEnvelopeSoap, envelope);
    EXPECT_EQ(errosDeEsquema(st.DadosMsg, u("schemas/nfe/consStatServ_v4.00.xsd")), QString());
    const Requisicao req = ambStatus().servico->requisicoes().last();
    // The declaration is added only to the bytes sent: DadosEnvelopeSoap holds the envelope
    // without it, and the body on the wire is the declaration followed by exactly that text.
    EXPECT_EQ(req.corpo, (u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + envelope).toUtf8());
    EXPECT_EQ(req.acaoSoap, kAcaoPadrao.toUtf8());
    // The holder's name as recorded by the fake shows that the A1 was presented in the TLS
    // handshake, not merely loaded by the component.
    EXPECT_TRUE(req.titular.contains("EMPRESA TESTE LTDA")) << req.titular.constData();

    // Busy while the call ran, idle afterwards; the header element is back.
    EXPECT_EQ(c.status, QList<TStatusNFe>({stNFeStatusServico, stIdle}));
    EXPECT_EQ(st.HeaderElement, u("nfeCabecMsg"));

    // Request and answer saved under the clock's prefix.
    const QString prefixo = c.nfe.Relogio.Agora().toString(u("yyyyMMddHHmmss"));
    const QStringList salvos = QDir(c.nfe.Configuracoes().Arquivos().PathSalvar()).entryList(QDir::Files);
    // The directory listing is sorted by name, so the request comes before the answer. Comparing
    // the whole list also proves that the call saved nothing else.
    EXPECT_EQ(salvos, QStringList({prefixo + u("-ped-sta.xml"), prefixo + u("-sta.xml")}));

    // 108: false, with the reason.
    r.cStat = 108;
    r.xMotivo = u("Serviço Paralisado Momentaneamente (curto prazo)");
    r.xObs = u("Volta em 5 minutos");
    responderStatus(r);
    // The same query object runs again, so the results of the 107 answer must be overwritten by
    // the new ones.
    EXPECT_FALSE(st.Executar());
    EXPECT_EQ(st.cStat, 108);
    EXPECT_EQ(st.Msg, u("Serviço Paralisado Momentaneamente (curto prazo)\r\nVolta em 5 minutos"));
    // 109 with its return time.
    r.cStat = 109;
    // The answer still carries the reason and remark of the 108 case, as only the code and the
    // return time change. That is why only the time is checked: 10:00 with offset -03:00 is
    // expected as 10:00 local, the clock reading as written.
    r.dhRetorno = u("2026-12-14T10:00:00-03:00");
    responderStatus(r);
    EXPECT_FALSE(st.Executar());
    EXPECT_EQ(st.dhRetorno, QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
}

TEST_F(NFeStatusServico, AcaoDaTabelaOuAPadrao)
{
    responderStatus(RespostaStatus());

    // The table gives its own action: that one is sent.
    QStringList tabela = fiscalteste::tabelaServicosNFe(*ambStatus().servico);
    // The entry is replaced only when the whole line matches. If the table's format or default
    // action changed, nothing would be replaced and the checks below would fail on the old action.
    for (QString &linha : tabela)
        if (linha == u("NfeStatusServico_4.00=") + kAcaoPadrao)
            linha = u("NfeStatusServico_4.00=urn:acao-da-tabela");
    ComponenteStatus daTabela(moNFe, tabela);
    TNFeStatusServico st(&daTabela.nfe);
    ASSERT_TRUE(st.Executar());
    EXPECT_EQ(st.SoapAction, u("urn:acao-da-tabela"));
    EXPECT_EQ(ambStatus().servico->requisicoes().last().acaoSoap, "urn:acao-da-tabela");

    // A table without WSDL and action: the defaults of the 4.00 service.
    ComponenteStatus semAcoes(moNFe,
                              fiscalteste::tabelaServicosNFe(*ambStatus().servico, u("SP"), u("H"), false));
    TNFeStatusServico st2(&semAcoes.nfe);
    ASSERT_TRUE(st2.Executar());
    EXPECT_EQ(st2.Servico, kWsdlStatus);
    EXPECT_EQ(st2.SoapAction, kAcaoPadrao);
    EXPECT_TRUE(st2.DadosEnvelopeSoap.contains(u("<nfeDadosMsg xmlns=\"") + kWsdlStatus + u("\">")));
    EXPECT_EQ(ambStatus().servico->requisicoes().last().acaoSoap, kAcaoPadrao.toUtf8());
}

TEST_F(NFeStatusServico, FalhasPelaCadeiaInteiraDevolvemOsAjustes)
{
    const QByteArray inteiro =
        fiscalteste::envelopeNFe4(u("NFeStatusServico4"), fiscalteste::retConsStatServ({}));
    // The result is complete but its closing tag and all that follows are cut off. No result can
    // be extracted, so the error must quote the raw body, starting at the XML declaration.
    const QByteArray semFim = inteiro.left(inteiro.indexOf("</nfeResultMsg>"));
    // One failure: how to provoke it and how the message must go on. The preparation receives a
    // component already built, so it can change both the fake's answer and the settings. Only the
    // start of the cause is compared, since the rest can vary, as with the URL after the HTTP 500
    // text.
    struct Caso
    {
        const char *nome;
        std::function<void(ComponenteStatus &)> preparar;
        const char *causa; // the start of the line after the service's text
    };
    // Returns a preparation step that sets the route when it is run, not when the table is built;
    // otherwise the last case would overwrite the answers of all the others. The capture is by
    // value because the parameters are gone by the time the step runs.
    const auto responder = [](int status, const QByteArray &corpo, int atrasoMs = 0) {
        return [=](ComponenteStatus &) {
            Roteiro r;
            r.status = status;
            r.corpo = corpo;
            r.atrasoMs = atrasoMs;
            responderStatus(r);
        };
    };
    const Caso casos[] = {
        {"HTTP 500", responder(500, "<erro>interno</erro>"),
         "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: https://"},
        {"tempo esgotado",
         [&](ComponenteStatus &c) {
             // The answer itself is good but held back for 2500 ms, well beyond the time-out of
             // 800 set next, so the only possible cause of failure is the waiting.
             responder(200,
                       fiscalteste::envelopeNFe4(u("NFeStatusServico4"), fiscalteste::retConsStatServ({})),
                       2500)(c);
             c.nfe.Configuracoes().WebServices().setTimeOut(800);
         },
         "Erro Interno: 28\r\n"},
        {"TLS",
         [&](ComponenteStatus &c) {
             // The body is irrelevant here: with no known authority the connection is refused
             // during the handshake, before any answer is read.
             responder(200, "{}")(c);
             c.nfe.SSL().setPastaCertificadosAC(ambStatus().pastaVazia);
         },
         "Erro Interno: 60\r\n"},
        {"sem elemento de resultado", responder(200, "<html>Em manutenção</html>"),
         "Erro ao obter resposta do webservice.\r\n<html>Em manutenção</html>"},
        {"envelope cortado", responder(200, semFim), "Erro ao obter resposta do webservice.\r\n<?xml"},
        {"XML mal formado",
         responder(200, fiscalteste::envelopeNFe4(
                            u("NFeStatusServico4"),
                            u("<retConsStatServ><cStat>107</cStat><xMotivo>x</retConsStatServ>"))),
         "Erro ao obter resposta do webservice.\r\n<retConsStatServ><cStat>107"},
    };
    for (const Caso &caso : casos) {
        // A new component for each case keeps the short time-out and the empty authority folder
        // from leaking into the next one.
        ComponenteStatus c;
        caso.preparar(c);
        TNFeStatusServico st(&c.nfe);
        // Something switches the SSL type while the call runs; it must come back.
        c.nfe.OnStatusChange = [&](TRADuDFe *) {
            // This handler replaces the one set by the constructor, so it has to record the status
            // too. The SSL type is switched only on the busy notice; switching it on the idle
            // notice as well could undo the very restoration being checked.
            c.status << c.nfe.Status();
            if (c.nfe.Status() == stNFeStatusServico)
                c.nfe.SSL().SSLType = LT_TLSv1_3;
        };
        ASSERT_EQ(c.nfe.SSL().SSLType, LT_TLSv1_2);
        const QString erro = erroDe([&] { st.Executar(); });
        EXPECT_TRUE(erro.startsWith(kErroStatus + u("\r\n") + u(caso.causa)))
            << caso.nome << ": " << erro.toStdString();
        // These checks run after the exception has left Executar, so they prove that the clean-up
        // happens on the failure path too: SSL type, header element and idle status, with exactly
        // one busy and one idle notice.
        EXPECT_EQ(c.nfe.SSL().SSLType, LT_TLSv1_2) << caso.nome;
        EXPECT_EQ(st.HeaderElement, u("nfeCabecMsg")) << caso.nome;
        EXPECT_EQ(c.nfe.Status(), stIdle) << caso.nome;
        EXPECT_EQ(c.status, QList<TStatusNFe>({stNFeStatusServico, stIdle})) << caso.nome;
    }
}

TEST_F(NFeStatusServico, IntegradorSoParaNFCe)
{
    const QString respostaB64 = dfeutil::CodificarBase64(
        fiscalteste::envelopeNFe4(u("NFeStatusServico4"), fiscalteste::retConsStatServ(RespostaStatus())));
    // A complete integrator answer has seven fields, and the SOAP envelope travels in the seventh
    // as base64. The others are numbered so that reading the wrong position would not yield a
    // valid envelope.
    const QStringList seteCampos = {u("1"), u("2"), u("3"), u("4"), u("5"), u("6"), respostaB64};

    // An NFC-e status goes through the integrator, not by HTTPS.
    {
        // Both environments are joined in one table because this same component is switched to
        // production further down and must find its service there as well.
        ComponenteStatus c(moNFCe, fiscalteste::tabelaServicosNFe(*ambStatus().servico, u("SP"), u("H")) +
                                       fiscalteste::tabelaServicosNFe(*ambStatus().servico, u("SP"), u("P")));
        IntegradorFalso integrador;
        integrador.campos = seteCampos;
        c.nfe.setIntegrador(&integrador);
        const int antes = requisicoesDoStatus();
        TNFeStatusServico st(&c.nfe);
        ASSERT_TRUE(st.Executar());
        EXPECT_EQ(st.cStat, 107);
        EXPECT_EQ(requisicoesDoStatus(), antes);
        ASSERT_EQ(integrador.comandos.size(), 1);
        const IntegradorFalso::Comando &cmd = integrador.comandos.first();
        EXPECT_EQ(cmd.metodo, u("HNfeStatusServico2Soap12"));
        EXPECT_EQ(cmd.componente, u("NFCE"));
        // The order of the parameters is part of the check. The last one is the base64 of the
        // declaration plus the envelope, the same content that an HTTPS call sends as its body.
        EXPECT_EQ(cmd.parametros,
                  QStringList({u("versaoDados=4.00"), u("cUF=35"),
                               u("dados=") +
                                   dfeutil::CodificarBase64((u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
                                                             st.DadosEnvelopeSoap)
                                                                .toUtf8())}));
        EXPECT_TRUE(st.DadosEnvelopeSoap.contains(u("<consStatServ")));

        // In production the method has no "H".
        c.nfe.Configuracoes().WebServices().Ambiente = taProducao;
        ASSERT_TRUE(st.Executar());
        EXPECT_EQ(integrador.comandos.last().metodo, u("NfeStatusServico2Soap12"));

        // Fewer than seven fields: the third, or the integrator's answer is invalid.
        for (const auto &[campos, causa] :
             {std::pair{QStringList({u("1"), u("2"), u("Sessão recusada"), u("4")}), u("Sessão recusada")},
              std::pair{QStringList({u("1"), u("2")}), u("Resposta do Integrador inválida")}}) {
            // With four fields the third is taken as the cause; with two there is no third, so the
            // general message is used. In both cases the text comes after the service's usual
            // opening.
            integrador.campos = campos;
            EXPECT_EQ(erroDe([&] { st.Executar(); }), kErroStatus + u("\r\n") + causa);
        }
    }

    // An NF-e goes by HTTPS with the integrator detached, and linked again
    // afterwards, also when the send fails.
    {
        responderStatus(RespostaStatus());
        ComponenteStatus c(moNFe);
        IntegradorFalso integrador;
        integrador.campos = seteCampos;
        c.nfe.setIntegrador(&integrador);
        const int antes = requisicoesDoStatus();
        TNFeStatusServico st(&c.nfe);
        ASSERT_TRUE(st.Executar());
        EXPECT_EQ(requisicoesDoStatus(), antes + 1);
        EXPECT_TRUE(integrador.comandos.isEmpty());
        // The pointer must be the same one that was set, since the component has to lose sight of
        // the integrator during the call and find it again afterwards.
        EXPECT_EQ(c.nfe.Integrador(), &integrador);

        Roteiro erro;
        erro.status = 500;
        responderStatus(erro);
        EXPECT_TRUE(erroDe([&] { st.Executar(); }).startsWith(kErroStatus));
        EXPECT_EQ(c.nfe.Integrador(), &integrador);
        EXPECT_TRUE(integrador.comandos.isEmpty());
    }
}

TEST_F(NFeStatusServico, VersoesAnterioresEModeloDaChave)
{
    // Below 4.00 the header stays and the old services are named.
    struct Caso
    {
        const char *uf;
        TdfeVersaoDF versao;
        TdfeModeloDF modelo;
        TdfeTipoEmissao forma;
        const char *servico, *acao;
    };
    const QString w = u("http://www.portalfiscal.inf.br/nfe/wsdl/");
    // The first row is the exception: BA, NF-e and normal emission together select the service
    // without the "2" and an action with the operation name appended. Each later row changes just
    // one of those three conditions, and each time the result falls back to NfeStatusServico2,
    // whose action equals the service.
    for (const Caso &caso : {
             Caso{"BA", ve310, moNFe, teNormal, "NfeStatusServico", "NfeStatusServico/NfeStatusServicoNF"},
             Caso{"BA", ve310, moNFCe, teNormal, "NfeStatusServico2", "NfeStatusServico2"},
             Caso{"BA", ve310, moNFe, teContingencia, "NfeStatusServico2", "NfeStatusServico2"},
             Caso{"SP", ve310, moNFe, teNormal, "NfeStatusServico2", "NfeStatusServico2"},
         }) {
        QStringList tabela = fiscalteste::tabelaServicosNFe(u("https://127.0.0.1:9"), u(caso.uf), u("H"));
        // The version is part of the entry's key, so the 4.00 entries are renamed to 3.10 to be
        // found by a component set to that version.
        for (QString &linha : tabela)
            linha.replace(u("_4.00="), u("_3.10="));
        ComponenteStatus c(caso.modelo, tabela);
        c.nfe.Configuracoes().WebServices().setUF(u(caso.uf));
        c.nfe.Configuracoes().Geral().setVersaoDF(caso.versao);
        c.nfe.Configuracoes().Geral().FormaEmissao = caso.forma;
        QString enviado;
        // The handler keeps the envelope for the header check and supplies the answer itself, so
        // the address in the table need not lead to a working service.
        c.nfe.OnTransmit = [&](const QString &dados, const QString &, const QString &, const QString &,
                               QString &resposta, int32_t &, int32_t &) {
            enviado = dados;
            resposta = QString::fromUtf8(fiscalteste::envelopeNFe4(
                u("NfeStatusServico2"), fiscalteste::retConsStatServ(RespostaStatus())));
        };
        TNFeStatusServico st(&c.nfe);
        ASSERT_TRUE(st.Executar()) << caso.uf;
        EXPECT_EQ(st.Servico, w + u(caso.servico)) << caso.uf;
        EXPECT_EQ(st.SoapAction, w + u(caso.acao)) << caso.uf;
        // Taken from the settings because the state code differs between the rows for BA and SP.
        const QString cUF = QString::number(c.nfe.Configuracoes().WebServices().UFCodigo());
        EXPECT_TRUE(
            enviado.contains(u("<soap12:Header><nfeCabecMsg xmlns=\"") + w + u(caso.servico) + u("\"><cUF>") +
                             cUF + u("</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg></soap12:Header>")))
            << enviado.toStdString();
    }

    // The model of a key, or the configured one.
    ComponenteStatus c(moNFCe);
    TNFeStatusServico st(&c.nfe);
    // The model is the pair of digits at offset 20, after the state (2), year and month (4) and
    // CNPJ (14). The component is configured for NFC-e, so getting NF-e from the first key proves
    // that the key wins over the setting.
    const QString chave55 = u("35261211222333000181550010000000011000000010");
    const QString chave65 = u("35261211222333000181650010000000011000000010");
    EXPECT_EQ(st.ObterModeloDaChave(chave55), moNFe);
    EXPECT_EQ(st.ObterModeloDaChave(chave65), moNFCe);
    EXPECT_EQ(st.ObterModeloDaChave(u("   ")), moNFCe);
    // Model 57 is neither NF-e nor NFC-e, so the key decides nothing and the configured model is
    // returned, just as for a blank key.
    EXPECT_EQ(st.ObterModeloDaChave(QString(chave55).replace(20, 2, u("57"))), moNFCe);
    // Changing the setting after the query was created must change the result, so the configured
    // model has to be read at each call and not stored in the constructor.
    c.nfe.Configuracoes().Geral().setModeloDF(moNFe);
    EXPECT_EQ(st.ObterModeloDaChave(QString()), moNFe);
}

TEST(NFeStatusServicoSVRS, HoraDeRecebimentoAjustada)
{
    const QString svrs =
        u("https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx");
    const QString outro = u("https://homologacao.nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx");
    const auto dh = [](int a, int m, int d, int h, int n, int s = 0) {
        return QDateTime(QDate(a, m, d), QTime(h, n, s));
    };
    struct Caso
    {
        const char *nome;
        QString url;
        QDateTime agora, recebido;
        // The state decides whether summer time applied on the day in question. Where it did, an
        // hour ahead is legitimate and the time stays, as in the December row for RS; BA on the
        // same day had none, so its 9:00 becomes 8:00.
        const char *uf;
        QDateTime esperado;
    };
    const QDateTime agora = dh(2026, 12, 14, 8, 0);
    // The gap is counted in whole minutes and must exceed 50: 50 minutes and 59 seconds counts as
    // 50 and stays, while 51 minutes turns 8:51 into 7:51. The gap counts in either direction but
    // the hour is always subtracted, so 7:00 against a clock of 8:00 becomes 6:00. Another
    // authoriser's URL or an invalid time is left as it is.
    const Caso casos[] = {
        {"uma hora adiante", svrs, agora, dh(2026, 12, 14, 9, 0), "RS", dh(2026, 12, 14, 8, 0)},
        {"uma hora atrás", svrs, agora, dh(2026, 12, 14, 7, 0), "RS", dh(2026, 12, 14, 6, 0)},
        {"50 minutos e 59 segundos", svrs, agora, dh(2026, 12, 14, 8, 50, 59), "RS",
         dh(2026, 12, 14, 8, 50, 59)},
        {"51 minutos", svrs, agora, dh(2026, 12, 14, 8, 51), "RS", dh(2026, 12, 14, 7, 51)},
        {"outro autorizador", outro, agora, dh(2026, 12, 14, 9, 0), "SP", dh(2026, 12, 14, 9, 0)},
        {"horário de verão no estado", svrs, dh(2017, 12, 14, 8, 0), dh(2017, 12, 14, 9, 0), "RS",
         dh(2017, 12, 14, 9, 0)},
        {"estado sem horário de verão", svrs, dh(2017, 12, 14, 8, 0), dh(2017, 12, 14, 9, 0), "BA",
         dh(2017, 12, 14, 8, 0)},
        {"último verão", svrs, dh(2019, 1, 10, 8, 0), dh(2019, 1, 10, 9, 0), "SC", dh(2019, 1, 10, 9, 0)},
        {"depois do último verão", svrs, dh(2019, 3, 1, 8, 0), dh(2019, 3, 1, 9, 0), "SC",
         dh(2019, 3, 1, 8, 0)},
        {"sem data", svrs, agora, QDateTime(), "RS", QDateTime()},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(radunfewebservices::AjustarDataHoraRecebimento(c.url, c.recebido, c.agora, u(c.uf)),
                  c.esperado)
            << c.nome;

    // Through the query: an answer of state 43 from the SVRS, an hour ahead.
    ComponenteStatus comp(
        moNFe, fiscalteste::tabelaServicosNFe(u("https://nfe-homologacao.svrs.rs.gov.br"), u("SP"), u("H")));
    comp.nfe.Relogio.Agora = [&] { return agora; };
    // The clock is now fixed on a set day, so the check of the certificate's validity is turned
    // off to keep its dates from deciding the outcome.
    comp.nfe.Configuracoes().Certificados().VerificarValidade = false;
    comp.nfe.OnTransmit = [](const QString &, const QString &, const QString &, const QString &,
                             QString &resposta, int32_t &, int32_t &) {
        RespostaStatus r;
        r.cUF = 43;
        r.dhRecbto = u("2026-12-14T09:00:00-03:00");
        resposta = QString::fromUtf8(
            fiscalteste::envelopeNFe4(u("NFeStatusServico4"), fiscalteste::retConsStatServ(r)));
    };
    TNFeStatusServico st(&comp.nfe);
    ASSERT_TRUE(st.Executar());
    // The answer says 9:00 and the clock 8:00, a gap of 60 minutes, so the query itself must have
    // applied the rule and taken off the hour.
    EXPECT_EQ(st.dhRecbto, dh(2026, 12, 14, 8, 0));
}
