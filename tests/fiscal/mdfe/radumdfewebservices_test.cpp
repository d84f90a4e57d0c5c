// The manifest's tax-service calls against the fake service over HTTPS: the
// service status (envelope, answers, failures), the synchronous send of the
// full manifest to its mdfeProc, the batch send with the result polling on a
// test clock, the refusals made before anything is sent, and the built-in
// service table.
#include "autorizador_mdfe_falso.h"
#include "dfeutil.h"
#include "mdfemodelo.h"
#include "mdfew_fixture.h"
#include "mdfews_fixture.h"
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "radumdfe.h"
#include "radumdfedamdfe.h"
#include "radumdfemanifestos.h"
#include "radumdfewebservices.h"
#include "radumdfewsinterno.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "tests/support/esperados.h"
#include "tests/support/testutil.h"
#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using esquemateste::errosDeEsquema;
using namespace mdfeteste;
using fiscalteste::AutorizadorMDFeFalso;
using fiscalteste::ServicoFalso;

namespace {

using mdfewsteste::ComponenteWS;
using mdfewsteste::conteudo;
using mdfewsteste::erroDe;
using mdfewsteste::kInoperante;
using mdfewsteste::pedidos;
using mdfewsteste::servico;

} // namespace

// ---------------------------------------------------------------------------
// Service status

// The request's envelope is the expected one (header with the configured
// state and the service version), its message valid against the schema; 107
// gives true with the reason and takes tMed as the wait before a result
// query; 108 gives false. The status shows the call while it runs.
TEST(MDFeStatusServico, EnvelopeERespostas)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    aut.tMed = 4;
    c.config().WebServices().AjustaAguardaConsultaRet = true;
    TMDFeStatusServico &st = c.ws().StatusServico();
    const qsizetype antes = servico().requisicoes().size();

    ASSERT_TRUE(st.Executar());
    EXPECT_EQ(st.cStat, 107);
    EXPECT_EQ(st.Msg, u("Serviço em Operação\r\n"));
    EXPECT_EQ(st.tMed, 4);
    EXPECT_EQ(st.cUF, 43);
    EXPECT_EQ(c.config().WebServices().AguardarConsultaRet, 4000u);
    EXPECT_EQ(c.status, (QList<TStatusMDFe>{stStatusServico, stIdle}));

    const auto enviados = pedidos("MDFeStatusServico", antes);
    ASSERT_EQ(enviados.size(), 1);
    const fiscalteste::Requisicao &req = enviados.first();
    EXPECT_EQ(teste::ConferirEsperado(u("mdfe/ws/consStatServMDFe-envelope.xml"), req.corpo).toStdString(),
              "");
    EXPECT_EQ(conteudo(req.corpo, u("cUF")), u("35"));
    EXPECT_EQ(conteudo(req.corpo, u("versaoDados")), u("3.00"));
    EXPECT_EQ(req.acaoSoap,
              QByteArray("http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico/mdfeStatusServicoMDF"));
    const QString msg = conteudo(req.corpo, u("mdfeDadosMsg"));
    EXPECT_EQ(errosDeEsquema(msg, u("schemas/mdfe/consStatServMDFe_v3.00.xsd")).toStdString(), "");

    aut.cStatStatus = 108;
    EXPECT_FALSE(st.Executar());
    EXPECT_EQ(st.cStat, 108);
    EXPECT_TRUE(st.Msg.startsWith(u("Serviço Paralisado Momentaneamente")));
    EXPECT_EQ(c.mdfe.Status(), stIdle);
}

// A service that fails, does not answer in time or answers no XML raises the
// status call's text with the cause after it, and the status goes back to idle.
TEST(MDFeStatusServico, FalhasDeTransporte)
{
    struct Caso
    {
        const char *nome;
        int status;
        QByteArray corpo;
        int atrasoMs;
        const char *causa; // a text of the cause
    };
    const Caso casos[] = {
        {"HTTP 500", 500, "erro interno", 0, ""},
        {"tempo esgotado", 200,
         fiscalteste::envelopeMDFe(u("MDFeStatusServico"), u("mdfeStatusServicoMDF"), u("x")), 3000, ""},
        {"XML malformado", 200,
         fiscalteste::envelopeMDFe(u("MDFeStatusServico"), u("mdfeStatusServicoMDF"),
                                   u("<retConsStatServMDFe versao=\"3.00\"><cStat>107</cStat>")),
         0, "Erro ao obter resposta do webservice."},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ComponenteWS c;
        c.config().WebServices().setTimeOut(800);
        fiscalteste::Roteiro r;
        r.status = caso.status;
        r.corpo = caso.corpo;
        r.atrasoMs = caso.atrasoMs;
        servico().rota(fiscalteste::caminhoMDFe(u("MDFeStatusServico")), r);
        const QString erro = erroDe([&] { c.ws().StatusServico().Executar(); });
        EXPECT_TRUE(erro.startsWith(u("WebService Consulta Status serviço:") + kInoperante + u("\r\n")))
            << erro.toStdString();
        EXPECT_GT(erro.size(), (u("WebService Consulta Status serviço:") + kInoperante + u("\r\n")).size());
        EXPECT_TRUE(erro.contains(u(caso.causa))) << erro.toStdString();
        EXPECT_TRUE(c.log.contains(u("ERRO: ") + erro));
        EXPECT_EQ(c.mdfe.Status(), stIdle);
    }
}

// An unreadable answer of 2 MB reaches the message by its first kilobyte
// only: through the service, through the routine every service raises it
// with, and as a name taken from an answer.
TEST(MDFeStatusServico, RespostaIlegivelDeDoisMegabytesDaUmaMensagemCurta)
{
    const QString lixo = u("<retConsStatServMDFe><cStat>107") + QString(2 * 1024 * 1024, QLatin1Char('x'));
    ComponenteWS c;
    fiscalteste::Roteiro r;
    r.status = 200;
    r.corpo = fiscalteste::envelopeMDFe(u("MDFeStatusServico"), u("mdfeStatusServicoMDF"), lixo);
    servico().rota(fiscalteste::caminhoMDFe(u("MDFeStatusServico")), r);
    const QString dois = QString(2 * 1024 * 1024, QLatin1Char('9'));
    const QString erros[] = {
        erroDe([&] { c.ws().StatusServico().Executar(); }),
        erroDe([&] { mdfews::RespostaIlegivel(lixo); }),
        erroDe<ERADuMDFeException>([&] { mdfews::DigitosParaArquivo(dois + u("x"), {44}, u("Chave")); }),
        erroDe<ERADuMDFeException>([&] { mdfews::PrefixoDeArquivo(dois + u("x"), u("Recibo")); }),
    };
    for (const QString &erro : erros) {
        EXPECT_LT(erro.toUtf8().size(), 2048) << erro.left(200).toStdString();
        EXPECT_TRUE(erro.contains(QChar(0x2026))) << erro.left(200).toStdString();
    }
}

// ---------------------------------------------------------------------------
// Synchronous send

// The full manifest sent synchronously: the fake's unpacked message is the
// MDFe element kept in MsgUnZip and valid against its schema; the protocol
// goes into the manifest, whose mdfeProc is valid, still verifies and is
// saved; no result query is made.
TEST(MDFeRecepcao, SincronaAteOMdfeProc)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    TManifesto &m = c.novo();
    const qsizetype antes = servico().requisicoes().size();

    ASSERT_TRUE(c.mdfe.Enviar(u("77"), false, true));

    TMDFeRecepcao &rec = c.ws().Recepcao();
    const QList<fiscalteste::EnvioMDFeFalso> envios = aut.envios();
    ASSERT_EQ(envios.size(), 1);
    const fiscalteste::EnvioMDFeFalso &envio = envios.first();
    EXPECT_TRUE(envio.sincrono);
    EXPECT_EQ(envio.mensagem, rec.MsgUnZip);
    EXPECT_TRUE(rec.MsgUnZip.startsWith(u("<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\">")));
    EXPECT_TRUE(rec.MsgUnZip.endsWith(u("</MDFe>")));
    EXPECT_EQ(envio.errosEsquema.toStdString(), "");
    EXPECT_EQ(envio.chaves, QStringList{m.NumID()});
    const auto enviados = pedidos("MDFeRecepcaoSinc", antes);
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(conteudo(enviados.first().corpo, u("versaoDados")), u("3.00"));
    EXPECT_EQ(aut.consultasRecibo(), 0);
    EXPECT_TRUE(pedidos("MDFeRetRecepcao", antes).isEmpty());

    // The protocol in the manifest and in the operation.
    EXPECT_EQ(rec.cStat, 100);
    EXPECT_EQ(rec.Protocolo, u("941260000000001"));
    const TProcMDFe &proc = m.MDFe().procMDFe;
    EXPECT_EQ(proc.nProt, u("941260000000001"));
    EXPECT_EQ(proc.chMDFe, m.NumID());
    EXPECT_EQ(proc.digVal, m.MDFe().signature.DigestValue);
    EXPECT_EQ(proc.xMotivo, u("Autorizado o uso do MDF-e"));
    EXPECT_EQ(proc.verAplic, u("RS20261201"));
    EXPECT_TRUE(m.Confirmado());

    // The manifest is its mdfeProc now: valid, signature intact, saved.
    const QString xml = m.XMLOriginal();
    EXPECT_TRUE(xml.contains(u("<mdfeProc")));
    EXPECT_EQ(errosDeEsquema(xml, u("schemas/mdfe/procMDFe_v3.00.xsd")).toStdString(), "");
    const auto [rc, saida] = xmlsec1Verificar(xml, "infMDFe");
    EXPECT_EQ(rc, 0) << saida.toStdString();
    const QStringList salvos = c.manifestosSalvos();
    ASSERT_EQ(salvos.size(), 1);
    QFile arquivo(salvos.first());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arquivo.readAll()), xml);
    EXPECT_EQ(m.NomeArq(), salvos.first());
}

// With a printer linked, a send prints the confirmed manifest only when the
// print flag is on.
TEST(MDFeRecepcao, EnvioImprimeOConfirmadoSoComOPedido)
{
    struct Gravadora : mdfe::TRADuMDFeDAMDFeClass
    {
        QList<TMDFe *> impressos;
        void ImprimirDAMDFe(TMDFe *AMDFe) override { impressos << AMDFe; }
    };
    for (const bool imprimir : {false, true}) {
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        TManifesto &m = c.novo();
        Gravadora gravadora;
        c.mdfe.SetDAMDFE(&gravadora);
        ASSERT_TRUE(c.mdfe.Enviar(u("79"), imprimir, true));
        ASSERT_TRUE(m.Confirmado());
        EXPECT_EQ(gravadora.impressos, imprimir ? QList<TMDFe *>{&m.MDFe()} : QList<TMDFe *>{}) << imprimir;
        c.mdfe.SetDAMDFE(nullptr);
    }
}

// Only 100 is accepted at the answer's top level: 104 with an authorised
// protocol is false, no protocol is taken and the send raises; a rejection
// without protocol raises its reason.
TEST(MDFeRecepcao, SincronaRecusada)
{
    for (const int cStat : {104, 204}) {
        SCOPED_TRACE(cStat);
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        aut.cStatSincrono = cStat;
        TManifesto &m = c.novo();
        m.Assinar();
        TMDFeRecepcao &rec = c.ws().Recepcao();
        rec.Sincrono = true;
        rec.setLote(u("78"));
        EXPECT_FALSE(rec.Executar());
        EXPECT_TRUE(rec.Protocolo.isEmpty());
        EXPECT_TRUE(m.MDFe().procMDFe.nProt.isEmpty());
        EXPECT_FALSE(m.XMLOriginal().contains(u("<mdfeProc")));
        EXPECT_EQ(c.mdfe.Status(), stIdle);

        const QString erro = erroDe([&] { c.mdfe.Enviar(u("78"), false, true); });
        EXPECT_EQ(erro, cStat == 104 ? u("Arquivo processado") : u("Rejeição: Duplicidade de MDF-e"));
    }
}

// ---------------------------------------------------------------------------
// Batch send and result polling

// The batch: enviMDFe valid against its schema, 103 with the receipt, then
// 105 twice and 104: three result queries by that receipt, the first after
// AguardarConsultaRet and each further one after the interval, all read
// from the test clock; the protocol builds the mdfeProc.
TEST(MDFeRetRecepcao, LoteComConsultasAteOProtocolo)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    aut.vezesEmProcessamento = 2;
    TWebServicesConf &ws = c.config().WebServices();
    ws.AguardarConsultaRet = 2500;
    ws.setIntervaloTentativas(1500);
    TManifesto &m = c.novo();

    ASSERT_TRUE(c.mdfe.Enviar(int64_t(4501), false, false));

    const QList<fiscalteste::EnvioMDFeFalso> envios = aut.envios();
    ASSERT_EQ(envios.size(), 1);
    EXPECT_FALSE(envios.first().sincrono);
    EXPECT_EQ(envios.first().idLote, u("4501"));
    EXPECT_EQ(envios.first().errosEsquema.toStdString(), "");
    EXPECT_TRUE(
        envios.first().mensagem.startsWith(u("<enviMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" "
                                             "versao=\"3.00\"><idLote>4501</idLote><MDFe ")));
    EXPECT_EQ(c.ws().Recepcao().Recibo(), aut.nRec);
    EXPECT_EQ(aut.consultasRecibo(), 3);
    EXPECT_EQ(aut.recibosConsultados(), QStringList(3, aut.nRec));
    EXPECT_EQ(c.esperas, (QList<int>{2500, 1500, 1500}));
    EXPECT_EQ(c.status, (QList<TStatusMDFe>{stRecepcao, stIdle, stRetRecepcao, stIdle}));

    TMDFeRetRecepcao &ret = c.ws().RetRecepcao();
    EXPECT_EQ(ret.cStat, 100);
    EXPECT_EQ(ret.ChaveMDFe, m.NumID());
    EXPECT_EQ(ret.Protocolo, u("941260000000001"));
    EXPECT_EQ(ret.Msg, u("Autorizado o uso do MDF-e"));
    EXPECT_EQ(m.MDFe().procMDFe.nProt, u("941260000000001"));
    EXPECT_EQ(errosDeEsquema(m.XMLOriginal(), u("schemas/mdfe/procMDFe_v3.00.xsd")).toStdString(), "");
    EXPECT_EQ(c.manifestosSalvos().size(), 1);

    // Clearing the result operation takes back the protocol it wrote.
    ret.Clear();
    EXPECT_TRUE(m.MDFe().procMDFe.nProt.isEmpty());
    EXPECT_TRUE(m.MDFe().procMDFe.digVal.isEmpty());
    EXPECT_EQ(m.MDFe().procMDFe.cStat, 0);
    EXPECT_TRUE(ret.Protocolo.isEmpty());
}

// The waits and the number of queries: an interval of 300 ms waits 1,000;
// five attempts with an answer always 105 make six queries and give false
// with the last reason, which the send raises; the status ends idle.
TEST(MDFeRetRecepcao, TentativasEIntervalo)
{
    {
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        aut.vezesEmProcessamento = 1;
        c.config().WebServices().AguardarConsultaRet = 0;
        c.config().WebServices().setIntervaloTentativas(300);
        c.novo();
        ASSERT_TRUE(c.mdfe.Enviar(u("1"), false));
        EXPECT_EQ(c.esperas, (QList<int>{0, 1000}));
    }
    {
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        aut.vezesEmProcessamento = -1;
        c.config().WebServices().setTentativas(5);
        c.novo();
        EXPECT_EQ(erroDe([&] { c.mdfe.Enviar(u("2"), false); }), u("Lote em processamento"));
        EXPECT_EQ(aut.consultasRecibo(), 6);
        EXPECT_EQ(c.esperas.size(), 6);
        EXPECT_EQ(c.ws().RetRecepcao().cStat, 105);
        EXPECT_EQ(c.mdfe.Status(), stIdle);
        EXPECT_EQ(c.mdfe.Manifestos().Items(0).MDFe().procMDFe.cStat, 0);
    }
}

// A batch the service does not receive (another status than 103) raises its
// reason, leaves no receipt and is never polled.
TEST(MDFeRetRecepcao, LoteNaoRecebidoNaoEConsultado)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    aut.cStatLote = 225;
    c.novo();
    EXPECT_EQ(erroDe([&] { c.mdfe.Enviar(u("7"), false); }), u("Rejeição"));
    EXPECT_EQ(c.ws().Recepcao().cStat, 225);
    EXPECT_TRUE(c.ws().Recepcao().Recibo().isEmpty());
    EXPECT_EQ(aut.consultasRecibo(), 0);
    EXPECT_TRUE(c.esperas.isEmpty());
}

// What the protocols do to the manifest: 150 updates it without an
// mdfeProc and still confirms it; 110 leaves it unconfirmed and the send
// raises the list of unconfirmed manifests; a digVal that differs from the
// manifest's digest only in letter case is refused.
TEST(MDFeRetRecepcao, ProtocolosNoManifesto)
{
    {
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        TManifesto &m = c.novo();
        m.Assinar();
        aut.cStatManifesto[m.NumID()] = 150;
        ASSERT_TRUE(c.mdfe.Enviar(u("3"), false));
        EXPECT_EQ(m.MDFe().procMDFe.cStat, 150);
        EXPECT_EQ(m.MDFe().procMDFe.nProt, u("941260000000001"));
        EXPECT_TRUE(m.Confirmado());
        EXPECT_FALSE(m.XMLOriginal().contains(u("<mdfeProc")));
        for (const QString &salvo : c.manifestosSalvos()) {
            QFile f(salvo);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_FALSE(f.readAll().contains("<mdfeProc"));
        }
    }
    {
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        TManifesto &m = c.novo(321);
        m.Assinar();
        aut.cStatManifesto[m.NumID()] = 110;
        EXPECT_EQ(erroDe([&] { c.mdfe.Enviar(u("4"), false); }),
                  u("Manifesto(s) não confirmado(s):\r\n321->110-Uso Denegado\r\n"));
        EXPECT_EQ(m.MDFe().procMDFe.cStat, 110);
        EXPECT_FALSE(m.Confirmado());
        EXPECT_TRUE(m.Processado());
    }
    {
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        TManifesto &m = c.novo();
        m.Assinar();
        QString digest = m.MDFe().signature.DigestValue;
        ASSERT_NE(digest.toLower(), digest);
        aut.digValManifesto[m.NumID()] = digest.toLower();
        const QString erro = erroDe([&] { c.mdfe.Enviar(u("5"), false); });
        // The result query has no error text of its own: the cause follows a line break.
        EXPECT_EQ(erro, u("\r\nDigestValue do documento ") + m.NumID() + u(" não confere."));
        EXPECT_FALSE(m.XMLOriginal().contains(u("<mdfeProc")));
    }
}

// ---------------------------------------------------------------------------
// Refusals before anything is sent

TEST(MDFeEnviar, RecusasAntesDoEnvio)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    const qsizetype antes = servico().requisicoes().size();

    EXPECT_EQ(erroDe([&] { c.mdfe.Enviar(u("1")); }), u("ERRO: Nenhum MDF-e adicionado ao Lote"));

    c.novo(1);
    c.novo(2);
    EXPECT_EQ(erroDe([&] { c.mdfe.Enviar(u("1")); }),
              u("ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. Quantidade atual: 2"));
    EXPECT_TRUE(c.mdfe.Manifestos().Items(0).XMLAssinado().isEmpty());
    EXPECT_TRUE(c.log.contains(u("ERRO: ERRO: Nenhum MDF-e adicionado ao Lote")));

    // A manifest of production with the component in homologation (signing
    // writes the configured environment, so it is changed afterwards).
    c.mdfe.Manifestos().Clear();
    TManifesto &producao = c.novo();
    producao.Assinar();
    producao.MDFe().Ide.tpAmb = taProducao;
    for (const bool sincrono : {true, false}) {
        c.ws().Recepcao().Sincrono = sincrono;
        EXPECT_EQ(erroDe<ERADuMDFeException>([&] { c.ws().Recepcao().Executar(); }),
                  u("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                    "(Configuracoes.WebServices.Ambiente)"));
    }
    c.ws().RetRecepcao().setRecibo(aut.nRec);
    EXPECT_EQ(erroDe<ERADuMDFeException>([&] { c.ws().RetRecepcao().Executar(); }),
              u("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                "(Configuracoes.WebServices.Ambiente)"));
    EXPECT_EQ(c.mdfe.Status(), stIdle);

    // A message above 1,048,576 characters.
    c.mdfe.Manifestos().Clear();
    TManifesto &grande = c.novo();
    grande.MDFe().infMDFe.versao = 3.0;
    grande.SetXMLOriginal(u("<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe>") +
                          QString(1024 * 1024, u'x') + u("</infMDFe><Signature/></MDFe>"));
    ASSERT_FALSE(grande.XMLAssinado().isEmpty());
    TMDFeRecepcao &rec = c.ws().Recepcao();
    rec.Sincrono = false;
    rec.setLote(u("9"));
    EXPECT_EQ(erroDe([&] { rec.Executar(); }),
              u("Tamanho do XML de Dados superior a 1024 Kbytes. Tamanho atual: 1024 Kbytes"));
    EXPECT_EQ(c.mdfe.Status(), stIdle);

    // A batch number that is no number would name the saved files.
    c.mdfe.Manifestos().Clear();
    c.novo();
    EXPECT_EQ(erroDe<ERADuMDFeException>([&] { c.mdfe.Enviar(u("../../fora"), false); }),
              u("Lote inválido para nome de arquivo: \"../../fora\""));

    EXPECT_EQ(servico().requisicoes().size(), antes);
    EXPECT_TRUE(aut.envios().isEmpty());

    // Any other batch number names the files as it is: a synchronous send,
    // whose message carries no batch, goes out with none.
    c.mdfe.Manifestos().Clear();
    c.novo();
    EXPECT_TRUE(c.mdfe.Enviar(u(""), false, true));
    EXPECT_EQ(aut.envios().size(), 1);
    EXPECT_EQ(c.arquivos(u("-env-lot.xml")).size(), 1) << c.arquivos(u(".xml")).join(u("\n")).toStdString();
}

// A receipt that is no number (a forged answer) names no file: the result
// query is refused before it is sent and nothing lands outside the folder.
TEST(MDFeRetRecepcao, ReciboForjado)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    aut.nRec = u("../../fora");
    c.novo();
    EXPECT_EQ(erroDe<ERADuMDFeException>([&] { c.mdfe.Enviar(u("6"), false); }),
              u("Recibo inválido para nome de arquivo: \"../../fora\""));
    EXPECT_EQ(aut.consultasRecibo(), 0);
    EXPECT_EQ(c.mdfe.Status(), stIdle);
    EXPECT_FALSE(QFileInfo::exists(c.caminho(u("fora-ped-rec.xml"))));
    EXPECT_FALSE(
        QFileInfo::exists(QDir(c.caminho(u("salvar"))).absoluteFilePath(u("../../fora-ped-rec.xml"))));
}

// ---------------------------------------------------------------------------
// The built-in service table

// Every state in either environment resolves each service to the national
// authority's address of that environment; a layout version the table does
// not list falls back to the 3.00 keys.
TEST(MDFeServicos, TabelaInterna)
{
    TRADuMDFe mdfe;
    TConfiguracoesMDFe &c = mdfe.Configuracoes();
    c.Arquivos().setIniServicos(testutil::tempDir()->filePath(u("ausente.ini")));
    c.Arquivos().setPathSchemas(testutil::sourcePath(u("schemas/mdfe")));

    const char *ufs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                         "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RS", "RR", "SC", "SE", "SP", "TO"};
    struct Servico
    {
        TLayOutMDFe layout;
        const char *caminho;
    };
    const Servico servicos[] = {
        {LayMDFeRecepcao, "/ws/mdferecepcao/MDFeRecepcao.asmx"},
        {LayMDFeRecepcaoSinc, "/ws/MDFeRecepcaoSinc/MDFeRecepcaoSinc.asmx"},
        {LayMDFeRetRecepcao, "/ws/mdferetrecepcao/MDFeRetRecepcao.asmx"},
        {LayMDFeConsulta, "/ws/mdfeconsulta/MDFeConsulta.asmx"},
        {LayMDFeStatusServico, "/ws/mdfestatusservico/MDFeStatusServico.asmx"},
        {LayMDFeEvento, "/ws/mdferecepcaoevento/MDFeRecepcaoEvento.asmx"},
        {LayMDFeConsNaoEnc, "/ws/mdfeconsnaoenc/MDFeConsNaoEnc.asmx"},
        {LayMDFeDistDFeInt, "/WS/MDFeDistribuicaoDFe/MDFeDistribuicaoDFe.asmx"},
    };
    for (const TdfeTipoAmbiente amb : {taProducao, taHomologacao}) {
        const QString host = amb == taProducao ? u("https://mdfe.svrs.rs.gov.br")
                                               : u("https://mdfe-homologacao.svrs.rs.gov.br");
        c.WebServices().Ambiente = amb;
        for (const char *uf : ufs) {
            c.WebServices().setUF(u(uf));
            for (const Servico &s : servicos) {
                SCOPED_TRACE(std::string(uf) + " " + LayOutMDFeToServico(s.layout).toStdString());
                double versao = 0;
                QString url;
                mdfe.LerServicoDeParams(s.layout, versao, url);
                EXPECT_EQ(url, host + u(s.caminho));
                EXPECT_EQ(versao, 3.0);
            }
            EXPECT_EQ(mdfe.GetURLQRCode(c.WebServices().UFCodigo(), amb, chave(58, 1), teNormal),
                      u("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=") + chave(58, 1) +
                          u("&tpAmb=") + TpAmbToStr(amb));
        }
    }

    double versao = 3.10;
    QString url;
    mdfe.LerVersaoEURLDeParams(u("MDFe"), u("PR"), taHomologacao, u("MDFeRecepcaoSinc"), versao, url);
    EXPECT_EQ(versao, 3.0);
    EXPECT_EQ(url, u("https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeRecepcaoSinc/MDFeRecepcaoSinc.asmx"));
}

// The component's own wait sleeps the time asked while the event loop runs,
// so a window repaints during the result polling.
TEST(MDFeRelogio, EsperaRealDeixaOLacoCorrer)
{
    TRADuMDFe mdfe;
    bool disparou = false;
    QTimer::singleShot(0, [&] { disparou = true; });
    QElapsedTimer decorrido;
    decorrido.start();
    mdfe.Relogio.Aguardar(60);
    EXPECT_TRUE(disparou);
    EXPECT_GE(decorrido.elapsed(), 60);
}
