// The NFS-e web-service base against the loopback fake provider: one
// test-only operation through the whole call (address, action, MIME type,
// client certificate, Authorization header, status), the three posting forms
// as the fake reads them, the credentials block, the answer's extraction,
// the framing routines, the saved copies and the failures of a call.
#include "componente_nfse.h"
#include "nfseenvloterpsresposta.h"
#include "nfsenfseg.h"
#include "parametros_nfse.h"
#include "provedor_falso.h"
#include "radunfseconfiguracoes.h"
#include "radunfsewebservices.h"
#include "radunfsewebservices_passos.h"

#include "platform/rtl/cp1252.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using componentenfse::Componente;
using componentenfse::TProvedorTeste;
using nfsefalso::ProvedorFalso;
using nfsefalso::Requisicao;
using nfsefalso::Roteiro;
using nfsefalso::TFormaCarga;
using nfsefalso::TVersaoSoap;

namespace {

// The reference in the protocol makes escaping visible: escaped once more it reads &amp;amp;, and
// reading the message back must return this very text.
const QString kDadosTeste =
    QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"
                   "<Protocolo>123&amp;4</Protocolo></ConsultarLoteRpsEnvio>");

// An operation of the tests only: it sends a fixed data message with the
// envelope of the batch query and keeps the extracted answer.
class TOperacaoTeste : public TNFSeWebService
{
  public:
    using TNFSeWebService::TNFSeWebService;

    // The name that ends up in the errors of the base, such as "URL não definida para:
    // TOperacaoTeste".
    QString ClassName() const override { return QStringLiteral("TOperacaoTeste"); }

    // The lower-case fields are what a test sets before Executar; Clear and the steps below copy
    // them into the fields of the base. A test that calls a step on its own sets Metodo or
    // Provedor itself.
    MetodoNFSe metodo = mnConsultaLote;
    TStatusNFSe status = stNFSeConsulta;
    QString servico = QStringLiteral("ConsultarLoteRPS");
    // Empty: the provider's action of the batch query.
    std::optional<QString> acao;
    QString dados = kDadosTeste;
    QString grupoOperacao;

    void Clear() override
    {
        // The base is cleared first, so that the values chosen by the test go on top of its
        // blanks.
        TNFSeWebService::Clear();
        Status = status;
        Metodo = metodo;
        // With the prefix 123 these give the names of the saved files and of the file part of the
        // form, as in 123-con-teste.xml.
        ArqEnv = QStringLiteral("con-teste");
        ArqResp = QStringLiteral("ret-teste");
    }

    using TNFSeWebService::DefinirEnvelopeSoap;

  protected:
    void DefinirServicoEAction() override
    {
        Servico = servico;
        // An acao without a value takes the action of the provider file; one that holds an empty
        // string stays empty, which is how the test of a missing action gets its error. Both
        // fields are set before the base's own step runs.
        SoapAction = acao ? *acao : Configuracoes().Geral().ConfigSoapAction().ConsLote;
        TNFSeWebService::DefinirServicoEAction();
    }

    // The order matters: Schema has to be set before InicializarDadosMsg, which builds the
    // namespaces of the message with it, and the data message goes in before AjustarEncodingDados,
    // which works on the final text.
    void DefinirDadosMsg() override
    {
        const TConfigEnvelope &e = Configuracoes().Geral().ConfigEnvelope();
        // The query by RPS has an envelope of its own, needed by the IPM form tests; the other
        // methods share that of the batch query.
        const TParamEnvelope &p = metodo == mnConsultaNfseRps ? e.ConsNFSeRps : e.ConsLote;
        CabecalhoStr = p.CabecalhoStr;
        DadosStr = p.DadosStr;
        Schema = Configuracoes().Geral().ConfigSchemas().ServicoConLot;
        InicializarDadosMsg(p.IncluiEncodingCab);
        DadosMsg = dados;
        DadosEnvelope = p.Envelope;
        AjustarEncodingDados(p.IncluiEncodingDados);
    }

    bool TratarResposta() override
    {
        RetWS = ExtrairRetorno(Configuracoes().Geral().ConfigGrupoMsgRet().GrupoMsg, grupoOperacao);
        // Has to come before the parsing: an empty answer wrapped in r would be well formed and
        // pass for a good one.
        VerificarSemResposta();
        // The extracted text may be a fragment with several elements or none at its top, so it is
        // wrapped in one root before the reader checks it. The loop ends on an error as well,
        // since atEnd turns true then.
        QXmlStreamReader leitor(QStringLiteral("<r>") + RetWS + QStringLiteral("</r>"));
        while (!leitor.atEnd())
            leitor.readNext();
        if (leitor.hasError())
            throw VOVUrURaZazerurar(QStringLiteral("Resposta malformada: ") + leitor.errorString());
        return true;
    }

    QString GerarPrefixoArquivo() override { return QStringLiteral("123"); }
};

// A component of one provider pointed at a fake provider, with its operation.
struct Cenario
{
    // The three pointers stand in the order of dependence: the component is pointed at the fake
    // and the operation at the component, so destruction in reverse takes the operation first.
    std::unique_ptr<ProvedorFalso> falso;
    std::unique_ptr<Componente> comp;
    std::unique_ptr<TOperacaoTeste> op;
    QList<TStatusNFSe> status;

    TGeralConfNFSe &geral() { return comp->nfse.Configuracoes().Geral(); }
    QList<Requisicao> requisicoes() { return falso->servico().requisicoes(); }
};

std::unique_ptr<Cenario> cenario(const QString &provedor, const QString &modelo,
                                 QList<std::pair<QString, QString>> trocas = {}, bool tls = true)
{
    // The pairs in trocas are old and new text for the provider file made from the template; a
    // false tls makes the fake a plain http service.
    auto c = std::make_unique<Cenario>();
    nfsefalso::TComponenteNoFalso base =
        nfsefalso::ComponenteNoFalso(provedor, modelo, std::move(trocas), tls);
    c->falso = std::move(base.falso);
    c->comp = std::move(base.comp);
    // Captures the address of the Cenario and not the unique_ptr: the object stays where it is
    // when the pointer is returned to the test, so the address remains valid.
    c->comp->nfse.OnStatusChange = [raw = c.get()](TRADuDFe *) { raw->status << raw->comp->nfse.Status(); };
    c->op = std::make_unique<TOperacaoTeste>(&c->comp->nfse);
    return c;
}

Roteiro respostaSimples()
{
    // One small answer for the tests that look at the request; it is in SOAP 1.1 even when the
    // request went as 1.2, as a form or as JSON.
    return nfsefalso::Resposta(TVersaoSoap::Soap11,
                               "<ConsultarLoteRpsResposta><Situacao>4</Situacao></ConsultarLoteRpsResposta>",
                               TFormaCarga::Elementos);
}

} // namespace

// ---------------------------------------------------------------------------
// One call through the chain

TEST(NFSeWebService, ChamadaEscolheEnderecoTipoCertificadoEAutorizacaoEVoltaAoRepouso)
{
    // A row sets a provider, the template it runs on and the swaps in its file, and then says
    // which path, content type, certificate and Authorization header the fake must see.
    struct Caso
    {
        const char *nome;
        const char *provedor;
        const char *modelo;
        QList<std::pair<QString, QString>> trocas;
        TdfeTipoAmbiente ambiente;
        MetodoNFSe metodo;
        const char *caminho;
        const char *tipo;
        bool certificado;
        bool autorizacao;
    };
    // The SOAP version of the provider file decides the content type: 1.1 gives text/xml, 1.2
    // application/soap+xml and an empty one application/xml. IPM posts a form instead, without a
    // certificate but with the access key. The key goes out for Giap as well although that row
    // uses the ABRASF 2 template, so it hangs on the provider and not on the template.
    const QList<Caso> casos = {
        {"homologação, SOAP 1.1",
         "ABRASFv2",
         "ABRASFv2",
         {},
         taHomologacao,
         mnConsultaLote,
         "/abrasf2/homologacao/lote",
         "text/xml",
         true,
         false},
        {"produção, SOAP 1.2",
         "ABRASFv2",
         "ABRASFv2",
         {{u("VersaoSoap=1.1"), u("VersaoSoap=1.2")}},
         taProducao,
         mnConsultaNfse,
         "/abrasf2/producao/nfse",
         "application/soap+xml",
         true,
         false},
        {"sem versão SOAP nem certificado",
         "ABRASFv2",
         "ABRASFv2",
         {{u("VersaoSoap=1.1"), u("VersaoSoap=")}, {u("UseCertificado=1"), u("UseCertificado=0")}},
         taHomologacao,
         mnConsultaURL,
         "/abrasf2/homologacao/url",
         "application/xml",
         false,
         false},
        {"chave de acesso no cabeçalho",
         "Giap",
         "ABRASFv2",
         {},
         taHomologacao,
         mnConsultaSitLoteRps,
         "/abrasf2/homologacao/situacao",
         "text/xml",
         true,
         true},
        {"formulário",
         "IPM",
         "IPM",
         {},
         taHomologacao,
         mnConsultaNfseRps,
         "/ipm/homologacao/nfse-rps",
         "multipart/form-data",
         false,
         true},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        auto c = cenario(u(k.provedor), u(k.modelo), k.trocas);
        c->comp->nfse.Configuracoes().WebServices().Ambiente = k.ambiente;
        c->falso->servico().rota(k.caminho, respostaSimples());
        c->op->metodo = k.metodo;
        // One action for the whole table keeps the outcome apart from what the files name for an
        // operation.
        c->op->acao = QStringLiteral("http://nfse.teste.local/acao");

        EXPECT_TRUE(c->op->Executar());

        ASSERT_EQ(c->requisicoes().size(), 1);
        const Requisicao r = c->requisicoes().first();
        EXPECT_EQ(r.caminho, QByteArray(k.caminho));
        // Compared by its beginning, because parameters such as the boundary of a form may follow
        // the type.
        EXPECT_TRUE(r.cabecalho("Content-Type").startsWith(k.tipo))
            << r.cabecalho("Content-Type").toStdString();
        // titular is filled from the client certificate, so an empty one means that the call came
        // without it.
        EXPECT_EQ(!r.titular.isEmpty(), k.certificado) << r.titular.toStdString();
        EXPECT_EQ(r.cabecalho("Authorization"), k.autorizacao ? QByteArray("chave-de-acesso") : QByteArray());
        EXPECT_EQ(c->status, (QList<TStatusNFSe>{stNFSeConsulta, stNFSeIdle}));
        EXPECT_EQ(c->comp->nfse.Status(), stNFSeIdle);
    }
}

TEST(NFSeWebService, FaltaDeEnderecoServicoOuAcaoParaAntesDeEnviar)
{
    struct Caso
    {
        const char *nome;
        std::function<void(TOperacaoTeste &)> preparar;
        const char *mensagem;
    };
    // Number 12 is a method for which no address is found, the cleared service leaves the name
    // empty, and QString() gives the action a value that is empty instead of leaving it unset. In
    // the three cases the error names the operation through ClassName.
    const QList<Caso> casos = {
        {"método sem endereço", [](TOperacaoTeste &o) { o.metodo = static_cast<MetodoNFSe>(12); },
         "URL não definida para: TOperacaoTeste"},
        {"sem serviço", [](TOperacaoTeste &o) { o.servico.clear(); },
         "Servico não definido para: TOperacaoTeste"},
        {"sem ação", [](TOperacaoTeste &o) { o.acao = QString(); },
         "SoapAction não definido para: TOperacaoTeste"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        auto c = cenario(u("ABRASFv2"), u("ABRASFv2"));
        k.preparar(*c->op);
        EXPECT_EQ(componentenfse::erroDe<ERADuNFSeException>([&] { c->op->Executar(); }), u(k.mensagem));
        EXPECT_TRUE(c->requisicoes().isEmpty());
        EXPECT_EQ(c->comp->nfse.Status(), stNFSeIdle);
    }
}

TEST(NFSeWebService, AcaoTemOsMarcadoresTrocadosEAsteriscoVaiSemAcao)
{
    auto c = cenario(u("ABRASFv2"), u("ABRASFv2"));
    c->falso->servico().rota("/abrasf2/homologacao/lote", respostaSimples());
    // The marker stands twice to show that both places are filled with the fake's host and port.
    c->op->acao = QStringLiteral("http://%NomeURL_HP%/ws/%NomeURL_HP%");
    ASSERT_TRUE(c->op->Executar());
    const QByteArray host = "127.0.0.1:" + QByteArray::number(c->falso->porta());
    EXPECT_EQ(c->requisicoes().last().acaoSoap, "http://" + host + "/ws/" + host);

    c->comp->nfse.Configuracoes().WebServices().Ambiente = taProducao;
    c->falso->servico().rota("/abrasf2/producao/lote", respostaSimples());
    // An asterisk passes the check for a missing action and still sends no SOAPAction header.
    c->op->acao = QStringLiteral("*");
    ASSERT_TRUE(c->op->Executar());
    EXPECT_EQ(c->requisicoes().last().cabecalho("SOAPAction"), QByteArray());
}

// The hosts of the action swap are the hosts of the provider file's two
// namespaces; the swap applies to Tinus and EReceita only.
TEST(NFSeWebService, HostDaAcaoSegueOAmbienteNoTinusENoEReceita)
{
    const QString prod = u("http://ws.provedor.exemplo/nfse");
    const QString homo = u("http://homologa.provedor.exemplo/nfse");
    const QString acao = u("http://ws.provedor.exemplo/WSNFSE.ConsultarLoteRps");
    struct Caso
    {
        TnfseProvedor provedor;
        int municipio;
        bool homologacao;
        const char *esperada;
    };
    // In homologation the production host of the action gives way to the homologation one, for
    // Tinus and EReceita alike; in production it stays. Tinus in municipality 2407104 is the
    // exception: its production action goes to the tempuri.org host, while its homologation
    // follows the common rule and EReceita there is unaffected.
    for (const Caso &k :
         {Caso{proTinus, 9900101, true, "http://homologa.provedor.exemplo/WSNFSE.ConsultarLoteRps"},
          Caso{proTinus, 9900101, false, "http://ws.provedor.exemplo/WSNFSE.ConsultarLoteRps"},
          Caso{proTinus, 2407104, false, "http://tempuri.org/WSNFSE.ConsultarLoteRps"},
          Caso{proTinus, 2407104, true, "http://homologa.provedor.exemplo/WSNFSE.ConsultarLoteRps"},
          Caso{proEReceita, 9900101, true, "http://homologa.provedor.exemplo/WSNFSE.ConsultarLoteRps"},
          Caso{proEReceita, 2407104, false, "http://ws.provedor.exemplo/WSNFSE.ConsultarLoteRps"},
          Caso{proABRASFv2, 9900101, true, "http://ws.provedor.exemplo/WSNFSE.ConsultarLoteRps"}}) {
        SCOPED_TRACE(std::to_string(int(k.provedor)) + " " + std::to_string(k.municipio));
        EXPECT_EQ(radunfsewebservices::AcaoComHostDoAmbiente(acao, k.provedor, k.municipio, k.homologacao,
                                                             prod, homo)
                      .toStdString(),
                  k.esperada);
    }
    // A namespace without a host changes nothing.
    EXPECT_EQ(radunfsewebservices::AcaoComHostDoAmbiente(acao, proTinus, 9900101, true, prod, u("urn:x")),
              acao);

    // The call posts the action with the hosts of the provider file.
    for (const char *provedor : {"Tinus", "EReceita"}) {
        SCOPED_TRACE(provedor);
        // The namespaces get the two hosts while the addresses of the operations still lead to the
        // fake, so the call arrives. acao stays unset, and the action is the one swapped into
        // ConsLote: written with the production host, it must arrive with that of homologation.
        auto c = cenario(u(provedor), u("ABRASFv2"),
                         {{u("Producao=https://%NomeURL_P%/abrasf2/nfse"), u("Producao=") + prod},
                          {u("Homologacao=https://%NomeURL_H%/abrasf2/nfse"), u("Homologacao=") + homo},
                          {u("ConsLote=http://nfse.abrasf.org.br/ConsultarLoteRps"), u("ConsLote=") + acao}});
        c->falso->servico().rota("/abrasf2/homologacao/lote", respostaSimples());
        ASSERT_TRUE(c->op->Executar());
        EXPECT_EQ(c->requisicoes().last().acaoSoap,
                  "http://homologa.provedor.exemplo/WSNFSE.ConsultarLoteRps");
    }
}

// Municipality 2607208 of Tinus posts the ABRASF 2 namespace wherever the
// envelope named one of the provider's two namespaces.
TEST(NFSeWebService, EnvelopeDoTinusNoMunicipioDoNamespaceABRASF2)
{
    const QString prod = u("http://ws.provedor.exemplo/nfse");
    const QString homo = u("http://homologa.provedor.exemplo/nfse");
    for (const int municipio : {2607208, componentenfse::kCodigoMunicipio}) {
        SCOPED_TRACE(municipio);
        auto c = cenario(u("Tinus"), u("ABRASFv2"),
                         {{u("Producao=https://%NomeURL_P%/abrasf2/nfse"), u("Producao=") + prod},
                          {u("Homologacao=https://%NomeURL_H%/abrasf2/nfse"), u("Homologacao=") + homo}});
        TGeralConfNFSe &g = c->geral();
        // The list of cities ties the code to Tinus and is written before the code is set, so that
        // the list already names it.
        nfseparametros::GravarCidades(
            g.PathIniCidades, {{municipio, u("Tinus"), u("Municipio"), u("PE"), {}}}, c->falso->porta());
        g.setCodigoMunicipio(municipio);
        TOperacaoTeste &op = *c->op;
        // DefinirEnvelopeSoap is called alone, without Clear and the steps before it, so the
        // fields it reads are set by hand.
        op.Provedor = proTinus;
        op.Metodo = mnConsultaLote;
        op.CabMsg.clear();
        // The data names the production namespace and the envelope marker is filled with that of
        // homologation, so both addresses occur in one envelope.
        op.DadosMsg = u("<C xmlns=\"") + prod + u("\"/>");
        op.DadosEnvelope = u("<e xmlns:n=\"%NameSpace%\">%DadosMsg%</e>");
        op.DefinirEnvelopeSoap();
        const QString abrasf2 = u("http://www.abrasf.org.br/nfse.xsd");
        // For 2607208 the two namespaces both become that of ABRASF 2; for the other municipality
        // the marker gives homologation and the data keeps the production one it came with.
        const QString esperado = municipio == 2607208
                                     ? u("<e xmlns:n=\"%1\"><C xmlns=\"%1\"/></e>").arg(abrasf2)
                                     : u("<e xmlns:n=\"%1\"><C xmlns=\"%2\"/></e>").arg(homo, prod);
        EXPECT_EQ(op.DadosEnvelopeSoap.toStdString(), esperado.toStdString());
    }
}

// ---------------------------------------------------------------------------
// What is posted

TEST(NFSeWebService, EnvelopeDeModeloEscapaCabecalhoEDadosAntesDosMarcadores)
{
    // A namespace with an ampersand shows that the header's placeholders are
    // filled after the escaping; the password block goes in by %SenhaMsg%.
    auto c = cenario(
        u("ABRASFv2"), u("ABRASFv2"),
        {{u("Homologacao=https://%NomeURL_H%/abrasf2/nfse"), u("Homologacao=urn:teste>2")},
         {u("[DadosSenha]\nTexto1="), u("[DadosSenha]\nTexto1=<Senha>%Senha%</Senha>")},
         {u("<nfseCabecMsg>%CabMsg%</nfseCabecMsg>"), u("%SenhaMsg%<nfseCabecMsg>%CabMsg%</nfseCabecMsg>")}});
    // The password holds two characters special to XML; it is escaped once for the envelope, as
    // a&lt;&amp;b.
    c->geral().Emitente.WebSenha = u("a<&b");
    c->falso->servico().rota("/abrasf2/homologacao/lote", respostaSimples());
    ASSERT_TRUE(c->op->Executar());

    // The reference in the data message appears as &amp;amp;, as the message is escaped as a
    // whole. In the header the ">" of urn:teste>2 stays bare while the tags around it are escaped,
    // which is what shows the order.
    EXPECT_EQ(c->op->DadosEnvelopeSoap.toStdString(),
              ("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
               "<ConsultarLoteRpsRequest xmlns=\"http://nfse.abrasf.org.br\">"
               "<Senha>a&lt;&amp;b</Senha>"
               "<nfseCabecMsg>&lt;cabecalho versao=\"2.02\" xmlns=\"urn:teste>2\"&gt;"
               "&lt;versaoDados&gt;2.02&lt;/versaoDados&gt;&lt;/cabecalho&gt;</nfseCabecMsg>"
               "<nfseDadosMsg>&lt;ConsultarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"&gt;"
               "&lt;Protocolo&gt;123&amp;amp;4&lt;/Protocolo&gt;&lt;/ConsultarLoteRpsEnvio&gt;</nfseDadosMsg>"
               "</ConsultarLoteRpsRequest></soap:Body></soap:Envelope>"));
    EXPECT_EQ(
        nfsefalso::TextoDoElemento(c->requisicoes().first().corpo, u("nfseCabecMsg")),
        u("<cabecalho versao=\"2.02\" xmlns=\"urn:teste>2\"><versaoDados>2.02</versaoDados></cabecalho>"));

    // What the provider reads back: the same password and the same data message.
    const QByteArray corpo = c->requisicoes().first().corpo;
    // Reading takes one layer of escaping off: the password is back to its plain text and the
    // message to kDadosTeste, its own reference intact.
    EXPECT_EQ(nfsefalso::TextoDoElemento(corpo, u("Senha")), u("a<&b"));
    EXPECT_EQ(nfsefalso::TextoDoElemento(corpo, u("nfseDadosMsg")), kDadosTeste);
}

TEST(NFSeWebService, FormularioChegaEmPartesComLoginSenhaEMensagem)
{
    auto c = cenario(u("IPM"), u("IPM"));
    c->geral().Emitente.WebSenha = u("a<&b");
    c->falso->servico().rota("/ipm/homologacao/nfse-rps", respostaSimples());
    c->op->metodo = mnConsultaNfseRps;
    c->op->dados = u("<nfse><rps>1</rps></nfse>");
    ASSERT_TRUE(c->op->Executar());

    const Requisicao r = c->requisicoes().first();
    // The boundary in the header has to be the one between the parts, or the receiver could not
    // split the body.
    EXPECT_EQ(r.cabecalho("Content-Type"),
              "multipart/form-data; boundary=\"" + c->op->Fronteira().toUtf8() + '"');
    EXPECT_TRUE(QRegularExpression(u("^[0-9A-F]{8}_Synapse_boundary$")).match(c->op->Fronteira()).hasMatch())
        << c->op->Fronteira().toStdString();
    ASSERT_EQ(r.partes.size(), 3);
    const auto parte = [&](const char *nome) { return nfsefalso::ParteDoFormulario(r, nome); };
    EXPECT_EQ(parte("login").conteudo, "usuario");
    // A form part needs no XML escaping, so the password travels as typed; in a SOAP envelope the
    // same one is escaped.
    EXPECT_EQ(parte("senha").conteudo, "a<&b");
    EXPECT_EQ(parte("f1").arquivo, "123-con-teste.xml");
    EXPECT_EQ(parte("f1").tipo, "text/xml");
    EXPECT_EQ(parte("f1").conteudo, "<nfse><rps>1</rps></nfse>");
    // The provider's template stands before the first part.
    EXPECT_TRUE(c->op->DadosEnvelopeSoap.startsWith(
        u("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>%DadosMsg%\r\n--")));
}

TEST(NFSeWebService, FormularioSemUsuarioParaComAMensagemDoProvedor)
{
    auto c = cenario(u("IPM"), u("IPM"));
    c->op->metodo = mnConsultaNfseRps;
    c->op->DadosMsg = u("<nfse/>");
    c->op->Provedor = proIPM;
    // Both places for the user are without one: the issuer's is cleared and the general one holds
    // blanks, which count as empty.
    c->geral().Emitente.WebUser.clear();
    c->geral().UserWeb = u("  ");
    EXPECT_EQ(componentenfse::erroDe<ERADuNFSeException>([&] { c->op->DefinirEnvelopeSoap(); }),
              u("O provedor IPM necessita que a propriedade: Configuracoes.Geral.Emitente.WebUser seja "
                "informada."));
}

TEST(NFSeWebService, JsonChegaComMensagemUsuarioESenhaMesmoComModeloSoap)
{
    auto c = cenario(u("Centi"), u("Centi"));
    // Makes sure that the provider file does have an envelope for this query, since the test is
    // about JSON winning over it.
    ASSERT_FALSE(c->geral().ConfigEnvelope().ConsLote.Envelope.isEmpty());
    // Quote, backslash and XML characters are chosen so that a value pasted in without JSON
    // escaping would break the document or come back changed.
    c->geral().UserWeb = u("usu\"ario");
    c->geral().SenhaWeb = u("a<&b\\\"c");
    c->falso->servico().rota("/centi/homologacao/lote", respostaSimples());
    // The message has double quotes and a line break: in the xml field the quotes become single
    // ones, the line break is gone and a declaration stands in front.
    c->op->dados = u("<ConsultarLoteRpsEnvio Id=\"L1\">\r\n<Protocolo>9</Protocolo></ConsultarLoteRpsEnvio>");
    ASSERT_TRUE(c->op->Executar());

    const Requisicao r = c->requisicoes().first();
    EXPECT_TRUE(r.cabecalho("Content-Type").startsWith("application/json"));
    bool ok = false;
    const QJsonObject j = nfsefalso::CorpoJson(r, &ok);
    ASSERT_TRUE(ok) << r.corpo.toStdString();
    // keys returns the names sorted, so the list is alphabetical and says nothing about the order
    // posted; it does show that there are exactly three.
    EXPECT_EQ(j.keys(), (QStringList{u("senha"), u("usuario"), u("xml")}));
    EXPECT_EQ(
        j.value(u("xml")).toString(),
        u("<?xml version='1.0' encoding='UTF-8'?><ConsultarLoteRpsEnvio Id='L1'><Protocolo>9</Protocolo>"
          "</ConsultarLoteRpsEnvio>"));
    EXPECT_EQ(j.value(u("usuario")).toString(), u("usu\"ario"));
    EXPECT_EQ(j.value(u("senha")).toString(), u("a<&b\\\"c"));
}

// ---------------------------------------------------------------------------
// The credentials block

TEST(NFSeWebService, DadosSenhaPreencheOModeloDoProvedor)
{
    struct Caso
    {
        const char *nome;
        const char *provedor;
        // Values for the issuer come first, the general settings after them as the fallback, then
        // the access key.
        QString emitUsuario, emitSenha, geralUsuario, geralSenha, chave;
        QList<std::pair<QString, QString>> params;
        const char *modelo;
        const char *esperado;
    };
    // Smarapd takes the Base64 of the SHA-1 of the password. The bytes are those of cp1252, where
    // ñ is one byte; UTF-8 would give two and another digest. The variable has to outlive the
    // table, which keeps a pointer into it.
    const QByteArray sha1 =
        QCryptographicHash::hash(rtl::toCp1252(u("señha")), QCryptographicHash::Sha1).toBase64();
    // The user is trimmed, then escaped: " u<1 " gives u&lt;1. A blank user of the issuer falls
    // back to the general one. Of two parameters named Token the first fills the marker, and one
    // named Usuario does not replace the real user. What may not be missing differs by provider:
    // the user for SimplISS and SafeWeb, the password for CONAM, the access key for NFSeBrasil;
    // the last column then holds the error in place of the block.
    const QList<Caso> casos = {
        {"emitente, escapado",
         "ABRASFv2",
         u(" u<1 "),
         u("a<&b"),
         u("x"),
         u("y"),
         {},
         {},
         "%Usuario%|%Senha%|%Municipio%",
         "u&lt;1|a&lt;&amp;b|9900101"},
        {"configuração na falta do emitente",
         "ABRASFv2",
         u(" "),
         {},
         u(" geral "),
         u(" s "),
         {},
         {},
         "%Usuario%|%Senha%",
         "geral|s"},
        {"Smarapd resume a senha",
         "Smarapd",
         u("u"),
         u("señha"),
         {},
         {},
         {},
         {},
         "%Senha%",
         sha1.constData()},
        {"banco do municipio",
         "DataSmart",
         u("u"),
         u("s"),
         {},
         {},
         {},
         {},
         "%Municipio%",
         "BANCO_DEMONSTRACAO"},
        {"chave e parâmetros",
         "ABRASFv2",
         u("u"),
         u("s"),
         {},
         {},
         u("k&1"),
         {{u("Token"), u("t<1>")}, {u("Usuario"), u("nunca")}, {u("Token"), u("segundo")}},
         "%WebChaveAcesso%|%Token%|%Usuario%",
         "k&amp;1|t&lt;1&gt;|u"},
        {"SimplISS sem usuário",
         "SimplISS",
         {},
         u("s"),
         {},
         {},
         {},
         {},
         "",
         "O provedor SimplISS necessita que a propriedade: Configuracoes.Geral.Emitente.WebUser seja "
         "informada."},
        {"CONAM sem senha",
         "CONAM",
         u("u"),
         {},
         {},
         {},
         {},
         {},
         "",
         "O provedor CONAM necessita que a propriedade: Configuracoes.Geral.Emitente.WebSenha seja "
         "informada."},
        {"NFSeBrasil sem senha passa",
         "NFSeBrasil",
         u("u"),
         {},
         {},
         {},
         u("k"),
         {},
         "%Senha%|%WebChaveAcesso%",
         "|k"},
        {"NFSeBrasil sem chave",
         "NFSeBrasil",
         u("u"),
         {},
         {},
         {},
         {},
         {},
         "",
         "O provedor NFSeBrasil necessita que a propriedade: Configuracoes.Geral.Emitente.WebChaveAcesso "
         "seja "
         "informada."},
        {"SafeWeb sem usuário",
         "SafeWeb",
         {},
         {},
         {},
         {},
         {},
         {},
         "",
         "O provedor SafeWeb necessita que a propriedade: Configuracoes.Geral.Emitente.WebUser seja "
         "informada."},
        {"SafeWeb sem senha passa", "SafeWeb", u("u"), {}, {}, {}, {}, {}, "[%Senha%]", "[]"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        auto c = cenario(u(k.provedor), u("ABRASFv2"), {}, true);
        TGeralConfNFSe &g = c->geral();
        // Guards the row: the provider has to be the one named, or the block would be built by the
        // rules of another.
        ASSERT_EQ(g.xProvedor(), u(k.provedor));
        g.Emitente.WebUser = k.emitUsuario;
        g.Emitente.WebSenha = k.emitSenha;
        g.UserWeb = k.geralUsuario;
        g.SenhaWeb = k.geralSenha;
        g.Emitente.WebChaveAcesso = k.chave;
        if (!k.params.isEmpty()) {
            auto lista = std::make_unique<TDadosSenhaParamsCollection>();
            for (const auto &[nome, valor] : k.params) {
                TDadosSenhaParamsCollectionItem *i = lista->New();
                i->Param = nome;
                i->Conteudo = valor;
            }
            g.Emitente.DadosSenhaParams = std::move(lista);
        }
        c->op->Provedor = g.Provedor();
        // The block is thrown on purpose once it is built, so that a good result and a raised
        // error come back as the same kind of text and one comparison serves both.
        const QString r = componentenfse::erroDe<ERADuNFSeException>(
            [&] { throw ERADuNFSeException(c->op->GerarDadosSenha(u(k.modelo))); });
        EXPECT_EQ(r, u(k.esperado));
    }
}

// ---------------------------------------------------------------------------
// The answer

TEST(NFSeWebService, ExtracaoAchaOGrupoEAbreACargaUmaCamadaPorVez)
{
    const QString doc = u("<Resposta><ListaMensagemRetorno><Codigo>E1</Codigo></ListaMensagemRetorno>"
                          "<Operacao><Protocolo>77</Protocolo></Operacao></Resposta>");
    const QString esc = u("&lt;Resposta&gt;&lt;ListaMensagemRetorno&gt;&lt;Codigo&gt;E1&lt;/Codigo&gt;"
                          "&lt;/ListaMensagemRetorno&gt;&lt;Operacao&gt;&lt;Protocolo&gt;77&lt;/Protocolo&gt;"
                          "&lt;/Operacao&gt;&lt;/Resposta&gt;");
    QString duas = esc;
    // esc is the document escaped once; turning its "&" into "&amp;" escapes it a second time, so
    // &lt; becomes &amp;lt;.
    duas.replace(u("&"), u("&amp;"));
    const auto envelope = [](const QString &abre, const QString &fecha, const QString &conteudo) {
        return u("<?xml version=\"1.0\"?>") + abre + conteudo + fecha;
    };
    struct Caso
    {
        const char *nome;
        QString resposta;
        const char *grupoMsg;
        const char *grupoOperacao;
        QString esperado;
    };
    QList<Caso> casos;
    for (const QString &corpo : radunfsewebservices::ElementosCorpoResposta()) {
        // Names ending in Body stand at the top and get an attribute, so the start tag has to be
        // found with something after the name; the others are wrapped in x to show that they are
        // found below the root.
        const QString abre =
            corpo.endsWith(u("Body")) ? u("<") + corpo + u(" a=\"1\">") : u("<x><") + corpo + u(">");
        const QString fecha =
            corpo.endsWith(u("Body")) ? u("</") + corpo + u(">") : u("</") + corpo + u("></x>");
        casos.append({"elemento do corpo", envelope(abre, fecha, doc), "", "", doc});
    }
    // The group is found without regard to case or prefix, inside escaped text too, and a missing
    // operation group leaves the whole payload. Layers come off while the payload as a whole is
    // escaped, two in the double case; a field keeps its own, so &amp;lt;Numero&amp;gt; inside an
    // escaped payload ends as &lt;Numero&gt;. A CDATA section is opened around the payload but
    // kept inside a field.
    casos += {
        {"grupo pelo nome, letra e prefixo à parte",
         u("<s:Envelope><s:Body><ns2:listamensagemretorno>"
           "<Codigo>E2</Codigo></ns2:listamensagemretorno></s:Body>"
           "</s:Envelope>"),
         "ListaMensagemRetorno", "", u("<Codigo>E2</Codigo>")},
        {"nada conhecido: o texto todo", u("<?xml version=\"1.0\"?>\r\n <Outro> <a>1</a></Outro>"), "", "",
         u("<Outro><a>1</a></Outro>")},
        {"carga escapada",
         nfsefalso::Resposta(TVersaoSoap::Soap11, doc.toUtf8(), TFormaCarga::Escapada).corpo, "", "", doc},
        {"carga escapada duas vezes",
         nfsefalso::Resposta(TVersaoSoap::Soap12, doc.toUtf8(), TFormaCarga::EscapadaDuasVezes).corpo, "", "",
         doc},
        {"carga em CDATA", nfsefalso::Resposta(TVersaoSoap::Soap11, doc.toUtf8(), TFormaCarga::CData).corpo,
         "", "", doc},
        {"grupo dentro da carga escapada",
         nfsefalso::Resposta(TVersaoSoap::Soap11, doc.toUtf8(), TFormaCarga::Escapada).corpo,
         "ListaMensagemRetorno", "", u("<Codigo>E1</Codigo>")},
        {"grupo da operação",
         envelope(u("<soap:Body>"), u("</soap:Body>"), u("<return>") + duas + u("</return>")), "", "Operacao",
         u("<Protocolo>77</Protocolo>")},
        {"grupo da operação ausente", envelope(u("<soap:Body>"), u("</soap:Body>"), doc), "", "Nenhum", doc},
        {"campo escapado fica texto",
         envelope(u("<soap:Body>"), u("</soap:Body>"),
                  u("<return>&lt;R&gt;&lt;Nome&gt;&amp;lt;Numero&amp;gt;9&lt;/Nome&gt;&lt;/R&gt;</return>")),
         "", "", u("<R><Nome>&lt;Numero&gt;9</Nome></R>")},
        {"CDATA de um campo fica",
         envelope(u("<soap:Body>"), u("</soap:Body>"), u("<R><Nome><![CDATA[<Numero>9]]></Nome></R>")), "",
         "", u("<R><Nome><![CDATA[<Numero>9]]></Nome></R>")},
    };
    auto c = cenario(u("ABRASFv2"), u("ABRASFv2"));
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.nome) + ": " + k.resposta.toStdString());
        c->op->RetornoWS = k.resposta;
        EXPECT_EQ(c->op->ExtrairRetorno(u(k.grupoMsg), u(k.grupoOperacao)), k.esperado);
    }
}

TEST(NFSeWebService, RemocaoDoRetornoSegueOArquivoDoProvedor)
{
    struct Caso
    {
        const char *nome;
        const char *provedor;
        const char *modelo;
        QList<std::pair<QString, QString>> trocas;
        QString entrada;
        QString esperado;
    };
    // In the first row the tab, the line break and both spellings of &#xD; go while "#9" stays,
    // leaving 12#9; with the two switches off the text is unchanged; the third row loses three
    // spellings of a break tag and reads 123. IPM drops &amp; and a bare "&", which leaves two
    // blanks between A and B, but keeps &lt; and &#38;.
    const QList<Caso> casos = {
        {"tabulação e quebras",
         "ABRASFv2",
         "ABRASFv2",
         {},
         u("<a>\t1\r\n2&#xD;&#xd;#9</a>"),
         u("<a>12#9</a>")},
        {"nada a remover",
         "ABRASFv2",
         "ABRASFv2",
         {{u("QuebradeLinhaRetorno=1"), u("QuebradeLinhaRetorno=0")}, {u("Tabulacao=1"), u("Tabulacao=0")}},
         u("<a>\t1\r\n</a>"),
         u("<a>\t1\r\n</a>")},
        {"quebra de tag única",
         "ABRASFv2",
         "ABRASFv2",
         {{u("TagQuebradeLinhaUnica=0"), u("TagQuebradeLinhaUnica=1")}},
         u("<a>1<br&amp;>2lt;brgt;3</></a>"),
         u("<a>123</a>")},
        {"e comercial; referências ficam",
         "IPM",
         "IPM",
         {},
         u("<a>A &amp; B & C &lt;x&gt; &#38;</a>"),
         u("<a>A  B  C &lt;x&gt; &#38;</a>")},
        {"CDATA fica", "ABRASFv2", "ABRASFv2", {}, u("<a><![CDATA[<b>]]></a>"), u("<a><![CDATA[<b>]]></a>")},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        auto c = cenario(u(k.provedor), u(k.modelo), k.trocas);
        // The removal depends on the provider as well as on its file, and without Executar the
        // provider has to be set here.
        c->op->Provedor = c->geral().Provedor();
        EXPECT_EQ(c->op->RemoverCaracteresRetorno(k.entrada), k.esperado);
    }
}

TEST(NFSeWebService, CampoEscapadoDeRespostaEscapadaEhLidoComoTexto)
{
    // The first field holds what looks like a protocol; decoding the whole
    // answer would make it one and the reader would take it.
    const QByteArray documento =
        "<EnviarLoteRpsResposta><NumeroLote>&lt;Numero&gt;9</NumeroLote>"
        "<ListaMensagemRetorno><MensagemRetorno><Codigo>A1</Codigo>"
        "<Mensagem>&lt;Protocolo&gt;999&lt;/Protocolo&gt;</Mensagem></MensagemRetorno>"
        "</ListaMensagemRetorno><DataRecebimento>2026-03-10T14:30:05</DataRecebimento>"
        "<Protocolo>12345</Protocolo></EnviarLoteRpsResposta>";
    auto c = cenario(u("ABRASFv2"), u("ABRASFv2"));
    // The document goes out escaped once more, so the references of its fields are two layers deep
    // on the wire; the extraction may take off just the outer one.
    c->op->RetornoWS =
        QString::fromUtf8(nfsefalso::Resposta(TVersaoSoap::Soap11, documento, TFormaCarga::Escapada).corpo);
    TretEnvLote leitor;
    leitor.Provedor = proABRASFv2;
    leitor.Leitor.Arquivo = c->op->ExtrairRetorno(QString(), QString());
    leitor.LerXml();
    // 12345 is the real protocol and 999 the one inside the message text. The reader turns the
    // references of a field into characters, hence the brackets in the batch number below.
    EXPECT_EQ(leitor.InfRec.Protocolo, u("12345"));
    EXPECT_EQ(leitor.InfRec.NumeroLote, u("<Numero>9"));
    ASSERT_GE(leitor.InfRec.MsgRetorno.Count(), 1);
    EXPECT_EQ(leitor.InfRec.MsgRetorno.Items(0)->Mensagem, u("<Protocolo>999</Protocolo>"));
}

// ---------------------------------------------------------------------------
// Transport rulings and saved copies

TEST(NFSeWebService, ServidorDeOutraACEhRecusado)
{
    // The second service answers like the fake but presents a certificate of another authority,
    // and the swap below sends the operation there.
    auto outro = nfsefalso::ServicoDeOutraAC();
    Roteiro ok = respostaSimples();
    outro->rota("/abrasf2/homologacao/lote", ok);
    auto c = cenario(
        u("ABRASFv2"), u("ABRASFv2"),
        {{u("https://%NomeURL_H%/abrasf2/homologacao/lote"),
          u("https://127.0.0.1:") + QString::number(outro->porta()) + u("/abrasf2/homologacao/lote")}});
    const QString erro = componentenfse::erroDe<ERADuNFSeException>([&] { c->op->Executar(); });
    // erroDe gives this text when nothing is raised, so the check asks for an error without fixing
    // its wording.
    EXPECT_NE(erro, u("(nada levantado)"));
    // The refusal falls in the handshake, before the request is written, so the other service has
    // no request on record.
    EXPECT_TRUE(outro->requisicoes().isEmpty());
    EXPECT_EQ(c->comp->nfse.Status(), stNFSeIdle);
}

TEST(NFSeWebService, EnderecoHttpDoProvedorFuncionaSemCertificadoDoCliente)
{
    auto c =
        cenario(u("ABRASFv2"), u("ABRASFv2"), {{u("https://%NomeURL_H%"), u("http://%NomeURL_H%")}}, false);
    // The provider file still asks for the certificate; the call works because of the address, not
    // because the switch was off.
    ASSERT_TRUE(c->geral().ConfigGeral().UseCertificado);
    c->falso->servico().rota("/abrasf2/homologacao/lote", respostaSimples());
    EXPECT_TRUE(c->op->Executar());
    EXPECT_EQ(c->requisicoes().size(), 1);
    // The transport takes the provider's switch as it is; plain http has no
    // handshake to put the certificate on.
    EXPECT_TRUE(c->comp->nfse.SSL().UseCertificateHTTP);
}

TEST(NFSeWebService, CopiasSalvasEscondemCredenciaisEOEnviadoNao)
{
    struct Caso
    {
        const char *nome;
        const char *provedor;
        QList<std::pair<QString, QString>> trocas;
        MetodoNFSe metodo;
        const char *caminho;
    };
    // Three ways to post, with the password in an envelope, in a form part and in JSON.
    const QList<Caso> casos = {
        {"envelope com bloco de senha",
         "ABRASFv2",
         {{u("[DadosSenha]\nTexto1="), u("[DadosSenha]\nTexto1=<login><pass>%Senha%</pass></login>")},
          {u("<nfseCabecMsg>%CabMsg%</nfseCabecMsg>"), u("%SenhaMsg%<nfseCabecMsg>%CabMsg%</nfseCabecMsg>")}},
         mnConsultaLote,
         "/abrasf2/homologacao/lote"},
        {"formulário", "IPM", {}, mnConsultaNfseRps, "/ipm/homologacao/nfse-rps"},
        {"JSON", "Centi", {}, mnConsultaLote, "/centi/homologacao/lote"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        auto c = cenario(u(k.provedor), u(k.provedor), k.trocas);
        // The "&" makes the password look different when escaped; its start s3gr is the same in
        // both forms and is what the searches use.
        c->geral().Emitente.WebSenha = u("s3gr&do!");
        c->geral().SenhaWeb = u("s3gr&do!");
        c->comp->nfse.Configuracoes().WebServices().Salvar = true;
        c->falso->servico().rota(k.caminho, respostaSimples());
        c->op->metodo = k.metodo;
        // The message itself carries the password too, so hiding the credentials block alone would
        // not pass.
        c->op->dados = u("<x><Senha>s3gr&amp;do!</Senha></x>");
        ASSERT_TRUE(c->op->Executar());

        const Requisicao r = c->requisicoes().first();
        EXPECT_TRUE(r.corpo.contains("s3gr") ||
                    nfsefalso::ParteDoFormulario(r, "senha").conteudo == "s3gr&do!")
            << "posted unchanged";
        const QMap<QString, QString> arquivos = componentenfse::Salvos(c->comp->caminho(u("salvar")));
        // Both copies must exist, otherwise the loop below could pass without looking at the files
        // that matter.
        ASSERT_TRUE(arquivos.contains(u("123-con-teste-soap.xml")))
            << arquivos.keys().join(u(",")).toStdString();
        ASSERT_TRUE(arquivos.contains(u("123-con-teste.xml")));
        for (auto it = arquivos.begin(); it != arquivos.end(); ++it) {
            EXPECT_FALSE(it.value().contains(u("s3gr"))) << it.key().toStdString() << "\n"
                                                         << it.value().toStdString();
        }
        EXPECT_TRUE(arquivos.value(u("123-con-teste-soap.xml")).contains(u("****")));
    }
}

TEST(NFSeWebService, FalhasDaChamadaSaoLevantadasEStatusVoltaAZero)
{
    struct Caso
    {
        const char *nome;
        Roteiro roteiro;
        const char *trecho;
    };
    // The failures come at different depths: a fault or an HTTP error in the answer, a delay or a
    // dropped connection in the transport, and two answers that arrive but fail in TratarResposta,
    // the malformed one by its reader and the empty one by VerificarSemResposta. The two of the
    // transport just have to say "Erro"; the others are checked by a text of their own.
    const QList<Caso> casos = {
        {"falha SOAP 1.1", nfsefalso::FalhaSoap(TVersaoSoap::Soap11, "soapenv:Server", "Lote inexistente"),
         "Lote inexistente"},
        {"falha SOAP 1.2", nfsefalso::FalhaSoap(TVersaoSoap::Soap12, "soap12:Receiver", "Servico parado"),
         "Servico parado"},
        {"HTTP 500", nfsefalso::ErroHttp(500, "quebrou"), "500"},
        {"tempo esgotado", nfsefalso::Atrasada(6000), "Erro"},
        {"conexão derrubada", nfsefalso::Derrubada(), "Erro"},
        {"XML malformado", nfsefalso::XmlMalformado(), "Resposta malformada"},
        {"corpo vazio", nfsefalso::CorpoVazio(), "Erro ao obter resposta do webservice."},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        auto c = cenario(u("ABRASFv2"), u("ABRASFv2"));
        // Long enough for a loaded machine to answer the other cases in time.
        c->comp->nfse.Configuracoes().WebServices().setTimeOut(2000);
        // The limit is set both in the settings and in the transport; 2000 is well below the 6000
        // of the delayed answer.
        c->comp->nfse.SSL().TimeOut = 2000;
        c->falso->servico().rota("/abrasf2/homologacao/lote", k.roteiro);
        const QString erro = componentenfse::erroDe<ERADuNFSeException>([&] { c->op->Executar(); });
        EXPECT_TRUE(erro.contains(u(k.trecho))) << erro.toStdString();
        EXPECT_EQ(c->status.last(), stNFSeIdle);
        EXPECT_EQ(c->comp->nfse.Status(), stNFSeIdle);
    }
}

// ---------------------------------------------------------------------------
// Preparation of the data message and the template variants

TEST(NFSeWebService, NamespacesDaMensagemPorProvedor)
{
    struct Caso
    {
        const char *nome;
        const char *provedor;
        QList<std::pair<QString, QString>> trocas;
        QString schema;
        QString nameSpaceDad;
        QString nameSpaceCab;
        QString nameSpaceURI;
    };
    const QString abrasf = u("http://www.abrasf.org.br/nfse.xsd");
    // The schema decides whether the data gets a namespace at all: in the last row it is empty and
    // so is NameSpaceDad, while the header keeps its own. The provider adds its own rules, ns3
    // from the prefix for WebISS and two fixed declarations for GovBR. Where the header schema is
    // blank, NameSpaceCab is down to the closing bracket.
    const QList<Caso> casos = {
        // The layout's namespace as it is: the schema file's name is not
        // glued onto it.
        {"sem barra no fim",
         "ABRASFv2",
         {},
         u("nfse_v2_02.xsd"),
         u(" xmlns=\"") + abrasf + u("\""),
         u(" xmlns=\"") + abrasf + u("nfse_v2_02.xsd\">"),
         abrasf},
        {"barra no fim, tipos e endereço do ambiente",
         "ABRASFv2",
         {{u("NameSpace=") + abrasf, u("NameSpace=http://%NomeURL_HP%/ns/")},
          {u("DefTipos=\n"), u("DefTipos=tipos.xsd\n")},
          {u("Prefixo4=\n"), u("Prefixo4=tc:\n")}},
         u("e.xsd"),
         u(" xmlns=\"http://127.0.0.1:8443/ns/\" xmlns:tc=\"http://127.0.0.1:8443/ns//tipos.xsd\""),
         u(" xmlns=\"http://127.0.0.1:8443/ns//nfse_v2_02.xsd\">"),
         u("http://127.0.0.1:8443/ns/")},
        {"prefixo da família",
         "WebISS",
         {{u("Prefixo3=\n"), u("Prefixo3=ns3:\n")}},
         u("e.xsd"),
         u(" xmlns:ns3=\"") + abrasf + u("\""),
         u(" xmlns=\"") + abrasf + u("nfse_v2_02.xsd\">"),
         abrasf},
        {"declarações fixas",
         "GovBR",
         {{u("Cabecalho=nfse_v2_02.xsd"), u("Cabecalho=")}},
         u("e.xsd"),
         u(" xmlns:ns2=\"http://www.w3.org/2000/09/xmldsig#\""
           " xmlns:ns3=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\""),
         u(">"),
         abrasf},
        {"sem schema", "GovBR", {}, {}, {}, u(" xmlns=\"") + abrasf + u("nfse_v2_02.xsd\">"), abrasf},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        auto c = cenario(u(k.provedor), u("ABRASFv2"), k.trocas);
        c->op->Provedor = c->geral().Provedor();
        c->op->Schema = k.schema;
        // Called alone, with provider and schema set before it, because the results checked below
        // depend on them; true asks for the XML declaration in front of the header.
        c->op->InicializarDadosMsg(true);
        // The expected addresses name the port 8443; the fake's is another.
        const auto naPorta = [&](QString t) {
            return t.replace(u(":8443/"), u(":%1/").arg(c->falso->porta())).toStdString();
        };
        EXPECT_EQ(c->op->NameSpaceDad.toStdString(), naPorta(k.nameSpaceDad));
        EXPECT_EQ(c->op->NameSpaceCab.toStdString(), naPorta(k.nameSpaceCab));
        EXPECT_EQ(c->comp->nfse.SSL().NameSpaceURI.toStdString(), naPorta(k.nameSpaceURI));
        EXPECT_TRUE(c->op->CabMsg.startsWith(u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cabecalho")));
        EXPECT_EQ(c->comp->nfse.Configuracoes().WebServices().QuebradeLinha, u(";"));
    }
}

TEST(NFSeWebService, EnvelopeDeModeloVariantesDoProvedor)
{
    struct Caso
    {
        const char *nome;
        TnfseProvedor provedor;
        MetodoNFSe metodo;
        TdfeTipoAmbiente ambiente;
        QString cabMsg;
        QString dados;
        QString envelope;
        QString esperado;
    };
    const QString abrasf1 = u(" xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"");
    // Ginfes escapes the message of a cancellation and not that of a query. Pronim loses the
    // ABRASF 1 namespace. IssDSF renames the batch method to testeEnviar in homologation and
    // leaves it in production. SafeWeb takes the credentials inside the header, so the marker
    // there is filled. In the last row the message is itself "%CabMsg%" and stays as text: the
    // data goes in after the markers, or it would be emptied as the header is.
    const QList<Caso> casos = {
        {"cancelamento sempre escapado",
         proGINFES,
         mnCancelaNfse,
         taHomologacao,
         {},
         u("<C a=\"1\">&amp;</C>"),
         u("<b>%DadosMsg%</b>"),
         u("<b>&lt;C a=\"1\"&gt;&amp;amp;&lt;/C&gt;</b>")},
        {"consulta não",
         proGINFES,
         mnConsultaLote,
         taHomologacao,
         {},
         u("<C/>"),
         u("<b>%DadosMsg%</b>"),
         u("<b><C/></b>")},
        {"sem namespace ABRASF 1",
         proPronim,
         mnConsultaLote,
         taHomologacao,
         {},
         u("<C") + abrasf1 + u("/>"),
         u("%DadosMsg%"),
         u("<C/>")},
        {"método de teste em homologação",
         proIssDSF,
         mnRecepcaoLote,
         taHomologacao,
         {},
         u("<L/>"),
         u("<dsf:enviar>%DadosMsg%</dsf:enviar>"),
         u("<dsf:testeEnviar><L/></dsf:testeEnviar>")},
        {"método normal em produção",
         proIssDSF,
         mnRecepcaoLote,
         taProducao,
         {},
         u("<L/>"),
         u("<dsf:enviar>%DadosMsg%</dsf:enviar>"),
         u("<dsf:enviar><L/></dsf:enviar>")},
        {"senha no cabeçalho", proSafeWeb, mnConsultaLote, taHomologacao, u("<h>%SenhaMsg%</h>"), u("<C/>"),
         u("%CabMsg%|%DadosMsg%|%inscricaoMunicipal%|%NameSpace%"),
         u("<h><S>1</S></h>|<C/>|12345|https://127.0.0.1:8443/abrasf2/nfse")},
        {"valor com marcador não é preenchido",
         proABRASFv2,
         mnConsultaLote,
         taHomologacao,
         {},
         u("%CabMsg%"),
         u("[%CabMsg%][%DadosMsg%]"),
         u("[][%CabMsg%]")},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // One provider file serves the table; op.Provedor changes on top of it, so the differences
        // between providers come from rules in the code and not from a template.
        auto c = cenario(u("ABRASFv2"), u("ABRASFv2"));
        c->comp->nfse.Configuracoes().WebServices().Ambiente = k.ambiente;
        TOperacaoTeste &op = *c->op;
        op.Provedor = k.provedor;
        op.Metodo = k.metodo;
        // Escaping is off for header and data, so the escaped Ginfes cancellation shows the
        // provider's rule overriding the switch.
        op.CabecalhoStr = false;
        op.DadosStr = false;
        op.CabMsg = k.cabMsg;
        op.DadosSenha = u("<S>1</S>");
        op.DadosMsg = k.dados;
        op.DadosEnvelope = k.envelope;
        op.DefinirEnvelopeSoap();
        QString esperado = k.esperado;
        esperado.replace(u(":8443/"), u(":%1/").arg(c->falso->porta()));
        EXPECT_EQ(op.DadosEnvelopeSoap.toStdString(), esperado.toStdString());
    }
}
