// HTTPS sends of the security facade against the fake tax service on
// loopback: client certificate, headers, refusals, time-outs, HTTP errors,
// redirects and the certificate downloaded from a URL.
#include "certificados_teste.h"
#include "dfeutil.h"
#include "platform/net/http.h"
#include "radudfeexception.h"
#include "radudfessl.h"
#include "servico_falso.h"
#include "testutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <tuple>

using fiscalteste::Requisicao;
using fiscalteste::Roteiro;
using fiscalteste::ServicoFalso;

namespace {

// Certificates and servers made once for the program.
struct Ambiente
{
    // Members are initialised in the order they are declared, and each certificate needs its
    // factory, which needs its folder. Moving a folder below its factory would read a null
    // pointer. Destruction runs the other way, so the two services go before the folders that hold
    // their certificate and key files.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    std::unique_ptr<QTemporaryDir> pastaOutra = testutil::tempDir();
    certteste::Fabrica fabrica{pasta->path()};
    // This CA is never copied into pastaAC nor given to a service, so what it issues stands for a
    // certificate from an unaccepted issuer.
    certteste::Fabrica outraAC{pastaOutra->path()};
    certteste::Certificado servidor = fabrica.emitir(QStringLiteral("servidor"), certteste::pedidoServidor());
    certteste::Certificado a1 = fabrica.emitir(QStringLiteral("a1"), certteste::pedidoA1());
    certteste::Certificado deOutraAC = outraAC.emitir(QStringLiteral("outro"), certteste::pedidoA1());
    QString pastaAC;
    // Nothing is ever put in this folder. A facade pointed at it has no root to check the server
    // against.
    QString pastaVazia;
    // Asks for client certificates of the test CA.
    std::unique_ptr<ServicoFalso> servico;
    // Asks for none (certificate downloads).
    std::unique_ptr<ServicoFalso> downloads;

    Ambiente()
    {
        QDir(pasta->path()).mkdir(QStringLiteral("ac"));
        QDir(pasta->path()).mkdir(QStringLiteral("vazia"));
        pastaAC = pasta->filePath(QStringLiteral("ac"));
        pastaVazia = pasta->filePath(QStringLiteral("vazia"));
        // The trust folder gets only the CA certificate, apart from the other files the factory
        // keeps in its own folder.
        QFile::copy(fabrica.arquivoCA(), pastaAC + QStringLiteral("/icp-teste.pem"));
        servico = std::make_unique<ServicoFalso>(servidor.arquivoCertPEM, servidor.arquivoChavePEM,
                                                 fabrica.arquivoCA());
        // Both services present the same server certificate, so a facade that trusts pastaAC can
        // talk to either one.
        downloads =
            std::make_unique<ServicoFalso>(servidor.arquivoCertPEM, servidor.arquivoChavePEM, QString());
    }
};

// Built on the first call and kept until the program ends. The services, their routes and their
// request logs are therefore shared by the tests: new routes need paths of their own, and counts
// have to be compared before and after, not against zero.
Ambiente &amb()
{
    static Ambiente a;
    return a;
}

// Gives each caller a new facade that should work: certificate from memory, its password, the
// OpenSSL choices and the test CA as trusted root. Tests then change the one setting they are
// about. It calls amb(), so the first use also starts the services.
std::unique_ptr<TDFeSSL> fachada(const certteste::Certificado &c)
{
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->setSSLCryptLib(cryOpenSSL);
    ssl->setSSLHttpLib(httpOpenSSL);
    ssl->setDadosPFX(c.pfx);
    ssl->setSenha(c.senha);
    ssl->setPastaCertificadosAC(amb().pastaAC);
    return ssl;
}

// An empty result means that nothing was thrown, so a send that wrongly succeeds fails the text
// comparison of the caller. Exceptions of other types are not caught here and fail the test
// through gtest.
QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VOVUrURaZazerurar &e) {
        return e.message();
    }
    return {};
}

// Counts by prefix, over the whole log of the servico member. A route called "/laco2" would also
// be counted under "/laco", so counted paths must not begin other paths.
int requisicoesEm(const QByteArray &caminho)
{
    int n = 0;
    for (const Requisicao &r : amb().servico->requisicoes())
        if (r.caminho.startsWith(caminho))
            ++n;
    return n;
}

class DFeHttp : public ::testing::Test
{
  protected:
    // The restriction is set through a free function, not on a facade, so it has to be lifted
    // again in TearDown or it would stay on for whatever runs next. gtest calls TearDown even when
    // an assertion ends the test early.
    void SetUp() override { net::setLoopbackOnly(true); }
    void TearDown() override { net::setLoopbackOnly(false); }
};

} // namespace

// Compares what the server logged with what the facade was given, first for the OpenSSL choice and
// then for the two Windows choices. The same facade is used throughout, which also shows that
// settings of one send do not leak into the next.
TEST_F(DFeHttp, PostWithClientCertificateSendsExactlyTheHeadersAndBody)
{
    ServicoFalso &s = *amb().servico;
    Roteiro ok;
    ok.corpo =
        u("<retEnviNFe><xMotivo>Lote recebido com sucesso</xMotivo><cStat>103</cStat></retEnviNFe>").toUtf8();
    ok.cabecalhos = {{"X-Lote", "42"}};
    s.rota("/ws/NFeAutorizacao4.asmx", ok, "urn:autorizar");
    Roteiro outraAcao;
    outraAcao.corpo = "outra";
    // Same path as above but with no action, so this script answers the requests whose action is
    // not "urn:autorizar".
    s.rota("/ws/NFeAutorizacao4.asmx", outraAcao);

    // Every library choice gets the libcurl transport.
    for (TSSLHttpLib lib : {httpWinINet, httpWinHttp, httpIndy, httpOpenSSL}) {
        TDFeSSL ssl;
        ssl.setSSLHttpLib(lib);
        EXPECT_EQ(ssl.SSLHttpClass().ClassName(), QStringLiteral("TDFeHttpOpenSSL"));
    }

    auto ssl = fachada(amb().a1);
    // Ç and Ã take two bytes each in UTF-8, so AÇÃO is four characters but six bytes. A length
    // taken from the QString would be too small. The bare ampersand shows that the text goes out
    // without being escaped or parsed.
    QString xml = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><enviNFe><xNome>AÇÃO & Cia</xNome></enviNFe>");
    const QString url = s.url(QStringLiteral("/ws/NFeAutorizacao4.asmx"));
    // The empty fourth argument leaves the MIME type to the default, seen below as
    // application/soap+xml with its charset. The fifth becomes the Authorization header.
    const QString resposta =
        ssl->Enviar(xml, url, QStringLiteral("urn:autorizar"), {}, QStringLiteral("Bearer t0k"));
    EXPECT_EQ(resposta, QString::fromUtf8(ok.corpo));
    EXPECT_EQ(ssl->GetHTTPResultCode(), 200);
    EXPECT_EQ(ssl->GetInternalErrorCode(), 0);
    EXPECT_TRUE(ssl->SSLHttpClass().HeaderResp.contains(QPair<QByteArray, QByteArray>("X-Lote", "42")));

    // Enviar returns after the answer has arrived, so the last entry of the log is this request.
    // It is copied because later sends add to the log.
    const Requisicao r = s.requisicoes().last();
    EXPECT_EQ(r.metodo, "POST");
    EXPECT_EQ(r.corpo, xml.toUtf8());
    // The subject comes from the server's side of the handshake, which proves that the client
    // certificate was really presented.
    EXPECT_TRUE(r.titular.contains("CN=EMPRESA TESTE LTDA:11222333000181")) << r.titular.constData();
    // Sorting makes the comparison independent of the order on the wire. Comparing the whole list,
    // not single names, makes an extra header fail the test as well.
    const auto cabecalhos = [](const Requisicao &req) {
        QStringList vistos;
        for (const auto &c : req.cabecalhos)
            vistos << QString::fromUtf8(c.first + ": " + c.second);
        vistos.sort();
        return vistos;
    };
    EXPECT_EQ(cabecalhos(r), (QStringList{
                                 QStringLiteral("Accept-Encoding: gzip, deflate"),
                                 QStringLiteral("Authorization: Bearer t0k"),
                                 QStringLiteral("Content-Length: %1").arg(xml.toUtf8().size()),
                                 QStringLiteral("Content-Type: application/soap+xml; charset=utf-8"),
                                 QStringLiteral("Host: 127.0.0.1"),
                                 QStringLiteral("SOAPAction: \"urn:autorizar\""),
                                 QStringLiteral("User-Agent: Synapse OpenSSL RADu/1.0"),
                             }));

    // A caller's own MIME type and action go as given; routing by action
    // reaches the other script.
    xml = QStringLiteral("<a/>");
    EXPECT_EQ(ssl->Enviar(xml, url, QStringLiteral("urn:\"x\""), QStringLiteral("text/xml")),
              QStringLiteral("outra"));
    const Requisicao r2 = s.requisicoes().last();
    EXPECT_EQ(r2.cabecalho("Content-Type"), "text/xml");
    // The action is wrapped in quotes and its inner quotes are left alone: urn:"x" becomes
    // "urn:"x"".
    EXPECT_EQ(r2.cabecalho("SOAPAction"), "\"urn:\"x\"\"");
    EXPECT_TRUE(r2.cabecalho("Accept-Charset").isEmpty());

    // The Windows choices speak as those transports did: their own name, the
    // charset added to every MIME type, Accept-Charset, the port in the Host
    // header and the quotes of the action doubled.
    for (const auto &[lib, agente] : {std::pair{httpWinHttp, "WinHTTP RADu/1.0"}, {httpWinINet, "WinINet RADu/1.0"}}) {
        // The library is switched on a facade that has already sent; certificate, password and
        // trust folder are not set again.
        ssl->setSSLHttpLib(lib);
        xml = QStringLiteral("<a/>");
        ssl->Enviar(xml, url, QStringLiteral("urn:\"x\""));
        const Requisicao rw = s.requisicoes().last();
        EXPECT_EQ(rw.cabecalho("User-Agent"), agente);
        EXPECT_EQ(rw.cabecalho("Content-Type"), "application/soap+xml; charset=utf-8; charset=utf-8");
        EXPECT_EQ(rw.cabecalho("Accept-Charset"), "utf-8");
        EXPECT_EQ(rw.cabecalho("Host"), QStringLiteral("127.0.0.1:%1").arg(s.porta()).toUtf8());
        // Inner quotes are doubled first and the outer pair is added after: urn:"x" turns into
        // urn:""x"" and then gets one more quote at each end.
        EXPECT_EQ(rw.cabecalho("SOAPAction"), "\"urn:\"\"x\"\"\"");
    }
    // The first send passed a Bearer value and this one passed none, so the value must not be
    // remembered between sends. r2 is a copy and still holds the second request after the loop.
    EXPECT_TRUE(r2.cabecalho("Authorization").isEmpty());
}

TEST_F(DFeHttp, GetReturnsTheBytesAndAcceptsCompressedAnswers)
{
    ServicoFalso &s = *amb().servico;
    Roteiro binario;
    // The explicit length is needed because the first byte is zero, where a C string would end.
    // The byte 0xff is not valid UTF-8, so a detour through QString would change the body and fail
    // the comparison.
    binario.corpo = QByteArray("\x00\x01\xff PFX?\r\n", 9);
    binario.tipo = "application/octet-stream";
    s.rota("/bin", binario);
    Roteiro texto;
    // 24 bytes repeated 2000 times give 48000 bytes of very regular text, which compresses well.
    texto.corpo = QByteArray("<linha>consulta</linha>\n").repeated(2000);
    texto.tipo = "text/xml";
    s.rota("/grande", texto);

    auto ssl = fachada(amb().a1);
    ssl->CarregarCertificado();
    EXPECT_EQ(ssl->HTTPGet(s.url(QStringLiteral("/bin"))), binario.corpo);
    EXPECT_EQ(s.requisicoes().last().metodo, "GET");
    EXPECT_TRUE(s.requisicoes().last().corpo.isEmpty());
    EXPECT_TRUE(s.requisicoes().last().cabecalho("Content-Type").isEmpty());

    // Equality with the plain text shows that the answer was unpacked, while the header checked
    // below shows that it travelled as gzip. Both checks are needed: either could pass alone with
    // no compression or no unpacking.
    EXPECT_EQ(ssl->HTTPGet(s.url(QStringLiteral("/grande"))), texto.corpo);
    EXPECT_EQ(ssl->GetHTTPResultCode(), 200);
    bool comprimido = false;
    for (const auto &h : ssl->SSLHttpClass().HeaderResp)
        comprimido |= h.first.compare("Content-Encoding", Qt::CaseInsensitive) == 0 && h.second == "gzip";
    EXPECT_TRUE(comprimido);

    // Both pinned protocol versions reach the server.
    for (TSSLType t : {LT_TLSv1_2, LT_TLSv1_3, LT_all}) {
        // Changed between requests on the same facade, so each new value has to take effect on the
        // next request.
        ssl->SSLType = t;
        EXPECT_EQ(ssl->HTTPGet(s.url(QStringLiteral("/bin"))), binario.corpo) << int(t);
    }
}

// Each case starts from a working facade and URL, spoils one thing and expects a quick error in
// the common layout, with no request logged by the server.
TEST_F(DFeHttp, RefusalsHaveClearMessages)
{
    ServicoFalso &s = *amb().servico;
    Roteiro ok;
    ok.corpo = "ok";
    s.rota("/recusa", ok);
    const QString url = s.url(QStringLiteral("/recusa"));

    struct Caso
    {
        const char *nome;
        // Receives the facade after fachada() has set it up, and the target URL by reference, so a
        // case can change either one.
        std::function<void(TDFeSSL &, QString &)> preparar;
        QString esperado; // part of the message
    };
    const QString versao = net::tlsLibraryVersion();
    // The version is part of two expected messages. If it were empty, those checks would still
    // pass on the rest of the text, so the test stops here.
    ASSERT_FALSE(versao.isEmpty());
    const std::vector<Caso> casos = {
        {"sem certificado do cliente", [](TDFeSSL &ssl, QString &) { ssl.UseCertificateHTTP = false; }, {}},
        {"certificado de outra AC",
         [](TDFeSSL &ssl, QString &) {
             ssl.setDadosPFX(amb().deOutraAC.pfx);
             ssl.setSenha(amb().deOutraAC.senha);
         },
         {}},
        {"servidor de AC desconhecida",
         [](TDFeSSL &ssl, QString &) { ssl.setPastaCertificadosAC(amb().pastaVazia); },
         u("Certificado raiz não é confiável")},
        {"nome do servidor errado",
         [](TDFeSSL &, QString &destino) {
             // Only the host name changes; the port and so the server stay the same. The expected
             // text is that of an unknown CA, so the message alone does not tell the two cases
             // apart.
             destino.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
         },
         u("Certificado raiz não é confiável")},
        {"SSLv3", [](TDFeSSL &ssl, QString &) { ssl.SSLType = LT_SSLv3; },
         versao + u(", não suporta LT_SSLv3")},
        {"TLS 1.1", [](TDFeSSL &ssl, QString &) { ssl.SSLType = LT_TLSv1_1; },
         versao + u(", não suporta LT_TLSv1_1")},
        {"fora do loopback",
         [](TDFeSSL &, QString &destino) { destino = QStringLiteral("https://192.0.2.1/recusa"); },
         u("Conexão com o Servidor falhou")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto ssl = fachada(amb().a1);
        QString destino = url;
        c.preparar(*ssl, destino);
        const int antes = requisicoesEm("/recusa");
        QString xml = QStringLiteral("<a/>");
        QElapsedTimer relogio;
        relogio.start();
        const QString msg = mensagemDe([&] { ssl->Enviar(xml, destino, QStringLiteral("urn:x")); });
        EXPECT_LT(relogio.elapsed(), 4000);
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: "))) << msg.toStdString();
        // HTTP status 0 means that no answer arrived. The URL is the one left by preparar, not the
        // original.
        EXPECT_TRUE(
            msg.contains(QStringLiteral("\r\nErro HTTP: 0\r\nURL: ") + destino + QStringLiteral("\r\n")))
            << msg.toStdString();
        if (!c.esperado.isEmpty()) {
            EXPECT_TRUE(msg.contains(c.esperado)) << msg.toStdString();
        }
        EXPECT_EQ(requisicoesEm("/recusa"), antes); // the server never saw the request
    }
}

TEST_F(DFeHttp, TimeOutDirectAndInThread)
{
    ServicoFalso &s = *amb().servico;
    Roteiro lento;
    lento.corpo = "tarde";
    // Longer than the time-outs used on this route, 1500 ms at most, so the answer cannot win the
    // race.
    lento.atrasoMs = 6000;
    s.rota("/lento", lento);
    Roteiro rapido;
    rapido.corpo = "pronto";
    s.rota("/rapido", rapido);

    // Direct: libcurl's own time-out, told in the user's language.
    {
        auto ssl = fachada(amb().a1);
        ssl->TimeOut = 1000;
        QString xml = QStringLiteral("<a/>");
        const QString msg =
            mensagemDe([&] { ssl->Enviar(xml, s.url(QStringLiteral("/lento")), QStringLiteral("x")); });
        // 28 is libcurl's code for an operation that timed out.
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: 28\r\nErro HTTP: 0\r\n")))
            << msg.toStdString();
        EXPECT_TRUE(msg.contains(u("Erro: 28 - TimeOut de Requisição - "))) << msg.toStdString();
        EXPECT_TRUE(msg.contains(u("O servidor não respondeu a tempo."))) << msg.toStdString();
    }

    // In a thread: given up at the deadline, in whole seconds of the
    // time-out (under a second, at once); the component goes at once.
    for (const auto &[timeOut, minimo, maximo] :
         {std::tuple{1500, 950, 1450}, std::tuple{600, 0, 450}}) {
        auto ssl = fachada(amb().a1);
        ssl->TimeOut = timeOut;
        // The wait is cut to whole seconds: 1500 ms gives 1 s, so the send ends between 950 and
        // 1450 ms, before the full 1500. 600 ms gives 0 s and must end under 450 ms, which shows
        // that it did not wait the 600.
        ssl->TimeOutPorThread = true;
        QString xml = QStringLiteral("<a/>");
        QElapsedTimer relogio;
        relogio.start();
        const QString msg =
            mensagemDe([&] { ssl->Enviar(xml, s.url(QStringLiteral("/lento")), QStringLiteral("x")); });
        const qint64 decorrido = relogio.elapsed();
        EXPECT_EQ(msg, u("Timeout - Não foi possível obter a resposta do servidor")) << timeOut;
        EXPECT_GE(decorrido, minimo) << timeOut;
        EXPECT_LT(decorrido, maximo) << timeOut;
        relogio.restart();
        // The server still holds back its answer at this point. The destructor must return without
        // waiting for it.
        ssl.reset();
        EXPECT_LT(relogio.elapsed(), 1000);
    }

    // A second send waits for the first to end, then passes.
    {
        auto ssl = fachada(amb().a1);
        ssl->TimeOut = 1500;
        ssl->TimeOutPorThread = true;
        QString xml = QStringLiteral("<a/>");
        EXPECT_FALSE(mensagemDe([&] {
                         ssl->Enviar(xml, s.url(QStringLiteral("/lento")), QStringLiteral("x"));
                     }).isEmpty());
        // The abandoned first request may still be running, so the second send needs room for that
        // wait and for its own answer. With 1500 it would have only one whole second.
        ssl->TimeOut = 5000;
        EXPECT_EQ(ssl->Enviar(xml, s.url(QStringLiteral("/rapido")), QStringLiteral("x")),
                  QStringLiteral("pronto"));
        // An error of the thread comes with its own prefix.
        ssl->SSLType = LT_SSLv3;
        // The protocol is refused before any connection, so the error is certain and quick. The
        // usual layout follows the prefix of the thread.
        EXPECT_TRUE(mensagemDe([&] {
                        ssl->Enviar(xml, s.url(QStringLiteral("/rapido")), QStringLiteral("x"));
                    }).startsWith(u("Erro na thread de envio: Erro Interno: 0\r\n")));
    }
}

TEST_F(DFeHttp, HttpErrorsRedirectsAndDroppedConnections)
{
    ServicoFalso &s = *amb().servico;
    Roteiro falha;
    falha.status = 500;
    falha.corpo = "<soap:Fault>Falha interna</soap:Fault>";
    s.rota("/falha", falha);
    // Echoes the method, body and content type, so the answer tells how the redirected request was
    // made. A GET without a body or type gives "GET " with the trailing space.
    s.rota("/destino", [](const Requisicao &r) {
        Roteiro e;
        e.corpo = r.metodo + " " + r.corpo + r.cabecalho("Content-Type");
        return e;
    });
    // The body "movido" marks a redirect that was returned to the caller; a followed one brings
    // the echo of /destino instead.
    auto redireciona = [&s](int status, const QByteArray &para) {
        Roteiro r;
        r.status = status;
        r.corpo = "movido";
        r.cabecalhos = {{"Location", para}};
        return r;
    };
    s.rota("/r303", redireciona(303, "/destino"));
    // A relative target without a slash: from /r307 it resolves to /destino. Together with the
    // path above and the full URL below, it covers three forms of Location.
    s.rota("/r307", redireciona(307, "destino"));
    s.rota("/r302", redireciona(302, s.url(QStringLiteral("/destino")).toUtf8()));
    // Host and port are those of the service, so the scheme is the only reason left to stop. In
    // the next route it is the host name.
    s.rota("/rhttp", redireciona(302, QStringLiteral("http://127.0.0.1:%1/destino").arg(s.porta()).toUtf8()));
    s.rota("/routro",
           redireciona(302, QStringLiteral("https://localhost:%1/destino").arg(s.porta()).toUtf8()));
    s.rota("/laco", redireciona(302, "/laco"));
    Roteiro cai;
    cai.corpo = "<ret>meio";
    cai.derrubar = true;
    s.rota("/cai", cai);

    auto ssl = fachada(amb().a1);
    QString xml = QStringLiteral("<nfe/>");
    const QString urlFalha = s.url(QStringLiteral("/falha"));
    // The internal error is 0 because the transfer itself went well; only the status is bad. The
    // body of the answer follows after an empty line.
    EXPECT_EQ(mensagemDe([&] { ssl->Enviar(xml, urlFalha, QStringLiteral("x")); }),
              QStringLiteral("Erro Interno: 0\r\nErro HTTP: 500\r\nURL: ") + urlFalha +
                  QStringLiteral("\r\n\r\n<soap:Fault>Falha interna</soap:Fault>"));
    // The last argument, false, makes an HTTP error return the body instead of raising. The status
    // is then read from GetHTTPResultCode.
    EXPECT_EQ(ssl->Enviar(xml, urlFalha, QStringLiteral("x"), {}, {}, false), QString::fromUtf8(falha.corpo));
    EXPECT_EQ(ssl->GetHTTPResultCode(), 500);

    // The OpenSSL transport follows no redirection; the Windows ones do.
    EXPECT_EQ(ssl->Enviar(xml, s.url(QStringLiteral("/r303")), QStringLiteral("x"), {}, {}, false),
              QStringLiteral("movido"));
    EXPECT_EQ(ssl->GetHTTPResultCode(), 303);
    // The cases below, the loop and the dropped connection all run with this choice. Redirects
    // turn a POST into a GET on 303 and 302, while 307 repeats the method and the body.
    ssl->setSSLHttpLib(httpWinHttp);

    struct Caso
    {
        const char *caminho;
        QString resposta;
        int status;
    };
    const std::vector<Caso> casos = {
        {"/r303", QStringLiteral("GET "), 200},
        {"/r307", QStringLiteral("POST <nfe/>application/soap+xml; charset=utf-8; charset=utf-8"), 200},
        {"/r302", QStringLiteral("GET "), 200},
        {"/rhttp", QStringLiteral("movido"), 302},  // plain http is not followed
        {"/routro", QStringLiteral("movido"), 302}, // nor another host
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caminho);
        EXPECT_EQ(ssl->Enviar(xml, s.url(QString::fromLatin1(c.caminho)), QStringLiteral("x"), {}, {}, false),
                  c.resposta);
        EXPECT_EQ(ssl->GetHTTPResultCode(), c.status);
    }

    // Ten redirects are followed, the eleventh is returned.
    const int antes = requisicoesEm("/laco");
    EXPECT_EQ(ssl->Enviar(xml, s.url(QStringLiteral("/laco")), QStringLiteral("x"), {}, {}, false),
              QStringLiteral("movido"));
    EXPECT_EQ(ssl->GetHTTPResultCode(), 302);
    // One original request plus ten followed redirects make eleven.
    EXPECT_EQ(requisicoesEm("/laco") - antes, 11);

    const QString msg =
        mensagemDe([&] { ssl->Enviar(xml, s.url(QStringLiteral("/cai")), QStringLiteral("x")); });
    // 18 is libcurl's code for a transfer that ended short. The HTTP status is already 200 because
    // the headers came before the connection dropped.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: 18\r\nErro HTTP: 200\r\n")))
        << msg.toStdString();
    EXPECT_TRUE(msg.contains(u("A conexão com o servidor foi redefinida"))) << msg.toStdString();
}

// Answers are outside input: one past the limit, plain or a small gzip stream
// that unpacks past it, ends with the facade's error naming the limit, and an
// error message carries at most the first kilobyte of an answer.
TEST_F(DFeHttp, AnswersAreBoundedAndMessagesShort)
{
    ServicoFalso &s = *amb().servico;
    const qint64 limite = 1024 * 1024;
    Roteiro grande;
    // One byte over the limit, the smallest answer that must be refused. The route /justa has one
    // byte less and must pass.
    grande.corpo = QByteArray(limite + 1, 'x');
    grande.tipo = "application/octet-stream";
    s.rota("/grande-demais", grande);
    Roteiro bomba;
    bomba.corpo = dfeutil::CompactarGZip(QByteArray(16 * limite, '\0'));
    bomba.tipo = "application/octet-stream";
    // The body is already packed, so the header is given by hand to make the client unpack it.
    bomba.cabecalhos = {{"Content-Encoding", "gzip"}};
    s.rota("/bomba", bomba);
    Roteiro falha;
    falha.status = 500;
    // About 200 kB, well under the limit of 1 MiB, so the answer is accepted and only the
    // shortening of the message is tested.
    falha.corpo = "<erro>" + QByteArray(200000, 'e') + "</erro>";
    s.rota("/falha-longa", falha);
    Roteiro justa;
    justa.corpo = QByteArray(limite, 'y');
    justa.tipo = "application/octet-stream";
    s.rota("/justa", justa);
    // Makes sure that the packed body is far below the limit. Only a count of the unpacked bytes,
    // 16 MiB here, can then stop it.
    ASSERT_LT(bomba.corpo.size(), 200 * 1024);

    auto ssl = fachada(amb().a1);
    ssl->TamanhoMaximoResposta = limite;
    QString xml = QStringLiteral("<nfe/>");
    for (const char *caminho : {"/grande-demais", "/bomba"}) {
        SCOPED_TRACE(caminho);
        const QString msg = mensagemDe([&] { ssl->Enviar(xml, s.url(QString::fromLatin1(caminho)), u("x")); });
        EXPECT_TRUE(msg.contains(u("Resposta do servidor maior que o limite de 1048576 bytes")))
            << msg.toStdString();
        EXPECT_LT(msg.size(), 2048);
        // What had arrived before the limit was reached must not stay behind as if it were an
        // answer.
        EXPECT_TRUE(ssl->SSLHttpClass().DataResp.isEmpty());
    }
    // Up to the limit an answer is whole.
    EXPECT_EQ(ssl->Enviar(xml, s.url(u("/justa")), u("x")).size(), limite);

    const QString msg = mensagemDe([&] { ssl->Enviar(xml, s.url(u("/falha-longa")), u("x")); });
    EXPECT_TRUE(msg.contains(u("Erro HTTP: 500"))) << msg.left(300).toStdString();
    EXPECT_TRUE(msg.contains(u("<erro>eee")));
    // The ellipsis character marks where the answer was cut.
    EXPECT_TRUE(msg.contains(QChar(0x2026)));
    // Leaves room for the kilobyte of the answer plus the lines with the error codes and the URL.
    EXPECT_LT(msg.size(), 1300);
}

// The facade gets both a URL and a local copy. Serial numbers tell which certificate ended up in
// use, and the request count of the server tells whether a download took place.
TEST_F(DFeHttp, CertificateFromUrl)
{
    ServicoFalso &d = *amb().downloads;
    certteste::Pedido curto = certteste::pedidoA1();
    // Ten days left is below the 15 days from which a copy is used without question. The serial
    // 7A10 makes this certificate recognisable in the checks.
    curto.diasFim = 10;
    curto.serialHex = "7A10";
    certteste::Pedido outroCNPJ = certteste::pedidoA1();
    // The number after the colon differs from the one in the a1 certificate, 11222333000181, which
    // makes this another company.
    outroCNPJ.commonName = QStringLiteral("OUTRA EMPRESA LTDA:11444777000161");
    outroCNPJ.serialHex = "7A11";
    const certteste::Certificado vence10 = amb().fabrica.emitir(QStringLiteral("vence10"), curto);
    const certteste::Certificado outra = amb().fabrica.emitir(QStringLiteral("outra"), outroCNPJ);

    Roteiro pfx;
    pfx.corpo = amb().a1.pfx;
    pfx.tipo = "application/x-pkcs12";
    d.rota("/a1.pfx", pfx);
    Roteiro pfxOutra = pfx;
    pfxOutra.corpo = outra.pfx;
    d.rota("/outra.pfx", pfxOutra);
    Roteiro nada;
    nada.status = 404;
    d.rota("/nada.pfx", nada);

    auto tmp = testutil::tempDir();
    const QString copia = tmp->filePath(QStringLiteral("empresa.pfx"));
    // Puts a copy on disk with a chosen age. The file is closed and opened again before its time
    // is set, so that no later flush of the data can move the time forward. Removing the old file
    // first keeps permissions of an earlier download from carrying over.
    auto gravar = [&](const QByteArray &dados, int diasAtras) {
        QFile::remove(copia);
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-diasAtras),
                                  QFileDevice::FileModificationTime));
    };
    // Uses a new facade on every call, so nothing loaded before can hide a wrong choice. Errors
    // pass through to the caller.
    auto carregar = [&](const char *caminho, const QByteArray &senha) {
        TDFeSSL ssl;
        ssl.setSSLCryptLib(cryOpenSSL);
        ssl.setSSLHttpLib(httpOpenSSL);
        ssl.setPastaCertificadosAC(amb().pastaAC);
        ssl.setSenha(senha);
        ssl.setURLPFX(d.url(QString::fromLatin1(caminho)));
        ssl.setArquivoPFX(copia);
        ssl.CarregarCertificado();
        return ssl.GetDadosCertificado().NumeroSerie;
    };
    const QByteArray senha = amb().a1.senha;
    auto baixados = [&] { return d.requisicoes().size(); };

    // Valid for more than 15 days: used without download.
    gravar(amb().a1.pfx, 30);
    int antes = baixados();
    EXPECT_FALSE(carregar("/a1.pfx", senha).isEmpty());
    EXPECT_EQ(baixados(), antes);

    // Expiring soon but written today: kept.
    gravar(vence10.pfx, 0);
    EXPECT_EQ(carregar("/a1.pfx", senha), QStringLiteral("7A10"));
    EXPECT_EQ(baixados(), antes);

    // Expiring soon and old: replaced, owner-only.
    gravar(vence10.pfx, 3);
    // The copy has 10 days left and is 3 days old, so both conditions for a new download hold. The
    // case above failed only the second, with a file written the same day.
    EXPECT_NE(carregar("/a1.pfx", senha), QStringLiteral("7A10"));
    EXPECT_EQ(baixados(), antes + 1);
    EXPECT_EQ(testutil::readFile(copia), amb().a1.pfx);
    const QFileDevice::Permissions p = QFile(copia).permissions();
    EXPECT_TRUE(p & QFileDevice::ReadOwner);
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                      QFileDevice::WriteOther));

    // Another company's certificate is refused and the copy stays.
    gravar(vence10.pfx, 3);
    const QString urlOutra = d.url(QStringLiteral("/outra.pfx"));
    // The password is that of the offered PFX, so the file can be opened and the comparison of the
    // CNPJ is reached.
    EXPECT_EQ(mensagemDe([&] { carregar("/outra.pfx", outra.senha); }),
              u("CNPJ do Certificado obtido de %1 é diferente do CNPJ atual").arg(urlOutra));
    EXPECT_EQ(testutil::readFile(copia), vence10.pfx);

    // A failed download and plain http.
    QFile::remove(copia);
    // With the copy removed there is nothing to fall back on, so the 404 has to reach the caller
    // along with the URL.
    EXPECT_EQ(mensagemDe([&] { carregar("/nada.pfx", senha); }),
              u("Http erro 404, baixando Certificado de %1").arg(d.url(QStringLiteral("/nada.pfx"))));
    {
        TDFeSSL ssl;
        ssl.setSSLCryptLib(cryOpenSSL);
        ssl.setSSLHttpLib(httpOpenSSL);
        const QString http = QStringLiteral("http://127.0.0.1:%1/a1.pfx").arg(d.porta());
        ssl.setURLPFX(http);
        // Counted again because the cases above have added requests. The http URL points at the
        // port of the same service, and the count must not move: the scheme is refused before a
        // request is made.
        antes = baixados();
        EXPECT_EQ(mensagemDe([&] { ssl.CarregarCertificado(); }),
                  u("Certificado obtido de %1 é inválido").arg(http));
        EXPECT_EQ(baixados(), antes);
    }
}
