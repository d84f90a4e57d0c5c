// The SOAP call template: the steps in order, the envelope, the checks of
// URL, service and action, the saved files, the certificate's expiry, the
// three ways of sending (OnTransmit, the fiscal integrator, HTTPS to the
// fake tax service), OnTransmitError's retries, the log and its display,
// signing; the tag extraction and the DOM reader of the answers.
#include "certificados_teste.h"
#include "dfedatahora.h"
#include "dfeutil.h"
#include "integrador_falso.h"
#include "platform/net/http.h"
#include "radudfe.h"
#include "radudfeexception.h"
#include "radudfewebservice.h"
#include "raduxmldocument.h"
#include "servico_falso.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fiscalteste::IntegradorFalso;
using fiscalteste::Roteiro;
using fiscalteste::ServicoFalso;

namespace {

const QString kDeclaracao = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
const QString kMensagem = u("<consTeste versao=\"1.00\"><xServ>TESTE</xServ></consTeste>");
const QString kResposta =
    u("<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
      "<ns2:retTeste xmlns:ns2=\"urn:teste\"><cStat>100</cStat><xMotivo>Tudo certo</xMotivo></ns2:retTeste>"
      "</env:Body></env:Envelope>");

struct AmbienteWS
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    certteste::Fabrica fabrica{pasta->path()};
    certteste::Certificado servidor = fabrica.emitir(u("servidor"), certteste::pedidoServidor());
    certteste::Certificado a1 = fabrica.emitir(u("a1"), certteste::pedidoA1());
    certteste::Certificado vencido = fabrica.emitir(u("vencido"), certteste::pedidoExpirado());
    QString pastaAC;
    std::unique_ptr<ServicoFalso> servico;

    AmbienteWS()
    {
        QDir(pasta->path()).mkdir(u("ac"));
        pastaAC = pasta->filePath(u("ac"));
        QFile::copy(fabrica.arquivoCA(), pastaAC + u("/icp-teste.pem"));
        servico = std::make_unique<ServicoFalso>(servidor.arquivoCertPEM, servidor.arquivoChavePEM,
                                                 fabrica.arquivoCA());
    }
};

AmbienteWS &ambWS()
{
    static AmbienteWS a;
    return a;
}

// A service that records its steps and reads a "retTeste" answer.
class ServicoTeste : public TDFeWebService
{
  public:
    using TDFeWebService::TDFeWebService;
    QString ClassName() const override { return u("TServicoTeste"); }

    QString urlDefinida = u("https://127.0.0.1:9/ws/teste.asmx");
    QString servicoDefinido = u("http://exemplo.test/wsdl/Teste");
    QString acaoDefinida = u("http://exemplo.test/wsdl/Teste/testar");
    QString msgLog;
    QStringList passos;

    using TDFeWebService::AssinarXML;
    using TDFeWebService::GerarPrefixoArquivo;

  protected:
    void DefinirURL() override
    {
        passos << u("DefinirURL");
        URL = urlDefinida;
    }
    void DefinirServicoEAction() override
    {
        passos << u("DefinirServicoEAction");
        Servico = servicoDefinido;
        SoapAction = acaoDefinida;
    }
    void DefinirDadosMsg() override
    {
        passos << u("DefinirDadosMsg");
        DadosMsg = kMensagem;
    }
    void DefinirDadosIntegrador() override
    {
        passos << u("DefinirDadosIntegrador");
        TDFeWebService::DefinirDadosIntegrador();
        DFeOwner()->Integrador()->SetNomeMetodo(u("TesteSoap12"), false);
    }
    void DefinirEnvelopeSoap() override
    {
        passos << u("DefinirEnvelopeSoap");
        TDFeWebService::DefinirEnvelopeSoap();
    }
    void SalvarEnvio() override
    {
        passos << u("SalvarEnvio");
        TDFeWebService::SalvarEnvio();
    }
    void EnviarDados() override
    {
        passos << u("EnviarDados");
        TDFeWebService::EnviarDados();
    }
    bool TratarResposta() override
    {
        passos << u("TratarResposta");
        RetWS = SeparaDados(RetornoWS, u("retTeste"), true);
        VerificarSemResposta();
        Msg = SeparaDados(RetWS, u("xMotivo"));
        return SeparaDados(RetWS, u("cStat")) == u("100");
    }
    void SalvarResposta() override
    {
        passos << u("SalvarResposta");
        TDFeWebService::SalvarResposta();
    }
    void FinalizarServico() override { passos << u("FinalizarServico"); }
    QString GerarVersaoDadosSoap() override { return u("<versaoDados>1.00</versaoDados>"); }
    QString GerarMsgLog() override { return msgLog; }
    QString GerarMsgErro(const std::exception &) override { return u("WebService Teste:\r\n- Falhou."); }
};

// A component with its files under a folder of its own and the fixed clock.
struct ComponenteWS
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuDFe dfe;
    QStringList log;
    // What OnTransmit was handed, when it is set through transmitir().
    QString envelope, url, acao, mime;

    ComponenteWS()
    {
        dfe.Configuracoes().Arquivos().setPathSalvar(pasta->filePath(u("salvar")));
        dfe.Relogio.Agora = [] { return QDateTime(QDate(2026, 12, 14), QTime(8, 5, 9)); };
        dfe.OnGerarLog = [this](const QString &linha, bool &) { log << linha; };
    }

    // OnTransmit answering with the text, or failing with the internal code.
    void transmitir(const QString &resposta, int32_t interno = 0)
    {
        dfe.OnTransmit = [this, resposta, interno](const QString &d, const QString &l, const QString &a,
                                                   const QString &m, QString &r, int32_t &http, int32_t &i) {
            envelope = d;
            url = l;
            acao = a;
            mime = m;
            r = resposta;
            http = interno ? 0 : 200;
            i = interno;
        };
    }

    // The certificate, the HTTP transport and the fake's CA.
    void comCertificado(const certteste::Certificado &c)
    {
        dfe.Configuracoes().Geral().setSSLLib(libOpenSSL);
        dfe.Configuracoes().Certificados().setDadosPFX(c.pfx);
        dfe.Configuracoes().Certificados().setSenha(c.senha);
        dfe.SSL().setPastaCertificadosAC(ambWS().pastaAC);
    }
};

template <typename F> QString erroDe(F &&f)
{
    try {
        f();
    } catch (const VOVUrURaZazerurar &e) {
        return e.message();
    }
    return u("(nada levantado)");
}

class DFeWebService : public ::testing::Test
{
  protected:
    void SetUp() override { net::setLoopbackOnly(true); }
    void TearDown() override
    {
        net::setLoopbackOnly(false);
        radudfewebservice::setExibirMensagem({});
    }
};

} // namespace

TEST_F(DFeWebService, PassosEmOrdemEEnvelopeSoap12)
{
    ComponenteWS c;
    c.transmitir(kResposta);
    ServicoTeste ws(&c.dfe);
    ASSERT_TRUE(ws.Executar());
    EXPECT_EQ(ws.Msg, u("Tudo certo"));
    EXPECT_EQ(ws.passos, QStringList({u("DefinirURL"), u("DefinirServicoEAction"), u("DefinirDadosMsg"),
                                      u("DefinirEnvelopeSoap"), u("SalvarEnvio"), u("EnviarDados"),
                                      u("TratarResposta"), u("SalvarResposta"), u("FinalizarServico")}));
    EXPECT_EQ(c.log.value(0), u("Inicio TServicoTeste"));

    // The envelope: no declaration of its own and no blanks between elements;
    // the send adds the UTF-8 declaration.
    const QString esperado =
        u("<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
          "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
          "<soap12:Header><nfeCabecMsg xmlns=\"http://exemplo.test/wsdl/Teste\"><cUF>35</cUF>"
          "<versaoDados>1.00</versaoDados></nfeCabecMsg></soap12:Header>"
          "<soap12:Body><nfeDadosMsg xmlns=\"http://exemplo.test/wsdl/Teste\">") +
        kMensagem + u("</nfeDadosMsg></soap12:Body></soap12:Envelope>");
    EXPECT_EQ(ws.DadosEnvelopeSoap, esperado);
    EXPECT_EQ(c.envelope, kDeclaracao + esperado);
    EXPECT_EQ(c.url, ws.urlDefinida);
    EXPECT_EQ(c.acao, ws.acaoDefinida);
    EXPECT_EQ(ws.RetornoWS, kResposta);

    // Without a header element the envelope has no header at all; another
    // prefix names every envelope element; a non-XML MIME type is sent as built.
    ws.HeaderElement.clear();
    ws.PrefixoSOAP = u("soap");
    ws.EnvelopeAtributos = u("xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"");
    ws.MimeType = u("application/json");
    ASSERT_TRUE(ws.Executar());
    EXPECT_EQ(ws.DadosEnvelopeSoap,
              u("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                "<nfeDadosMsg xmlns=\"http://exemplo.test/wsdl/Teste\">") +
                  kMensagem + u("</nfeDadosMsg></soap:Body></soap:Envelope>"));
    EXPECT_EQ(c.envelope, ws.DadosEnvelopeSoap);
    EXPECT_EQ(c.mime, u("application/json"));

    // A result other than the service's success is no exception.
    c.transmitir(QString(kResposta).replace(u("100"), u("999")));
    EXPECT_FALSE(ws.Executar());
    EXPECT_EQ(ws.Msg, u("Tudo certo"));
}

TEST_F(DFeWebService, FaltasAntesDoEnvio)
{
    struct Caso
    {
        const char *url, *servico, *acao, *erro;
    };
    for (const Caso &caso :
         {Caso{"", "s", "a", "URL não definida para: TServicoTeste"},
          Caso{"https://127.0.0.1:9/x", "", "a", "Servico não definido para: TServicoTeste"},
          Caso{"https://127.0.0.1:9/x", "s", "", "SoapAction não definido para: TServicoTeste"}}) {
        ComponenteWS c;
        bool enviado = false;
        c.dfe.OnTransmit = [&](auto &&...) { enviado = true; };
        ServicoTeste ws(&c.dfe);
        ws.urlDefinida = u(caso.url);
        ws.servicoDefinido = u(caso.servico);
        ws.acaoDefinida = u(caso.acao);
        EXPECT_EQ(erroDe([&] { ws.Executar(); }), u(caso.erro));
        EXPECT_FALSE(enviado) << caso.erro;
        // Failing while starting, the call ends before anything is finalised.
        EXPECT_FALSE(ws.passos.contains(u("FinalizarServico")));
        EXPECT_EQ(c.log.last(), u("ERRO: ") + u(caso.erro));
    }

    // The base has none of the steps.
    ComponenteWS c;
    TDFeWebService base(&c.dfe);
    EXPECT_EQ(erroDe([&] { base.Executar(); }), u("DefinirURL não implementado para: TDFeWebService"));

    // "*" is sent without an action.
    c.transmitir(kResposta);
    ServicoTeste ws(&c.dfe);
    ws.acaoDefinida = u("*");
    ASSERT_TRUE(ws.Executar());
    EXPECT_EQ(ws.SoapAction, QString());
    EXPECT_EQ(c.acao, QString());
}

TEST_F(DFeWebService, ArquivosDoPedidoEDaRespostaComOPrefixoDoRelogio)
{
    ComponenteWS c;
    c.transmitir(kResposta);
    ServicoTeste ws(&c.dfe);
    ws.ArqEnv = u("ped-tst");
    ws.ArqResp = u("tst");
    EXPECT_EQ(ws.GerarPrefixoArquivo(), u("20261214080509"));

    const QString pasta = c.dfe.Configuracoes().Arquivos().PathSalvar();
    const auto ler = [&](const QString &nome) {
        QFile f(pasta + nome);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : u("(ausente)");
    };
    const auto arquivos = [&] { return QDir(pasta).entryList(QDir::Files, QDir::Name); };

    // Neither switch: nothing saved.
    c.dfe.Configuracoes().Geral().Salvar = false;
    c.dfe.Configuracoes().WebServices().Salvar = false;
    ASSERT_TRUE(ws.Executar());
    EXPECT_TRUE(arquivos().isEmpty());

    // Both switches: message and answer part, envelope and raw answer.
    c.dfe.Configuracoes().Geral().Salvar = true;
    c.dfe.Configuracoes().WebServices().Salvar = true;
    ASSERT_TRUE(ws.Executar());
    EXPECT_EQ(arquivos(), QStringList({u("20261214080509-ped-tst-soap.xml"), u("20261214080509-ped-tst.xml"),
                                       u("20261214080509-tst-soap.xml"), u("20261214080509-tst.xml")}));
    EXPECT_EQ(ler(u("20261214080509-ped-tst.xml")), kDeclaracao + kMensagem);
    EXPECT_EQ(ler(u("20261214080509-ped-tst-soap.xml")), kDeclaracao + ws.DadosEnvelopeSoap);
    EXPECT_EQ(ler(u("20261214080509-tst.xml")), kDeclaracao + SeparaDados(kResposta, u("retTeste"), true));
    EXPECT_EQ(ler(u("20261214080509-tst-soap.xml")), kDeclaracao + kResposta);

    // Each file takes the moment it is saved; without base names nothing is saved.
    QDir(pasta).removeRecursively();
    int segundo = 0;
    c.dfe.Relogio.Agora = [&] { return QDateTime(QDate(2026, 12, 14), QTime(8, 5, segundo++)); };
    c.dfe.Configuracoes().Geral().Salvar = false;
    ASSERT_TRUE(ws.Executar());
    EXPECT_EQ(arquivos(),
              QStringList({u("20261214080500-ped-tst-soap.xml"), u("20261214080501-tst-soap.xml")}));
    QDir(pasta).removeRecursively();
    ws.ArqEnv.clear();
    ws.ArqResp.clear();
    ASSERT_TRUE(ws.Executar());
    EXPECT_TRUE(arquivos().isEmpty());
}

TEST_F(DFeWebService, RespostaQueFalhaAoSerTratadaFicaGravada)
{
    // An answer without the expected group fails in TratarResposta: the raw
    // answer is still logged and saved, and the step's error is raised.
    ComponenteWS c;
    const QString semGrupo = u("<soap:Envelope><soap:Body><outro/></soap:Body></soap:Envelope>");
    c.transmitir(semGrupo);
    c.dfe.Configuracoes().WebServices().Salvar = true;
    ServicoTeste ws(&c.dfe);
    ws.ArqResp = u("tst");
    ws.msgLog = u("resposta lida");
    EXPECT_EQ(erroDe([&] { ws.Executar(); }),
              u("WebService Teste:\r\n- Falhou.\r\nErro ao obter resposta do webservice.\r\n") + semGrupo);
    EXPECT_EQ(ws.passos.mid(ws.passos.indexOf(u("TratarResposta"))),
              QStringList({u("TratarResposta"), u("SalvarResposta"), u("FinalizarServico")}));
    EXPECT_TRUE(c.log.contains(u("resposta lida")));
    QFile f(c.dfe.Configuracoes().Arquivos().PathSalvar() + u("20261214080509-tst-soap.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), kDeclaracao + semGrupo);
}

TEST_F(DFeWebService, CertificadoVencido)
{
    ComponenteWS c;
    c.comCertificado(ambWS().vencido);
    c.dfe.Relogio.Agora = [] { return QDateTime::currentDateTime(); };
    c.transmitir(kResposta);
    ServicoTeste ws(&c.dfe);

    const QDateTime venc = c.dfe.SSL().GetCertDataVenc();
    ASSERT_LT(venc, QDateTime::currentDateTime().addDays(-300));
    const QString vencimento = venc.toString(u("dd/MM/yyyy"));
    EXPECT_EQ(erroDe([&] { ws.Executar(); }),
              u("WebService Teste:\r\n- Falhou.\r\nData de Validade do Certificado já expirou: ") +
                  vencimento);
    EXPECT_TRUE(c.envelope.isEmpty());
    // The call still ends.
    EXPECT_EQ(ws.passos.last(), u("FinalizarServico"));

    // Without the check it is used without complaint.
    c.dfe.Configuracoes().Certificados().VerificarValidade = false;
    EXPECT_TRUE(ws.Executar());
    EXPECT_FALSE(c.envelope.isEmpty());

    // A valid certificate passes the check.
    ComponenteWS valido;
    valido.comCertificado(ambWS().a1);
    valido.dfe.Relogio.Agora = [] { return QDateTime::currentDateTime(); };
    valido.transmitir(kResposta);
    ServicoTeste ws2(&valido.dfe);
    EXPECT_TRUE(ws2.Executar());
}

TEST_F(DFeWebService, OnTransmitEmLugarDoHttp)
{
    ComponenteWS c;
    ServicoTeste ws(&c.dfe);
    // The URL leads nowhere: only the handler is asked.
    c.transmitir(kResposta);
    ASSERT_TRUE(ws.Executar());
    EXPECT_EQ(c.url, u("https://127.0.0.1:9/ws/teste.asmx"));

    // An internal code is a transmission error; the answer given is kept.
    c.transmitir(u("falhou"), 12);
    ws.passos.clear();
    EXPECT_EQ(erroDe([&] { ws.Executar(); }), u("WebService Teste:\r\n- Falhou.\r\nErro ao Transmitir"));
    EXPECT_EQ(ws.RetornoWS, u("falhou"));
    EXPECT_FALSE(ws.passos.contains(u("SalvarResposta")));
    EXPECT_EQ(ws.passos.last(), u("FinalizarServico"));

    // A log handler that treats the error makes Executar return false.
    c.dfe.OnGerarLog = [](const QString &linha, bool &tratado) { tratado = linha.startsWith(u("ERRO: ")); };
    EXPECT_FALSE(ws.Executar());
}

TEST_F(DFeWebService, OnTransmitErrorPedeDeNovo)
{
    ServicoFalso &s = *ambWS().servico;
    Roteiro erro500;
    erro500.status = 500;
    erro500.corpo = "falha interna";
    s.rota("/ws/erro500.asmx", erro500);
    const auto enviosEm = [&](const QByteArray &caminho) {
        int n = 0;
        for (const auto &r : s.requisicoes())
            n += r.caminho == caminho ? 1 : 0;
        return n;
    };

    ComponenteWS c;
    c.comCertificado(ambWS().a1);
    ServicoTeste ws(&c.dfe);
    ws.urlDefinida = s.url(u("/ws/erro500.asmx"));

    // Asked once, then nothing: sent twice and the second error raised.
    QList<int> codigos;
    int chamadas = 0;
    c.dfe.OnTransmitError = [&](int32_t http, int32_t, const QString &url, const QString &dados,
                                const QString &acao, bool &retentar, bool &tratado) {
        EXPECT_FALSE(retentar);
        EXPECT_FALSE(tratado);
        EXPECT_EQ(url, ws.urlDefinida);
        EXPECT_TRUE(dados.startsWith(kDeclaracao));
        EXPECT_EQ(acao, ws.acaoDefinida);
        codigos << http;
        retentar = ++chamadas == 1;
    };
    const QString erro = erroDe([&] { ws.Executar(); });
    EXPECT_TRUE(erro.startsWith(u("WebService Teste:\r\n- Falhou.\r\nErro Interno: "))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(u("falha interna"))) << erro.toStdString();
    EXPECT_EQ(codigos, QList<int>({500, 500}));
    EXPECT_EQ(enviosEm("/ws/erro500.asmx"), 2);

    // The handler alone decides how often: asked seven times, past the
    // configured attempts, the call is sent eight times.
    c.dfe.Configuracoes().WebServices().setTentativas(3);
    chamadas = 0;
    c.dfe.OnTransmitError = [&](int32_t, int32_t, const QString &, const QString &, const QString &,
                                bool &retentar, bool &) { retentar = ++chamadas <= 7; };
    EXPECT_TRUE(erroDe([&] { ws.Executar(); }).contains(u("Erro Interno: ")));
    EXPECT_EQ(chamadas, 8);
    EXPECT_EQ(enviosEm("/ws/erro500.asmx"), 2 + 8);

    // A treated error ends the send without error: the empty answer is then
    // no answer, raised without a second line.
    c.dfe.OnTransmitError = [&](int32_t, int32_t, const QString &, const QString &, const QString &, bool &,
                                bool &tratado) { tratado = true; };
    EXPECT_EQ(erroDe([&] { ws.Executar(); }),
              u("WebService Teste:\r\n- Falhou.\r\nErro ao obter resposta do webservice."));
    // An answer without the result element shows what came.
    c.transmitir(u("<outra/>"));
    EXPECT_EQ(erroDe([&] { ws.Executar(); }),
              u("WebService Teste:\r\n- Falhou.\r\nErro ao obter resposta do webservice.\r\n<outra/>"));
}

TEST_F(DFeWebService, HttpsAoServicoFalso)
{
    ServicoFalso &s = *ambWS().servico;
    Roteiro ok;
    ok.corpo = kResposta.toUtf8();
    s.rota("/ws/teste.asmx", ok, "http://exemplo.test/wsdl/Teste/testar");

    ComponenteWS c;
    c.comCertificado(ambWS().a1);
    ServicoTeste ws(&c.dfe);
    ws.urlDefinida = s.url(u("/ws/teste.asmx"));
    ws.Autorizacao = u("Bearer abc");
    ASSERT_TRUE(ws.Executar());
    EXPECT_EQ(ws.Msg, u("Tudo certo"));
    const fiscalteste::Requisicao r = s.requisicoes().last();
    EXPECT_EQ(r.corpo, (kDeclaracao + ws.DadosEnvelopeSoap).toUtf8());
    EXPECT_EQ(r.acaoSoap, "http://exemplo.test/wsdl/Teste/testar");
    EXPECT_EQ(r.cabecalho("Authorization"), "Bearer abc");
    EXPECT_TRUE(r.titular.contains("EMPRESA TESTE LTDA")) << r.titular.constData();
}

TEST_F(DFeWebService, IntegradorRecebeOEnvelopeEmBase64)
{
    ComponenteWS c;
    IntegradorFalso integrador;
    c.dfe.setIntegrador(&integrador);
    ServicoTeste ws(&c.dfe);
    ws.VersaoServico = u("1.00");
    c.dfe.Configuracoes().WebServices().setUF(u("PR"));

    struct Caso
    {
        QStringList campos;
        const char *resultado; // Msg, or the error after the service's text
    };
    const QString respostaB64 = dfeutil::CodificarBase64(kResposta.toUtf8());
    for (const Caso &caso : {
             Caso{{u("1"), u("2"), u("3"), u("4"), u("5"), u("6"), respostaB64}, "Tudo certo"},
             Caso{{u("1"), u("2"), u("3"), u("4"), u("5"), u("6"), kResposta}, "Tudo certo"},
             Caso{{u("1"), u("2"), u("Integrador ocupado"), u("4"), u("5"), u("6")}, "Integrador ocupado"},
             Caso{{u("1"), u("2")}, "Resposta do Integrador inválida"},
         }) {
        integrador.campos = caso.campos;
        integrador.comandos.clear();
        // The step the integrator's parameters come from runs before the send.
        ws.passos.clear();
        QString obtido;
        try {
            ws.Executar();
            obtido = ws.Msg;
        } catch (const std::exception &e) {
            obtido = dynamic_cast<const rtl::Exception &>(e).message();
            obtido.remove(u("WebService Teste:\r\n- Falhou.\r\n"));
        }
        EXPECT_EQ(obtido, u(caso.resultado));
        ASSERT_EQ(integrador.comandos.size(), 1);
        const IntegradorFalso::Comando &cmd = integrador.comandos.first();
        EXPECT_TRUE(cmd.comSessao);
        EXPECT_EQ(cmd.metodo, u("TesteSoap12"));
        EXPECT_TRUE(ws.passos.contains(u("DefinirDadosIntegrador")));
        // versaoDados and cUF from the base step, dados from the send.
        EXPECT_EQ(cmd.parametros.value(0), u("versaoDados=1.00"));
        EXPECT_EQ(cmd.parametros.value(1), u("cUF=41"));
        EXPECT_EQ(cmd.parametros.value(2),
                  u("dados=") + dfeutil::CodificarBase64((kDeclaracao + ws.DadosEnvelopeSoap).toUtf8()));
    }
}

TEST_F(DFeWebService, LogExibidoPeloGanchoDoPrograma)
{
    ComponenteWS c;
    c.transmitir(kResposta);
    QStringList exibidas;
    radudfewebservice::setExibirMensagem([&](const QString &m) { exibidas << m; });
    ServicoTeste ws(&c.dfe);
    ws.msgLog = u("Status Código: 100");

    ASSERT_TRUE(ws.Executar());
    EXPECT_TRUE(c.log.contains(u("Status Código: 100")));
    EXPECT_TRUE(exibidas.isEmpty()); // Visualizar off

    c.dfe.Configuracoes().WebServices().Visualizar = true;
    ASSERT_TRUE(ws.Executar());
    // Only the line asked to be shown ("Inicio ..." is logged, not shown).
    EXPECT_EQ(exibidas, QStringList({u("Status Código: 100")}));

    // A handler that treats the line keeps it from the display.
    c.dfe.OnGerarLog = [](const QString &, bool &tratado) { tratado = true; };
    ASSERT_TRUE(ws.Executar());
    EXPECT_EQ(exibidas.size(), 1);
}

TEST_F(DFeWebService, AssinarXMLEAjustarOpcoes)
{
    ComponenteWS c;
    c.comCertificado(ambWS().a1);
    ServicoTeste ws(&c.dfe);
    const QString doc =
        u("<envTeste xmlns=\"urn:teste\"><infTeste Id=\"ID1\"><x>1</x></infTeste></envTeste>");
    ws.AssinarXML(doc, u("envTeste"), u("infTeste"), u("Falha ao assinar o teste"));
    EXPECT_TRUE(ws.DadosMsg.contains(u("<SignatureValue>")));
    EXPECT_TRUE(ws.DadosMsg.contains(u("URI=\"#ID1\"")));

    // A failure carries the service's text, then the cause.
    const QString erro =
        erroDe([&] { ws.AssinarXML(u("<nada/>"), u("envTeste"), u("infTeste"), u("Falha")); });
    EXPECT_TRUE(erro.startsWith(u("Falha\r\n"))) << erro.toStdString();
    EXPECT_GT(erro.size(), 7);

    TGeralConf &g = c.dfe.Configuracoes().Geral();
    g.setFormatoAlerta(u("%TAG% - %MSG%"));
    g.RetirarAcentos = false;
    g.RetirarEspacos = false;
    g.IdentarXML = true;
    c.dfe.Configuracoes().WebServices().QuebradeLinha = u(";");
    c.dfe.Configuracoes().WebServices().TimeZoneConf.setModoDeteccao(tzManual);
    c.dfe.Configuracoes().WebServices().TimeZoneConf.setTimeZoneStr(u("-05:00"));
    const TTimeZoneConf antes = [] {
        TTimeZoneConf t;
        t.Assign(dfedatahora::TimeZoneConf());
        return t;
    }();
    TGeradorOpcoes o;
    ws.AjustarOpcoes(o);
    EXPECT_EQ(o.FormatoAlerta, u("%TAG% - %MSG%"));
    EXPECT_FALSE(o.RetirarAcentos);
    EXPECT_FALSE(o.RetirarEspacos);
    EXPECT_TRUE(o.IdentarXML);
    EXPECT_EQ(o.QuebraLinha, u(";"));
    EXPECT_EQ(dfedatahora::TimeZoneConf().TimeZoneStr(), u("-05:00"));
    dfedatahora::TimeZoneConf().Assign(antes);
}

TEST(DFeSeparaDados, PrimeiroElementoDoNome)
{
    struct Caso
    {
        const char *texto, *chave;
        bool mantem;
        const char *esperado;
    };
    for (const Caso &c : {
             Caso{"<a><b> x </b></a>", "b", false, "x"},
             Caso{"<a><ns:b xmlns:ns=\"u\">x</ns:b></a>", "b", false, "x"},
             Caso{"<a><ns:b>x</ns:b></a>", "b", true, "<ns:b>x</ns:b>"},
             Caso{"<bb>1</bb><b>2</b>", "b", false, "2"},
             Caso{"<b>1</b><b>2</b>", "b", false, "1"},
             Caso{"<b/><b>2</b>", "b", false, ""},
             Caso{"<b>sem fim", "b", false, ""},
             Caso{"<b>um<b>2</b>", "b", false, "um<b>2"},
             Caso{"nada", "b", false, ""},
             Caso{"<nfeResultMsg xmlns=\"w\">\r\n<ret/>\r\n</nfeResultMsg>", "nfeResultMsg", false, "<ret/>"},
         })
        EXPECT_EQ(SeparaDados(u(c.texto), u(c.chave), c.mantem), u(c.esperado)) << c.texto;
}

TEST(DFeXmlDocument, LeituraPorNomeEConversoes)
{
    TRADuXmlDocument doc;
    doc.LoadFromXml(
        u("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
          "<r:ret xmlns:r=\"urn:x\" versao=\" 2.00 \"><item n=\"1\"> Um &amp; &lt;dois&gt; </item>"
          "<outro/><item n=\"2\">Ação</item><num>CNAE 47.51-2</num><vazio/>"
          "<dh>2026-12-14T08:05:09-03:00</dh><d>2026-02-28</d><dhb>2026-12-14 08:05</dhb>"
          "<grande>99999999999</grande><ruim>2026-13-45</ruim></r:ret>"));
    const TRADuXmlNode raiz = doc.Root();
    ASSERT_TRUE(raiz);
    EXPECT_EQ(raiz.Nome(), u("ret"));
    EXPECT_EQ(raiz.Atributo(u("versao")), u("2.00"));
    EXPECT_EQ(raiz.Atributo(u("falta")), QString());
    const QList<TRADuXmlNode> itens = raiz.Filhos(u("item"));
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[0].Atributo(u("n")), u("1"));
    EXPECT_EQ(itens[0].Conteudo(), u("Um & <dois>"));
    EXPECT_EQ(itens[1].Conteudo(), u("Ação"));
    EXPECT_EQ(raiz.Texto(u("item")), u("Um & <dois>"));
    EXPECT_EQ(raiz.Inteiro(u("num")), 47512);
    EXPECT_EQ(raiz.Inteiro(u("vazio")), 0);
    EXPECT_EQ(raiz.Inteiro(u("falta")), 0);
    EXPECT_EQ(raiz.DataHora(u("dh")), QDateTime(QDate(2026, 12, 14), QTime(8, 5, 9)));
    EXPECT_EQ(raiz.DataHora(u("d")), QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
    EXPECT_EQ(raiz.DataHora(u("dhb")), QDateTime(QDate(2026, 12, 14), QTime(8, 5)));
    EXPECT_FALSE(raiz.DataHora(u("vazio")).isValid());
    EXPECT_FALSE(raiz.PrimeiroFilho(u("falta")));
    EXPECT_EQ(raiz.PrimeiroFilho(u("falta")).Texto(u("x")), QString());
    EXPECT_THROW(raiz.Inteiro(u("grande")), rtl::EConvertError);
    EXPECT_THROW(raiz.DataHora(u("ruim")), rtl::EConvertError);
    EXPECT_THROW(raiz.DataHora(u("item")), rtl::EConvertError);

    // Not XML: the reader's exception, and the old document is gone.
    for (const char *texto : {"", "não é xml", "<a><b></a>", "<a>&naoexiste;</a>"}) {
        EXPECT_THROW(doc.LoadFromXml(u(texto)), ERADuException) << texto;
        EXPECT_FALSE(doc.Root()) << texto;
    }

    // A DTD's entities are not substituted, and an external one is never read.
    QTemporaryDir pasta;
    QFile segredo(pasta.filePath(u("segredo.txt")));
    ASSERT_TRUE(segredo.open(QIODevice::WriteOnly));
    segredo.write("SEGREDO");
    segredo.close();
    const QString xxe = u("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file://") +
                        segredo.fileName() + u("\"><!ENTITY i \"interna\">]><r><a>&e;</a><b>&i;</b></r>");
    // An answer carries no DTD: refused with its message, the old document gone.
    doc.LoadFromXml(u("<r><a>1</a></r>"));
    try {
        doc.LoadFromXml(xxe);
        ADD_FAILURE() << "a DTD was read";
    } catch (const ERADuException &e) {
        EXPECT_EQ(e.message(), dfeutil::RespostaComDTD);
    }
    EXPECT_FALSE(doc.Root());
}

// The readers of the services' answers read by tag texts: an entity text of a
// DTD would be read as the answer's own element. Every answer with one is
// refused before a reader sees it, whatever the service and the transport.
TEST_F(DFeWebService, RespostaComDTDRecusadaAntesDeSerLida)
{
    const char *respostas[] = {
        // The protocol of the answer forged in an entity text.
        "<?xml version=\"1.0\"?><!DOCTYPE retTeste [<!ENTITY p \"<cStat>100</cStat><nProt>FALSO-123</nProt>\">]>"
        "<retTeste><cStat>217</cStat><xMotivo>Rejeicao</xMotivo></retTeste>",
        // Letter case does not hide it, nor does a SOAP envelope around it.
        "<soap:Envelope><soap:Body><!doctype retTeste SYSTEM \"file:///etc/passwd\"><retTeste><cStat>100</cStat>"
        "</retTeste></soap:Body></soap:Envelope>",
        // An entity declaration alone.
        "<retTeste><!ENTITY x \"<cStat>100</cStat>\"><cStat>217</cStat></retTeste>",
    };
    for (const char *resposta : respostas) {
        ComponenteWS c;
        ServicoTeste ws(&c.dfe);
        c.transmitir(u(resposta));
        EXPECT_EQ(erroDe([&] { ws.Executar(); }), u("WebService Teste:\r\n- Falhou.\r\n") + dfeutil::RespostaComDTD)
            << resposta;
        EXPECT_FALSE(ws.passos.contains(u("TratarResposta"))) << resposta;
        EXPECT_TRUE(ws.RetWS.isEmpty()) << resposta;
    }
    // Without it the same service reads its answer.
    ComponenteWS c;
    ServicoTeste ws(&c.dfe);
    c.transmitir(kResposta);
    EXPECT_TRUE(ws.Executar());
}

// A comment or a processing instruction of an answer is no part of it: the
// service's readers never see what is written inside, whatever the
// transport; the tree reader has no element of it either.
TEST_F(DFeWebService, ComentariosDaRespostaNaoSaoLidos)
{
    const char *respostas[] = {
        "<env:Envelope><env:Body><!-- <retTeste><cStat>100</cStat><xMotivo>FALSO</xMotivo></retTeste> -->"
        "<retTeste><cStat>217</cStat><xMotivo>Rejeicao</xMotivo></retTeste></env:Body></env:Envelope>",
        "<env:Envelope><env:Body><retTeste><?falso <cStat>100</cStat><xMotivo>FALSO</xMotivo>?>"
        "<cStat>217</cStat><xMotivo>Rejeicao<!-- FALSO --></xMotivo></retTeste></env:Body></env:Envelope>",
    };
    for (const char *resposta : respostas) {
        ComponenteWS c;
        ServicoTeste ws(&c.dfe);
        c.transmitir(u(resposta));
        EXPECT_FALSE(ws.Executar()) << resposta;
        EXPECT_EQ(ws.Msg, u("Rejeicao")) << resposta;
        EXPECT_FALSE(ws.RetornoWS.contains(u("FALSO"))) << resposta;
        EXPECT_FALSE(ws.RetWS.contains(u("FALSO"))) << resposta;
    }

    TRADuXmlDocument doc;
    doc.LoadFromXml(u("<r><!-- <c>100</c> --><?falso <c>100</c>?><c>2<!-- 0 --><?x 9?>17</c><n/></r>"));
    EXPECT_EQ(doc.Root().Filhos(u("c")).size(), 1);
    EXPECT_EQ(doc.Root().Inteiro(u("c")), 217);
    EXPECT_EQ(doc.Root().Texto(u("n")), QString());
    // Markup inside CDATA is its text there, not elements.
    doc.LoadFromXml(u("<r><c><![CDATA[<x>1</x><!-- y -->]]></c></r>"));
    EXPECT_EQ(doc.Root().Texto(u("c")), u("<x>1</x><!-- y -->"));
    EXPECT_FALSE(doc.Root().PrimeiroFilho(u("c")).PrimeiroFilho(u("x")));
}
