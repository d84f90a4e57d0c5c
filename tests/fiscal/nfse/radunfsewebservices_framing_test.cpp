// The framing of the NFS-e data messages: opening and closing tags, the RPS
// list of a batch, the signature's placement, the request builder's set-up
// with its credential checks and the XML declaration of the message.
#include "componente_nfse.h"
#include "nfsenfseg.h"
#include "radunfseconfiguracoes.h"
#include "radunfsewebservices.h"

#include <gtest/gtest.h>

using componentenfse::Componente;
using componentenfse::TProvedorTeste;

namespace {

// The caller owns the component, and each TNFSeWebService here is built on a pointer to its nfse
// member, so the component has to outlive the service. The pairs in trocas are a text and its
// replacement, as in RPS=1 turned into RPS=0; without them the provider's set-up is used as it
// comes.
std::unique_ptr<Componente> componente(const QString &provedor,
                                       QList<std::pair<QString, QString>> trocas = {})
{
    return std::make_unique<Componente>(TProvedorTeste{provedor, u("ABRASFv2"), std::move(trocas), {}},
                                        false);
}

// The leading space lets the attribute be pasted straight after a tag name: "<Grupo" + kNSD + ">"
// gives <Grupo xmlns="urn:n">.
const QString kNSD = QStringLiteral(" xmlns=\"urn:n\"");
const QString kXsi = QStringLiteral(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");

} // namespace

// Each row gives a method and a provider and the exact opening and closing text that
// InicializarTagITagF must leave in TagI and TagF. One service object goes through all the rows,
// so every input field is set again before the call and nothing carries over from the row before.
TEST(NFSeEnquadramento, TagsDeAberturaEFechamentoPorMetodoEProvedor)
{
    struct Caso
    {
        MetodoNFSe metodo;
        TnfseProvedor provedor;
        QString tagI;
        QString tagF;
        // Compared in the mnCancelaNfse rows only; in the other rows the empty value is a filler
        // and says nothing about what the call leaves there.
        QString nameSpaceCanc;
    };
    const QString padraoI = u("<Grupo") + kNSD + u(">");
    const QString padraoF = u("</Grupo>");
    // The digits are those of the CNPJPrefeitura set further down with its mask,
    // 12.345.678/0001-99, so the Agili rows also pin that the punctuation is dropped before the
    // number goes into the element.
    const QString ug = u("<UnidadeGestora>12345678000199</UnidadeGestora>");
    // Kept apart because the cancel row expects the same text twice: inside the opening p1:Grupo
    // tag and, alone, in NameSpaceCanc. It starts with a space for the same reason as kNSD.
    const QString issnet =
        u(" xmlns:p1=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/servico_cancelar_nfse_envio.xsd\""
          " xmlns:tc=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd\""
          " xmlns:ts=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_simples.xsd\"");
    // The %1 is left open for the schema file, which changes with the method: sending a batch
    // names esRecepcionarLoteRpsEnvio_v01.xsd and asking for its situation names
    // esConsultarSituacaoLoteRpsEnvio_v01.xsd. The mnConsultaNfse row of the same provider expects
    // the plain default tag instead.
    const QString equiplano = u("<Grupo xmlns:es=\"http://www.equiplano.com.br/esnfs\"") + kXsi +
                              u(" xsi:schemaLocation=\"http://www.equiplano.com.br/esnfs %1\">");
    // Rows of one method are set side by side to show where providers part from the default form.
    // For mnRecepcaoLote, proABRASFv2 takes the namespace, proSimplISS drops it though
    // NameSpaceDad is filled, proABase adds the xsi one, and proIPM has no tags at all. A new
    // provider case in the code needs its row here, since a provider without one is not checked.
    const QList<Caso> casos = {
        {mnRecepcaoLote, proABRASFv2, padraoI, padraoF, {}},
        {mnRecepcaoLote, proSimplISS, u("<Grupo>"), padraoF, {}},
        {mnRecepcaoLote, proIPM, {}, {}, {}},
        {mnRecepcaoLote, proABase, u("<Grupo") + kNSD + kXsi + u(">"), padraoF, {}},
        {mnRecepcaoLote, proEquiplano, equiplano.arg(u("esRecepcionarLoteRpsEnvio_v01.xsd")), padraoF, {}},
        {mnConsultaSitLoteRps,
         proEquiplano,
         equiplano.arg(u("esConsultarSituacaoLoteRpsEnvio_v01.xsd")),
         padraoF,
         {}},
        {mnConsultaNfse, proEquiplano, padraoI, padraoF, {}},
        {mnConsultaLote, proAgili, padraoI + ug, padraoF, {}},
        {mnConsultaLote, proGeisWeb, u("<Grupo>"), padraoF, {}},
        {mnConsultaNfse, proSJP, u("<Grupo") + kNSD + u(" Id=\"consultar\">"), padraoF, {}},
        {mnConsultaNfse, proSP, u("<Grupo>"), padraoF, {}},
        {mnConsultaNfseRps,
         proNotaBlu,
         u("<Grupo xmlns=\"http://nfse.blumenau.sc.gov.br\"") + kXsi + u(">"),
         padraoF,
         {}},
        {mnConsultaNfseRps,
         proDBSeller,
         u("<ConsultarNfsePorRps>") + padraoI,
         padraoF + u("</ConsultarNfsePorRps>"),
         {}},
        {mnCancelaNfse, proSP, u("<Grupo xmlns=\"http://www.prefeitura.sp.gov.br/nfe\">"), padraoF, {}},
        {mnCancelaNfse, proISSNet, u("<p1:Grupo") + issnet + u(">"), u("</p1:Grupo>"), issnet},
        {mnCancelaNfse, proGINFES,
         u("<Grupo xmlns=\"http://www.ginfes.com.br/servico_cancelar_nfse_envio\""
           " xmlns:ns4=\"http://www.ginfes.com.br/tipos\">"),
         padraoF,
         u(" xmlns=\"http://www.ginfes.com.br/servico_cancelar_nfse_envio\""
           " xmlns:ns4=\"http://www.ginfes.com.br/tipos\"")},
        {mnCancelaNfse, proABRASFv2, padraoI, padraoF, kNSD},
        {mnCancelaNfse, proDBSeller, u("<CancelarNfse>") + padraoI, padraoF + u("</CancelarNfse>"), kNSD},
        {mnCancelaNfse, proBetha, {}, {}, {}},
        {mnCancelaNfse, proAgili, padraoI + ug, padraoF, kNSD},
        {mnGerar, proLencois, {}, padraoF, {}},
        {mnGerar, proWebFisco, {}, {}, {}},
        {mnRecepcaoLoteSincrono, proDSFv2, u("<Grupo>"), padraoF, {}},
        {mnSubstituiNfse,
         proABRASFv2,
         padraoI + u("<ns3:SubstituicaoNfse>"),
         u("</ns3:SubstituicaoNfse>") + padraoF,
         {}},
        {mnSubstituiNfse, proDSFv2, u("<Grupo>"), u("</ns3:SubstituicaoNfse>") + padraoF, {}},
        {mnSubstituiNfse, proAgili, padraoI + ug, padraoF, {}},
        {mnSubstituiNfse, proAgiliv2, padraoI, padraoF, {}},
        {mnSubstituiNfse, proIPM, {}, {}, {}},
        {mnAbrirSessao, proEL, {}, {}, {}},
        {mnFecharSessao, proABRASFv2, {}, {}, {}},
        {mnConsultaURL, proIPM, padraoI, padraoF, {}},
    };
    // The component stays on ABRASFv2 for the whole table; the provider under test is the one
    // assigned to ws.Provedor in the loop.
    auto c = componente(u("ABRASFv2"));
    c->nfse.Configuracoes().Geral().CNPJPrefeitura = u("12.345.678/0001-99");
    TNFSeWebService ws(&c->nfse);
    for (const Caso &k : casos) {
        SCOPED_TRACE(NomeEnumeradoNFSe(k.provedor).toStdString() + " " + std::to_string(k.metodo));
        ws.Metodo = k.metodo;
        ws.Provedor = k.provedor;
        ws.TagGrupo = u("Grupo");
        ws.NameSpaceDad = kNSD;
        ws.Prefixo3 = u("ns3:");
        // A marker that no row expects. The Betha cancel row wants an empty NameSpaceCanc, which
        // can only pass if the call itself overwrites what was there before.
        ws.NameSpaceCanc = u("(anterior)");
        ws.InicializarTagITagF();
        EXPECT_EQ(ws.TagI.toStdString(), k.tagI.toStdString());
        EXPECT_EQ(ws.TagF.toStdString(), k.tagF.toStdString());
        if (k.metodo == mnCancelaNfse) {
            EXPECT_EQ(ws.NameSpaceCanc.toStdString(), k.nameSpaceCanc.toStdString());
        }
    }
}

// Each row adds the same model twice, numbered 1 and 2, and expects the two results joined with
// nothing between them. This checks in one go how a single RPS is reshaped and that the second is
// appended after the first.
TEST(NFSeEnquadramento, ListaDeRpsNaFormaDoProvedor)
{
    using enum TVersaoNFSe;
    // Put in front of the models but absent from the expected texts: a declaration is legal only
    // at the very start of an XML document, so it has to go before an RPS is placed inside a
    // batch.
    const QString decl = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The number stands in three places, so RPS 2 carries Id r2, Numero 2 and signature s2, and a
    // part taken from the wrong RPS would show up in the comparison. There is an outer and an
    // inner nfse:Rps, which means a cut at the first closing nfse:Rps would lose the end of the
    // document.
    const QString v2 =
        decl + u("<nfse:Rps><nfse:InfDeclaracaoPrestacaoServico Id=\"r%1\"><nfse:Rps><Numero>%1</Numero>"
                 "</nfse:Rps></nfse:InfDeclaracaoPrestacaoServico><Signature>s%1</Signature></nfse:Rps>");
    const QString v1 =
        decl + u("<Rps><InfRps Id=\"r%1\"><Numero>%1</Numero></InfRps><Signature>s%1</Signature></Rps>");
    struct Caso
    {
        const char *nome;
        TVersaoNFSe versao;
        TnfseProvedor provedor;
        QString prefixo4;
        // Chooses the entry point: IncluirRpsAssinado when true, IncluirRps when false.
        bool assinado;
        QString modelo;
        QString esperado;
    };
    // The signed and unsigned rows use the same models on purpose. With version 2.00 and ABRASFv2,
    // the unsigned path leaves out the Signature element that the signed path keeps; with 1.00 and
    // ABRASFv1, both paths give the same text, signature included.
    const QList<Caso> casos = {
        {"2.00 assinado", ve200, proABRASFv2, u("nfse:"), true, v2,
         u("<nfse:Rps><nfse:InfDeclaracaoPrestacaoServico Id=\"r%1\"><nfse:Rps><Numero>%1</Numero></nfse:Rps>"
           "</nfse:InfDeclaracaoPrestacaoServico><Signature>s%1</Signature></nfse:Rps>")},
        {"2.00 assinado, a partir de Rps", ve200, proSimplISSv2, u("nfse:"), true, v2,
         u("<nfse:Rps><nfse:InfDeclaracaoPrestacaoServico Id=\"r%1\"><nfse:Rps><Numero>%1</Numero></nfse:Rps>"
           "</nfse:InfDeclaracaoPrestacaoServico><Signature>s%1</Signature></nfse:Rps>")},
        {"Id do número", ve200, proFriburgo, u("nfse:"), true, v2,
         u("<nfse:Rps><nfse:InfDeclaracaoPrestacaoServico Id=\"%1\" Id=\"r%1\"><nfse:Rps><Numero>%1</Numero>"
           "</nfse:Rps></nfse:InfDeclaracaoPrestacaoServico><Signature>s%1</Signature></nfse:Rps>")},
        {"1.00 assinado",
         ve100,
         proABRASFv1,
         {},
         true,
         v1,
         u("<Rps><InfRps Id=\"r%1\"><Numero>%1</Numero></InfRps><Signature>s%1</Signature></Rps>")},
        {"2.00 sem assinatura", ve200, proABRASFv2, u("nfse:"), false, v2,
         u("<nfse:Rps><nfse:InfDeclaracaoPrestacaoServico Id=\"r%1\"><nfse:Rps><Numero>%1</Numero></nfse:Rps>"
           "</nfse:InfDeclaracaoPrestacaoServico></nfse:Rps>")},
        {"2.00 como veio", ve200, proGiap, {}, false, u("<rps>%1</rps>"), u("<rps>%1</rps>")},
        {"1.00 sem declaração", ve100, proIssDSF, {}, false, decl + u("<RPS>%1</RPS>"), u("<RPS>%1</RPS>")},
        {"1.00 RPS sem namespace",
         ve100,
         proSP,
         {},
         false,
         u("<RPS xmlns=\"urn:sp\"><N>%1</N></RPS>"),
         u("<RPS xmlns=\"\" xmlns=\"urn:sp\"><N>%1</N></RPS>")},
        {"1.00 Rps refeito",
         ve100,
         proNFSeBrasil,
         {},
         false,
         u("<Rps><InfRps><N>%1</N></InfRps></Rps>"),
         u("<Rps><N>%1</N></InfRps></Rps>")},
        {"1.00 sem assinatura",
         ve100,
         proABRASFv1,
         {},
         false,
         v1,
         u("<Rps><InfRps Id=\"r%1\"><Numero>%1</Numero></InfRps><Signature>s%1</Signature></Rps>")},
        {"marcador ausente", ve100, proABRASFv1, {}, false, u("<Outro>%1</Outro>"), u("<Rps><InfRps</Rps>")},
    };
    auto c = componente(u("ABRASFv2"));
    TNFSeWebService ws(&c->nfse);
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        ws.VersaoNFSe = k.versao;
        ws.Provedor = k.provedor;
        ws.Prefixo4 = k.prefixo4;
        // The list grows with each call and the service is shared, so without this a row would
        // also hold the RPS of the rows before it.
        ws.ListaRps.clear();
        // Takes the text by value, so the row's model stays intact for the second number, and
        // replaces every %1 in it.
        const auto numerado = [](QString t, int n) { return t.replace(u("%1"), QString::number(n)); };
        // Two are needed: with one RPS, a list that is replaced would look the same as a list that
        // is extended.
        for (int n : {1, 2}) {
            if (k.assinado)
                ws.IncluirRpsAssinado(numerado(k.modelo, n));
            else
                ws.IncluirRps(numerado(k.modelo, n));
        }
        EXPECT_EQ(ws.ListaRps.toStdString(),
                  (numerado(k.esperado, 1) + numerado(k.esperado, 2)).toStdString());
    }

    // These providers carry one RPS: the list is replaced, not extended.
    for (const auto &[provedor, assinado] : QList<std::pair<TnfseProvedor, bool>>{{proSMARAPD, true},
                                                                                  {proIPM, true},
                                                                                  {proGiap, true},
                                                                                  {proSMARAPD, false},
                                                                                  {proWebFisco, false}}) {
        SCOPED_TRACE(NomeEnumeradoNFSe(provedor).toStdString());
        ws.VersaoNFSe = ve100;
        ws.Provedor = provedor;
        ws.ListaRps.clear();
        // After <a/> and then <b/>, an extended list would read <a/><b/>; only <b/> may remain.
        for (const QString &x : {u("<a/>"), u("<b/>")})
            assinado ? ws.IncluirRpsAssinado(x) : ws.IncluirRps(x);
        EXPECT_EQ(ws.ListaRps, u("<b/>"));
    }
}

// DefinirSignatureNode has three results, the path of the signature node, the namespace binding
// that path needs, and an Id attribute. The rows pin how these depend on method, provider, prefix
// and the message already in DadosMsg, which must therefore be filled before the call.
TEST(NFSeEnquadramento, NoDaAssinaturaDoLote)
{
    struct Caso
    {
        const char *nome;
        MetodoNFSe metodo;
        TnfseProvedor provedor;
        QString prefixo3;
        QString tagGrupo;
        QString dados;
        // Expected SignatureNode, SelectionNamespaces and IdSignature, in that order.
        QString no, selecao, id;
    };
    // The namespace declared here is what the unprefixed batch row expects back, bound to ds1.
    // XPath 1.0 gives an unprefixed name no namespace, so a message with a default namespace needs
    // such a prefix to be found.
    const QString abrasf = u("<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps/>"
                             "</EnviarLoteRpsEnvio>");
    const QList<Caso> casos = {
        {"consulta",
         mnConsultaLote,
         proABRASFv2,
         {},
         u("ConsultarLoteRpsEnvio"),
         {},
         {},
         {},
         u(" Id=\"consultar")},
        {"lote sem prefixo",
         mnRecepcaoLote,
         proABRASFv2,
         {},
         u("EnviarLoteRpsEnvio"),
         abrasf,
         u(".//ds1:EnviarLoteRpsEnvio/ds:Signature"),
         u("xmlns:ds1=\"http://www.abrasf.org.br/nfse.xsd\""),
         {}},
        {"lote com prefixo",
         mnGerar,
         proABRASFv2,
         u("ns3:"),
         u("ns3:GerarNfseEnvio"),
         u("<ns3:GerarNfseEnvio xmlns:ns3=\"urn:g\"><x/></ns3:GerarNfseEnvio>"),
         u(".//ns3:GerarNfseEnvio/ds:Signature"),
         u("xmlns:ns3=\"urn:g\""),
         {}},
        {"Infisc",
         mnRecepcaoLote,
         proInfisc,
         {},
         u("envioLote"),
         u("<envioLote xmlns=\"urn:i\"><x/></envioLote>"),
         u(".//ds:Signature"),
         u("xmlns:ds1=urn:i\""),
         {}},
        {"DSF",
         mnRecepcaoLoteSincrono,
         proIssDSF,
         {},
         u("ReqEnvioLoteRPS"),
         abrasf,
         u(".//ds1:ReqEnvioLoteRPS/ds:Signature"),
         u("xmlns:ds1=\"urn:dsf\""),
         {}},
        {"Sigep",
         mnRecepcaoLote,
         proSigep,
         {},
         u("EnviarLoteRpsEnvio"),
         abrasf,
         u(".//ds1:EnviarLoteRpsEnvio/ds:Signature"),
         u("xmlns:ds="),
         {}},
        {"cancelamento", mnCancelaNfse, proABRASFv2, {}, u("CancelarNfseEnvio"), abrasf, {}, {}, {}},
    };
    auto c = componente(u("ABRASFv2"));
    TNFSeWebService ws(&c->nfse);
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        ws.Metodo = k.metodo;
        ws.Provedor = k.provedor;
        ws.Prefixo3 = k.prefixo3;
        // Set for all rows, but only the DSF row expects it: there ds1 is bound to urn:dsf,
        // without the surrounding spaces, although the message declares the abrasf namespace.
        ws.NameSpace = u(" urn:dsf ");
        ws.DadosMsg = k.dados;
        // The results are not reset between rows, so the order matters: the first batch row wants
        // an empty IdSignature right after the query row filled it, and the cancel row wants all
        // three empty right after Sigep filled two of them.
        ws.DefinirSignatureNode(k.tagGrupo);
        EXPECT_EQ(ws.SignatureNode.toStdString(), k.no.toStdString());
        EXPECT_EQ(ws.SelectionNamespaces.toStdString(), k.selecao.toStdString());
        EXPECT_EQ(ws.IdSignature.toStdString(), k.id.toStdString());
    }

    // With neither RPS signing switch on, the signer places the signature itself.
    auto semAssinar =
        componente(u("ABRASFv2"), {{u("RPS=1"), u("RPS=0")}, {u("RpsGerar=1"), u("RpsGerar=0")}});
    // Needs a component of its own, because the signing switches come from the component's set-up
    // and not from a field of the service.
    TNFSeWebService ws2(&semAssinar->nfse);
    ws2.Metodo = mnRecepcaoLote;
    ws2.Provedor = proABRASFv2;
    ws2.DadosMsg = abrasf;
    // Filled beforehand so that the empty value expected below proves the call clears it.
    ws2.SignatureNode = u("x");
    ws2.DefinirSignatureNode(u("EnviarLoteRpsEnvio"));
    EXPECT_TRUE(ws2.SignatureNode.isEmpty());
    EXPECT_TRUE(ws2.SelectionNamespaces.isEmpty());
    EXPECT_TRUE(ws2.IdSignature.isEmpty());
}

// Each row starts from a complete set of credentials, spoils some of them and runs
// InicializarGerador. It expects either the message of the first failing check or a generator
// filled with the cleaned values. Rows that spoil two fields at once fix the order of the checks.
TEST(NFSeEnquadramento, GeradorRecebeConfiguracaoEConfereCredenciaisEmOrdem)
{
    struct Caso
    {
        const char *provedor;
        // Runs after the valid defaults are in place, so a row states only what it breaks.
        std::function<void(TGeralConfNFSe &)> mudar;
        const char *mensagem; // empty: passes
    };
    // Builds the whole message from a provider and a property: CONAM and WebUser give a text that
    // names CONAM and Configuracoes.Geral.Emitente.WebUser.
    const auto falta = [](const char *provedor, const char *campo) {
        return QStringLiteral(
                   "O provedor %1 necessita que a propriedade: Configuracoes.Geral.Emitente.%2 seja "
                   "informada.")
            .arg(u(provedor), u(campo))
            .toStdString();
    };
    const QList<Caso> casos = {
        {"ABRASFv2", [](TGeralConfNFSe &) {}, ""},
        {"ABRASFv2",
         [](TGeralConfNFSe &g) {
             // Only mask characters: the field is not empty, but no digit is left once the
             // punctuation is removed, and it has to count as missing. InscMun is emptied too, and
             // the CNPJ message must still win.
             g.Emitente.CNPJ = u("./-");
             g.Emitente.InscMun.clear();
         },
         "O CNPJ não informado em: Configuracoes.Geral.Emitente.CNPJ"},
        {"ABRASFv2",
         [](TGeralConfNFSe &g) {
             // Both fields are missing and the registration is reported, so it is checked before
             // the company name. The Betha row below shows a provider that may leave it out.
             g.Emitente.InscMun.clear();
             g.Emitente.RazSocial.clear();
         },
         "A I.M. não informada em: Configuracoes.Geral.Emitente.InscMun"},
        {"Betha", [](TGeralConfNFSe &g) { g.Emitente.InscMun.clear(); }, ""},
        {"ABRASFv2", [](TGeralConfNFSe &g) { g.Emitente.RazSocial.clear(); },
         "A Razão Social não informada em: Configuracoes.Geral.Emitente.RazSocial"},
        {"CONAM",
         [](TGeralConfNFSe &g) {
             g.Emitente.WebUser = u("  ");
             // The general user has to go as well, because it stands in when the issuer's WebUser
             // is empty, as the passing rows show by expecting "geral". The two spaces above must
             // count as empty for this row to fail.
             g.UserWeb.clear();
             g.Emitente.WebSenha.clear();
         },
         "WebUser"},
        {"ISSDigital",
         [](TGeralConfNFSe &g) {
             g.Emitente.WebSenha.clear();
             // A password made of one space is expected to count as missing, just like the empty
             // one above.
             g.SenhaWeb = u(" ");
         },
         "WebSenha"},
        {"EL",
         [](TGeralConfNFSe &g) {
             g.Emitente.WebSenha.clear();
             g.SenhaWeb.clear();
         },
         "WebSenha"},
        {"ABRASFv2", [](TGeralConfNFSe &g) { g.Emitente.WebSenha.clear(); }, ""},
        {"ISSDigital", [](TGeralConfNFSe &g) { g.Emitente.WebFraseSecr = u(" "); }, "WebFraseSecr"},
        {"Agili", [](TGeralConfNFSe &g) { g.Emitente.WebChaveAcesso.clear(); }, "WebChaveAcesso"},
        {"ABRASFv2", [](TGeralConfNFSe &g) { g.Emitente.WebChaveAcesso.clear(); }, ""},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.provedor) + " " + k.mensagem);
        // A fresh component for each row, since the provider is fixed when it is built and the
        // changes below are written into its configuration.
        auto c = componente(u(k.provedor));
        // A reference into the component, not a copy; through it the defaults and the row's change
        // reach the service.
        TGeralConfNFSe &g = c->nfse.Configuracoes().Geral();
        g.CNPJPrefeitura = u("12.345.678/0001-99");
        g.UserWeb = u(" geral ");
        g.SenhaWeb = u("senha-geral");
        g.Key = u("k");
        TEmitenteConfNFSe &e = g.Emitente;
        e.CNPJ = u("11.222.333/0001-81");
        e.InscMun = u("123");
        e.RazSocial = u("EMPRESA");
        // Left empty so that the passing rows exercise the fallback to UserWeb, which is " geral "
        // here and must arrive trimmed.
        e.WebUser.clear();
        e.WebSenha = u(" s ");
        e.WebFraseSecr = u(" frase ");
        e.WebChaveAcesso = u("chave");
        // Has to come after the defaults, which would otherwise undo the row's change, and before
        // InicializarGerador, which reads the result.
        k.mudar(g);
        TNFSeWebService ws(&c->nfse);
        ws.Provedor = g.Provedor();
        ws.URI = u("uri-canc");
        ws.Prefixo3 = u("ns3:");
        // The helper turns the exception into its text, and gives "(nada levantado)" when nothing
        // was raised, which is what a passing row is compared with.
        const QString erro = componentenfse::erroDe<ERADuNFSeException>([&] { ws.InicializarGerador(); });
        std::string esperado = k.mensagem;
        // The general messages begin with "O " or "A " and are written out in the table; any other
        // non-empty text is a bare property name, such as WebSenha, and is expanded here. A new
        // full message with another beginning would be wrongly expanded.
        if (!esperado.empty() && !esperado.starts_with("O ") && !esperado.starts_with("A "))
            esperado = falta(k.provedor, k.mensagem);
        EXPECT_EQ(erro.toStdString(), esperado.empty() ? "(nada levantado)" : esperado);
        if (esperado.empty()) {
            // Stops the test here on a null generator, as the next line dereferences it.
            ASSERT_TRUE(ws.Gerador);
            const TNFSeG &ger = *ws.Gerador;
            // Both numbers were given with their mask and must reach the generator as digits only.
            EXPECT_EQ(ger.CNPJ(), u("11222333000181"));
            EXPECT_EQ(ger.CNPJPrefeitura(), u("12345678000199"));
            EXPECT_EQ(ger.UserWeb, u("geral"));
            EXPECT_EQ(ger.FraseSecreta, u("frase"));
            // The cancellation Id comes from the service's URI, so URI has to be set before
            // InicializarGerador.
            EXPECT_EQ(ger.IdCanc, u("uri-canc"));
            EXPECT_EQ(ger.Prefixo3, u("ns3:"));
            EXPECT_EQ(ger.CodMunicipio, componentenfse::kCodigoMunicipio);
            EXPECT_EQ(ger.Identificador, u("Id"));
            EXPECT_EQ(ger.Key, u("k"));
        }
    }
}

// AjustarEncodingDados removes every declaration in the message, wherever it stands, and then puts
// a single one in front if asked to.
TEST(NFSeEnquadramento, DeclaracaoDaMensagemDeDados)
{
    auto c = componente(u("ABRASFv2"));
    TNFSeWebService ws(&c->nfse);
    const QString decl = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    for (bool incluir : {false, true}) {
        // One declaration leads and the other, with utf-8 in lower case, sits inside the element,
        // as happens when a complete document is embedded in another. Removing only the first, or
        // only the upper-case spelling, would fail.
        ws.DadosMsg = decl + u("<a>") + u("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + u("</a>");
        ws.AjustarEncodingDados(incluir);
        // With false the message becomes <a></a>; with true it is the same text after exactly one
        // declaration.
        EXPECT_EQ(ws.DadosMsg, (incluir ? decl : QString()) + u("<a></a>"));
    }
}
