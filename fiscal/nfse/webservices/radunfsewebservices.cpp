/*
 * Prepares one call to a provider's NFS-e service and takes the payload out of its answer.
 * InicializarServico fixes the provider and MIME type, InicializarDadosMsg derives namespaces,
 * prefixes, header and credentials from the configuration, and DefinirEnvelopeSoap wraps the
 * finished DadosMsg as an envelope, a multipart form or JSON. ExtrairRetorno later peels wrappers
 * off RetornoWS until the wanted group shows. The steps pass their results on in members such as
 * Provedor, NameSpace, CabMsg and DadosSenha, so each depends on the ones before it.
 * TNFSeOperacaoWS feeds the same steps from a description record, and the saved copies go through
 * MascararCopia.
 */
#include "radunfsewebservices.h"

#include "dfeauxiliar.h"
#include "dfeprocdocumento.h"
#include "dfeutil.h"
#include "nfselerlistanfse.h"
#include "nfselimpeza.h"
#include "nfsemetodos.h"
#include "nfsenfseg.h"
#include "platform/rtl/cp1252.h"
#include "radunfseconfiguracoes.h"
#include "radunfsenotasfiscais.h"
#include "radunfsewebservices_dados.h"
#include "radunfsewebservices_passos.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <array>

namespace {

// ---- Provider sets ----------------------------------------------------------

using radunfsewebservices::EmConjunto;
using radunfsewebservices::TConjuntoProvedores;

// GerarDadosSenha reports a missing user for these providers and a missing password for the next
// set. proNFSeBrasil and proSafeWeb stand only in this one: they need a user, but an empty
// password is accepted.
constexpr TConjuntoProvedores kExigeUsuario = {proSimplISS, proSaatri,  proFiorilli, proEL, proNFSeBrasil,
                                               proCONAM,    proSMARAPD, proSafeWeb,  proIPM};
constexpr TConjuntoProvedores kExigeSenha = {proSimplISS, proSaatri,  proFiorilli, proEL,
                                             proCONAM,    proSMARAPD, proIPM};
// For these InicializarServico fills Autorizacao from the issuer's access key; for all others it
// stays empty.
constexpr TConjuntoProvedores kAutorizacaoCabecalho = {proIPM, proGiap};
// Their header template holds %SenhaMsg%, which DefinirEnvelopeModelo fills before the header is
// escaped.
constexpr TConjuntoProvedores kSenhaNoCabecalho = {proSafeWeb, proTcheInfov2};
// The three Actcon sets differ in members and use: this one fills %Ambiente% in the namespace, the
// next fills it in the SOAP action, and the last rewrites a namespace path for the test
// environment. proActcon is missing from the second because its action has a branch of its own.
constexpr TConjuntoProvedores kActconNfseserv = {proActcon, proActconv202};
constexpr TConjuntoProvedores kActconAmbienteAcao = {proActconv202, proActconv204};
constexpr TConjuntoProvedores kActconHomologacao = {proActcon, proActconv202, proActconv204};

// Municipalities with a rule of their own.
constexpr int kMunicipioNfseActcon = 3167202;
// Consulted only in the default namespace form, where it can clear the NameSpaceURI of the SSL
// object.
constexpr int kMunicipioSemNameSpaceURI = 1302603;

using namespace radunfsewebservices;
constexpr QStringView kNsRpsNFSeBrasil = u"http://www.nfsebrasil.net.br/nfse/rps/xsd/rps.xsd";

// How the data message's namespaces are declared, by provider.
enum class TFormaNameSpaceDad : uint8_t {
    // Used for any provider without a row in kNameSpaceDad. It declares the same as Prefixo3 and
    // adds the rule for one municipality.
    Padrao,
    Prefixo3,   // head(Prefixo3) + NameSpace
    DSF,        // the same, with the type and schema-location declarations
    GovBR,      // signature and ABRASF 1 namespaces under fixed prefixes
    EL,         // default namespace with its schema location
    NFSeBrasil, // the provider's RPS schema and the instance namespace
    Sigep,      // schema location, instance, head(Prefixo3) and "ds"
    Tiplanv2,   // head(Prefixo3) with the XML Schema declarations
    WebFisco,   // head(Prefixo3) with the SOAP encoding namespace
};

struct TLinhaNameSpaceDad
{
    TnfseProvedor provedor;
    TFormaNameSpaceDad forma;
};

// The first row of a provider wins, so a provider belongs here once. One that is left out silently
// takes the Padrao form.
constexpr TLinhaNameSpaceDad kNameSpaceDad[] = {
    {proWebISS, TFormaNameSpaceDad::Prefixo3},
    {proWebISSv2, TFormaNameSpaceDad::Prefixo3},
    {proInfisc, TFormaNameSpaceDad::Prefixo3},
    {proInfiscv11, TFormaNameSpaceDad::Prefixo3},
    {proSMARAPD, TFormaNameSpaceDad::Prefixo3},
    {proGiap, TFormaNameSpaceDad::Prefixo3},
    {proIssDSF, TFormaNameSpaceDad::DSF},
    {proSiat, TFormaNameSpaceDad::DSF},
    {proGovBR, TFormaNameSpaceDad::GovBR},
    {proEL, TFormaNameSpaceDad::EL},
    {proNFSeBrasil, TFormaNameSpaceDad::NFSeBrasil},
    {proSigep, TFormaNameSpaceDad::Sigep},
    {proTiplanv2, TFormaNameSpaceDad::Tiplanv2},
    {proWebFisco, TFormaNameSpaceDad::WebFisco},
};

TFormaNameSpaceDad FormaNameSpaceDad(TnfseProvedor p)
{
    for (const TLinhaNameSpaceDad &l : kNameSpaceDad)
        if (l.provedor == p)
            return l.forma;
    return TFormaNameSpaceDad::Padrao;
}

const QString kDQ = QStringLiteral("\"");
const QString kCRLF = QStringLiteral("\r\n");
// Suffix of the multipart boundaries.
const QString kSufixoFronteira = QStringLiteral("_Synapse_boundary");

// "xmlns:p=" + DQ for a prefix "p:", "xmlns=" + DQ for none.
QString CabecaAtributo(const QString &prefixo)
{
    // The opening quote is left open on purpose: callers append the namespace and a closing kDQ. A
    // prefix "nfse:" thus starts the attribute xmlns:nfse=".
    if (prefixo.isEmpty())
        return QStringLiteral("xmlns=") + kDQ;
    QString p = prefixo;
    const qsizetype dois = p.indexOf(QLatin1Char(':'));
    if (dois >= 0)
        p.remove(dois, 1);
    return QStringLiteral("xmlns:") + p + QLatin1Char('=') + kDQ;
}

// A value between double quotes in a form's header: a quote inside doubled,
// line breaks dropped so no value can end the header line.
QString EntreAspas(const QString &valor)
{
    QString v = valor;
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    v.replace(kDQ, QStringLiteral("\"\""));
    return kDQ + v + kDQ;
}

// The text as the content of a JSON string.
QString EscaparJson(const QString &valor)
{
    // The value travels in an array because a QJsonDocument holds an array or object at its top.
    // For a"b the compact text is ["a\"b"], 8 characters, and mid(2, 4) leaves a\"b.
    const QByteArray lista = QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact);
    // ["..."]: the brackets and quotes off.
    return QString::fromUtf8(lista.mid(2, lista.size() - 4));
}

// Replaces the placeholders of a template in one pass, so that a value that
// happens to hold a placeholder's text is never filled in turn.
QString PreencherModelo(const QString &modelo, const QList<QPair<QString, QString>> &valores)
{
    // Each turn takes the placeholder nearest to pos; when two start at the same place the earlier
    // entry wins. With "%A%-%B%", A = "%B%" and B = "x", the result is "%B%-x". No name may be
    // empty: it would be found at pos itself, pos would not move on, and the loop would not end.
    // Placeholders without an entry stay in the text.
    QString r;
    qsizetype pos = 0;
    while (pos < modelo.size()) {
        qsizetype melhor = -1;
        int qual = -1;
        for (int i = 0; i < valores.size(); ++i) {
            const qsizetype p = modelo.indexOf(valores.at(i).first, pos);
            if (p >= 0 && (melhor < 0 || p < melhor)) {
                melhor = p;
                qual = i;
            }
        }
        if (melhor < 0) {
            r += QStringView(modelo).sliced(pos);
            break;
        }
        r += QStringView(modelo).sliced(pos, melhor - pos);
        r += valores.at(qual).second;
        pos = melhor + valores.at(qual).first.size();
    }
    return r;
}

// The text without its XML declaration: "<?" up to the next "?>".
QString SemDeclaracaoWS(const QString &texto)
{
    const qsizetype ini = texto.indexOf(QLatin1String("<?"));
    if (ini < 0)
        return texto;
    const qsizetype fim = texto.indexOf(QLatin1String("?>"), ini);
    if (fim < 0)
        return texto;
    QString r = texto;
    // The 2 covers the closing "?>" itself: in "<?xml?><a/>" it is found at 5, so 7 characters go.
    // Only the first such block is removed, wherever it stands.
    r.remove(ini, fim + 2 - ini);
    return r;
}

// Markup written as text: escaped once ("&lt;a&gt;") or, by providers that
// escape their payload twice, with its ampersands escaped again.
bool EhMarcacaoEscapada(const QString &t)
{
    // A raw "<" means the text is already markup; unescaping it would turn escaped characters in
    // its values into tags.
    if (t.contains(QLatin1Char('<')))
        return false;
    return (t.startsWith(QLatin1String("&lt;")) && t.endsWith(QLatin1String("&gt;"))) ||
           (t.startsWith(QLatin1String("&amp;lt;")) && t.endsWith(QLatin1String("&amp;gt;")));
}

// One CDATA section holding markup (raw or escaped), and nothing else.
bool EhCDataComMarcacao(const QString &t, QString &interior)
{
    static const QString abre = QStringLiteral("<![CDATA[");
    static const QString fecha = QStringLiteral("]]>");
    // The first "]]>" must also be the last one. Otherwise two sections in a row, or a section
    // followed by elements, would pass as one and the markers between them would end up in the
    // content.
    if (!t.startsWith(abre) || !t.endsWith(fecha) || t.indexOf(fecha) != t.size() - fecha.size())
        return false;
    interior = t.mid(abre.size(), t.size() - abre.size() - fecha.size());
    // Trimmed for the test only; the content is handed out as it stands. A section with plain text
    // is not opened, since that is a value and not a wrapped answer.
    const QString aparado = interior.trimmed();
    return aparado.startsWith(QLatin1Char('<')) || EhMarcacaoEscapada(aparado);
}

// When the text is one element, its start tag's end and its content;
// otherwise false.
bool ElementoUnico(const QString &t, QString &conteudo)
{
    static const QRegularExpression inicio(QStringLiteral("^<([A-Za-z_][\\w.:-]*)(?:\\s[^>]*)?>"));
    const QRegularExpressionMatch m = inicio.match(t);
    // A self-closing element has no content to hand out. The pattern still matches one with
    // attributes, because "/" fits its attribute part.
    if (!m.hasMatch() || m.captured(0).endsWith(QLatin1String("/>")))
        return false;
    // Only the first and last tags are compared, so siblings such as "<a>x</a><a>y</a>" pass too.
    // AbrirCamadas still leaves them alone, as that content holds "<" and is not one CDATA
    // section.
    const QString fim = QStringLiteral("</") + m.captured(1) + QLatin1Char('>');
    if (!t.endsWith(fim))
        return false;
    conteudo = t.mid(m.capturedEnd(0), t.size() - m.capturedEnd(0) - fim.size());
    return true;
}

} // namespace

namespace radunfsewebservices {

const QStringList &ElementosCorpoResposta()
{
    // The order counts: ExtrairRetorno takes the first name with content, so the inner result
    // elements stand before the SOAP bodies around them. A body placed first would win every time
    // and keep the wrapper of the operation.
    static const QStringList nomes = {
        QStringLiteral("return"),     QStringLiteral("ns:return"),    QStringLiteral("outputXML"),
        QStringLiteral("RetornoXML"), QStringLiteral("s:Body"),       QStringLiteral("soap:Body"),
        QStringLiteral("env:Body"),   QStringLiteral("soapenv:Body"), QStringLiteral("SOAP-ENV:Body")};
    return nomes;
}

QString ConteudoElemento(const QString &texto, const QString &nome, bool &encontrado)
{
    // Tells an empty element from a missing one, since both return an empty string.
    encontrado = false;
    if (nome.isEmpty())
        return {};
    // A name written with a prefix is looked for as written; a bare name with
    // any prefix or none. Letter case is ignored either way.
    const QString prefixo =
        nome.contains(QLatin1Char(':')) ? QString() : QStringLiteral("(?:[A-Za-z_][\\w.-]*:)?");
    // The lookahead ends the name there, so a search for "return" does not stop at "returnCode".
    const QRegularExpression inicio(QStringLiteral("<(") + prefixo + QRegularExpression::escape(nome) +
                                        QStringLiteral(")(?=[\\s/>])[^>]*>"),
                                    QRegularExpression::CaseInsensitiveOption);
    qsizetype de = 0;
    while (true) {
        const QRegularExpressionMatch m = inicio.match(texto, de);
        if (!m.hasMatch())
            return {};
        if (m.captured(0).endsWith(QLatin1String("/>"))) {
            encontrado = true;
            return {};
        }
        // The end tag is built from the name as it was found, prefix included: "<ns2:return>" is
        // closed by "</ns2:return>" and not by another prefix's tag. The content runs to the first
        // such end tag.
        const QRegularExpression fim(QStringLiteral("</") + QRegularExpression::escape(m.captured(1)) +
                                         QStringLiteral("\\s*>"),
                                     QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch f = fim.match(texto, m.capturedEnd(0));
        if (!f.hasMatch()) {
            // A start tag that is not closed is passed over and the search goes on behind it, so a
            // later complete element can still be found.
            de = m.capturedEnd(0);
            continue;
        }
        encontrado = true;
        return texto.mid(m.capturedEnd(0), f.capturedStart(0) - m.capturedEnd(0));
    }
}

QString AbrirCamadas(const QString &texto)
{
    // A text without wrappers comes back exactly as it was given, blanks and declaration included.
    // ExtrairRetorno relies on this when it compares the result with its input to see whether
    // anything was opened.
    QString atual = texto;
    // A payload is wrapped a few times at most; the bound keeps a crafted
    // answer from looping long.
    for (int camada = 0; camada < 8; ++camada) {
        const QString t = atual.trimmed();
        QString interior;
        QString descarte;
        // Each round removes one wrapper: "<r>&lt;nota/&gt;</r>" first loses the r element and in
        // the next round its escaping. The element goes only when its whole content is wrapped
        // markup, so an element with real child elements, which may be part of the answer, is
        // kept.
        if (EhMarcacaoEscapada(t))
            atual = ParseText(t);
        else if (EhCDataComMarcacao(t, interior))
            atual = interior;
        else if (ElementoUnico(t, interior) &&
                 (EhMarcacaoEscapada(interior.trimmed()) || EhCDataComMarcacao(interior.trimmed(), descarte)))
            // A wrapper element of the provider's own name around the payload.
            atual = interior;
        else
            break;
        // Repeated for each layer because a payload often brings its own declaration, and a text
        // starting with "<?" would not be recognised as a single element in the next round.
        atual = SemDeclaracaoWS(atual);
    }
    return atual;
}

} // namespace radunfsewebservices

using namespace radunfsewebservices;

// ===========================================================================

TNFSeWebService::TNFSeWebService(TRADuNFSe *AOwner) : TDFeWebService(AOwner), m_nfseOwner(AOwner)
{
    // Points into the component, which owns the notes and so has to outlive this service.
    NotasFiscais = &AOwner->NotasFiscais();
}

TNFSeWebService::~TNFSeWebService() = default;

TNFSeOperacaoWS::TNFSeOperacaoWS(TRADuNFSe *AOwner, const TDescricao &ADescricao)
    : TNFSeWebService(AOwner), m_descricao(ADescricao)
{
}

void TNFSeOperacaoWS::Clear()
{
    TNFSeWebService::Clear();
    LimparOperacao(*this, m_descricao.Status, m_descricao.Metodo, QString::fromLatin1(m_descricao.ArqEnv),
                   QString::fromLatin1(m_descricao.ArqResp));
    // Protocolo survives Clear unless the description says otherwise, so an operation that works
    // on a protocol obtained earlier still has it afterwards.
    if (m_descricao.LimpaProtocolo)
        Protocolo.clear();
}

void TNFSeOperacaoWS::DefinirURL()
{
    // Set before the base method, which looks the address up by Metodo.
    Metodo = m_descricao.Metodo;
    TNFSeWebService::DefinirURL();
}

void TNFSeOperacaoWS::GerarDadosConsulta(const std::function<QString(TNFSeG &)> &gerar)
{
    TGeradorDoPasso passo(Gerador);
    // Relies on Prefixo3, so InicializarDadosMsg has to come first. An empty name stays empty, as
    // a prefix alone names no element. The prefix is put in front of the current value, so running
    // this twice without resetting the names would double it.
    if (!TagGrupo.isEmpty())
        TagGrupo = Prefixo3 + TagGrupo;
    if (!DocElemento.isEmpty())
        DocElemento = Prefixo3 + DocElemento;
    InicializarTagITagF();
    InicializarGerador();
    TNFSeG &g = *Gerador;
    AjustarOpcoes(g.Gerador().Opcoes);
    DadosMsg = TagI + gerar(g) + TagF;
    // Read after gerar has run, so a batch id the generator sets while building is the one kept.
    IdLote = g.IdLote;
}

void TNFSeOperacaoWS::DefinirServicoEAction()
{
    Servico = QString::fromLatin1(m_descricao.Servico);
    // Acao is a pointer to member: the description selects which of the configured actions
    // applies. The action has to be in place before the base method, which fills the placeholders
    // in it.
    SoapAction = Configuracoes().Geral().ConfigSoapAction().*m_descricao.Acao;
    TNFSeWebService::DefinirServicoEAction();
}

TConfiguracoesNFSe &TNFSeWebService::Configuracoes() const
{
    return m_nfseOwner->Configuracoes();
}

void TNFSeWebService::GerarException(const QString &Msg, const std::exception *E)
{
    Owner().GerarExceptionNFSe(Msg, E);
}

// ---------------------------------------------------------------------------
// Start of a call

void TNFSeWebService::InicializarServico()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    // Set before the base initialisation, so that any override reached from there sees the current
    // provider.
    Provedor = geral.Provedor();
    TDFeWebService::InicializarServico();

    // An empty version stands for plain XML without SOAP, "1.2" has its own type, and any other
    // value such as "1.1" gives text/xml. The form and JSON builders replace the type later.
    const QString versaoSoap = geral.ConfigGeral().VersaoSoap;
    if (versaoSoap.isEmpty())
        MimeType = QStringLiteral("application/xml");
    else if (versaoSoap == QLatin1String("1.2"))
        MimeType = QStringLiteral("application/soap+xml");
    else
        MimeType = QStringLiteral("text/xml");

    // The client certificate goes on the connection only where the provider asks for it.
    Owner().SSL().UseCertificateHTTP = geral.ConfigGeral().UseCertificado;

    // Emptied first so that the key of a previous call does not go out with a provider that takes
    // none.
    Autorizacao.clear();
    if (EmConjunto(Provedor, kAutorizacaoCabecalho))
        Autorizacao = geral.Emitente.WebChaveAcesso;

    Owner().SetStatus(Status);
}

void TNFSeWebService::DefinirURL()
{
    VersaoServico.clear();
    URL = Owner().LerURL(Metodo);
    // A version that is not empty keeps GerarVersaoDadosSoap from asking LerVersaoServico, so
    // after this step the version element reads 0.00.
    VersaoServico = QStringLiteral("0.00");
}

void TNFSeWebService::DefinirServicoEAction()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const bool homologacao = Configuracoes().WebServices().Ambiente == taHomologacao;
    // The placeholders are filled first because AcaoComHostDoAmbiente below works on the finished
    // action. For %Ambiente% the test environment gives "homologacao"; in production it gives
    // "nfseserv", except that proActconv202 and proActconv204 use "nfse" in the one municipality
    // with a rule of its own.
    SoapAction.replace(QStringLiteral("%NomeURL_HP%"), homologacao ? geral.xNomeURL_H() : geral.xNomeURL_P());
    if (Provedor == proActcon)
        SoapAction.replace(QStringLiteral("%Ambiente%"),
                           homologacao ? QStringLiteral("homologacao") : QStringLiteral("nfseserv"));
    else if (EmConjunto(Provedor, kActconAmbienteAcao))
        SoapAction.replace(QStringLiteral("%Ambiente%"), homologacao ? QStringLiteral("homologacao")
                                                         : geral.CodigoMunicipio() == kMunicipioNfseActcon
                                                             ? QStringLiteral("nfse")
                                                             : QStringLiteral("nfseserv"));
    SoapAction = AcaoComHostDoAmbiente(SoapAction, Provedor, geral.CodigoMunicipio(), homologacao,
                                       geral.ConfigNameSpace().Producao, geral.ConfigNameSpace().Homologacao);
}

void TNFSeWebService::FinalizarServico()
{
    Owner().SetStatus(stNFSeIdle);
}

QString TNFSeWebService::GerarCabecalhoSoap()
{
    return CabMsg;
}

QString TNFSeWebService::GerarVersaoDadosSoap()
{
    if (VersaoServico.isEmpty())
        VersaoServico = Owner().LerVersaoServico(Metodo);
    return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
}

// ---------------------------------------------------------------------------
// Data message preparation

void TNFSeWebService::InicializarDadosMsg(bool IncluiEncodingCab)
{
    TConfiguracoesNFSe &cfg = Configuracoes();
    TGeralConfNFSe &geral = cfg.Geral();
    const bool homologacao = cfg.WebServices().Ambiente == taHomologacao;
    const int municipio = geral.CodigoMunicipio();

    // Emptied so that neither the RPS list nor the reference of an earlier message gets into this
    // one.
    ListaRps.clear();
    URI.clear();
    cfg.WebServices().QuebradeLinha = geral.ConfigGeral().QuebradeLinha;

    // The namespace is completed before anything else is derived from it: the header and data
    // declarations and the URI given to the SSL object are all built from this value.
    NameSpace = geral.ConfigXML().NameSpace;
    if (EmConjunto(Provedor, kActconNfseserv))
        NameSpace.replace(QStringLiteral("%Ambiente%"),
                          homologacao ? QStringLiteral("homologacao") : QStringLiteral("nfseserv"));
    NameSpace.replace(QStringLiteral("%NomeURL_HP%"), homologacao ? geral.xNomeURL_H() : geral.xNomeURL_P());
    // Catches namespaces that name the production path outright instead of using the placeholder:
    // "/nfseserv/" becomes "/homologacao/", and in the one municipality "//nfse" becomes
    // "//homologacao".
    if (homologacao && EmConjunto(Provedor, kActconHomologacao)) {
        if (municipio == kMunicipioNfseActcon)
            NameSpace.replace(QStringLiteral("//nfse"), QStringLiteral("//homologacao"));
        else
            NameSpace.replace(QStringLiteral("/nfseserv/"), QStringLiteral("/homologacao/"));
    }

    VersaoXML = geral.ConfigXML().VersaoXML;
    bool ok = false;
    VersaoNFSe = StrToVersaoNFSe(ok, VersaoXML);
    DefTipos = geral.ConfigSchemas().DefTipos;
    SchemaCabecalho = geral.ConfigSchemas().Cabecalho;
    Prefixo2 = geral.ConfigGeral().Prefixo2;
    Prefixo3 = geral.ConfigGeral().Prefixo3;
    Prefixo4 = geral.ConfigGeral().Prefixo4;
    CabMsg = geral.ConfigEnvelope().CabecalhoMsg;

    const QString cab2 = CabecaAtributo(Prefixo2);
    const QString cab3 = CabecaAtributo(Prefixo3);
    const QString cab4 = CabecaAtributo(Prefixo4);

    if (IncluiEncodingCab)
        CabMsg = kDeclaracaoUTF8.toString() + CabMsg;

    Separador = NameSpace.endsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();

    // NameSpaceCab carries the ">" that ends the start tag, so even without a header schema it is
    // not empty. NameSpaceDad has no ">" of its own.
    NameSpaceCab = SchemaCabecalho.isEmpty() ? QStringLiteral(">")
                                             : QLatin1Char(' ') + cab2 + NameSpace + Separador +
                                                   SchemaCabecalho + kDQ + QLatin1Char('>');

    TDFeSSL &ssl = Owner().SSL();
    ssl.NameSpaceURI = NameSpace;
    NameSpaceDad.clear();
    // An operation without a schema declares no namespace for its data here; only the type
    // definitions below can still add one.
    if (!Schema.isEmpty()) {
        switch (FormaNameSpaceDad(Provedor)) {
        case TFormaNameSpaceDad::Prefixo3:
            // Head, namespace and quote make one attribute; cab3 has already opened the quote that
            // kDQ closes.
            NameSpaceDad = cab3 + NameSpace + kDQ;
            break;
        case TFormaNameSpaceDad::DSF:
            // The schema location is a pair parted by a blank: the namespace of the batch, then
            // the schema file in the DSF folder.
            NameSpaceDad = cab3 + NameSpace + kDQ + DeclaracaoNs(QStringLiteral("xmlns:tipos"), kNsDsfTipos) +
                           DeclaracaoNs(QStringLiteral("xmlns:xsi"), kNsXsi) +
                           QStringLiteral(" xsi:schemaLocation=\"") + kNsDsfLote.toString() +
                           QLatin1Char(' ') + kPastaEsquemasDsf.toString() + Schema + kDQ;
            break;
        case TFormaNameSpaceDad::GovBR:
            // Fixed declarations; the leading blank is added below, as for every form.
            NameSpaceDad = (DeclaracaoNs(QStringLiteral("xmlns:ns2"), kNsAssinatura) +
                            DeclaracaoNs(QStringLiteral("xmlns:ns3"), kNsAbrasf1))
                               .mid(1);
            break;
        case TFormaNameSpaceDad::EL:
            // The default namespace is written out here, so Prefixo3 has no part in this form.
            NameSpaceDad = QStringLiteral("xmlns=") + kDQ + NameSpace + Separador + Schema + kDQ +
                           DeclaracaoNs(QStringLiteral("xmlns:xsi"), kNsXsi) +
                           DeclaracaoNs(QStringLiteral("xmlns:xsd"), kNsXsd) + QLatin1Char(' ') +
                           QStringLiteral("xsi:schemaLocation=") + kDQ + NameSpace + Separador + Schema +
                           QLatin1Char(' ') + Schema + QLatin1Char(' ') + kDQ;
            break;
        case TFormaNameSpaceDad::NFSeBrasil:
            NameSpaceDad = (DeclaracaoNs(QStringLiteral("xmlns:xs"), kNsRpsNFSeBrasil) +
                            DeclaracaoNs(QStringLiteral("xmlns:xsi"), kNsXsi))
                               .mid(1);
            break;
        case TFormaNameSpaceDad::Sigep:
            // The schema file is fixed in this form; the value of Schema only decides whether the
            // form is built at all.
            NameSpaceDad = QStringLiteral("xsi:schemaLocation=\"") + kNsAbrasf2.toString() +
                           QStringLiteral(" nfse-v2.xsd\"") +
                           DeclaracaoNs(QStringLiteral("xmlns:xsi"), kNsXsi) + QLatin1Char(' ') + cab3 +
                           NameSpace + kDQ + DeclaracaoNs(QStringLiteral("xmlns:ds"), kNsAssinatura);
            break;
        case TFormaNameSpaceDad::Tiplanv2:
            NameSpaceDad = cab3 + NameSpace + kDQ + DeclaracaoNs(QStringLiteral("xmlns:xsd"), kNsXsd) +
                           DeclaracaoNs(QStringLiteral("xmlns:xsi"), kNsXsi);
            break;
        case TFormaNameSpaceDad::WebFisco:
            NameSpaceDad =
                cab3 + NameSpace + kDQ + DeclaracaoNs(QStringLiteral("xmlns:enc"), kNsCodificacaoSoap);
            break;
        case TFormaNameSpaceDad::Padrao:
            // The message is in the layout's own namespace, the one its
            // schema declares. The schema file's name is never glued onto a
            // namespace that does not end in "/": that gave a namespace no
            // schema declares ("http://www.abrasf.org.br/nfse.xsdnfse_v2_02.xsd"),
            // so every batch of such a provider was refused by its own schema.
            NameSpaceDad = cab3 + NameSpace + kDQ;
            if (Separador != QLatin1String("/") && municipio == kMunicipioSemNameSpaceURI)
                ssl.NameSpaceURI.clear();
            break;
        }
    }

    if (!DefTipos.isEmpty())
        NameSpaceDad += QLatin1Char(' ') + cab4 + NameSpace + Separador + DefTipos + kDQ;
    // With the blank in front the declarations can be put straight after an element name; with
    // nothing declared the text stays empty.
    if (!NameSpaceDad.isEmpty())
        NameSpaceDad = QLatin1Char(' ') + NameSpaceDad;

    // Depends on Provedor and can report missing credentials, so a configuration without them
    // already shows at this step, before an envelope is built.
    DadosSenha = GerarDadosSenha(geral.ConfigGeral().DadosSenha);
}

QString TNFSeWebService::GerarDadosSenha(const QString &AValor)
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const bool homologacao = Configuracoes().WebServices().Ambiente == taHomologacao;

    // The issuer's own credentials go before the general ones. Both are trimmed first, so a value
    // of blanks counts as missing.
    QString usuario = geral.Emitente.WebUser.trimmed();
    if (usuario.isEmpty())
        usuario = geral.UserWeb.trimmed();
    QString senha = geral.Emitente.WebSenha.trimmed();
    if (senha.isEmpty())
        senha = geral.SenhaWeb.trimmed();

    const QString falta =
        QStringLiteral("O provedor ") + geral.xProvedor() +
        QStringLiteral(" necessita que a propriedade: Configuracoes.Geral.Emitente.%1 seja informada.");
    if (usuario.isEmpty() && EmConjunto(Provedor, kExigeUsuario))
        GerarException(falta.arg(QStringLiteral("WebUser")));
    if (senha.isEmpty() && EmConjunto(Provedor, kExigeSenha))
        GerarException(falta.arg(QStringLiteral("WebSenha")));

    // This provider takes the Base64 of the SHA-1 of the password. The bytes hashed are those of
    // code page 1252, where an accented letter is one byte and not two as in UTF-8, so another
    // encoding would give another hash. The 28 characters of the result need no XML escaping.
    QString senhaModelo;
    if (Provedor == proSMARAPD)
        senhaModelo = QString::fromLatin1(
            QCryptographicHash::hash(rtl::toCp1252(senha), QCryptographicHash::Sha1).toBase64());
    else
        senhaModelo = dfeproc::EscaparTexto(senha);

    // For proDataSmart the placeholder carries the configured bank for the environment instead of
    // the municipality code.
    const QString municipio = Provedor == proDataSmart ? (homologacao ? geral.Banco_H() : geral.Banco_P())
                                                       : QString::number(geral.CodigoMunicipio());

    const QString chave = geral.Emitente.WebChaveAcesso;
    if (chave.isEmpty() && Provedor == proNFSeBrasil)
        GerarException(falta.arg(QStringLiteral("WebChaveAcesso")));

    // Everything put into the template is escaped, as a "&" or "<" in a user name or key would
    // otherwise break the XML around it.
    QList<QPair<QString, QString>> valores = {
        {QStringLiteral("%Usuario%"), dfeproc::EscaparTexto(usuario)},
        {QStringLiteral("%Senha%"), senhaModelo},
        {QStringLiteral("%Municipio%"), dfeproc::EscaparTexto(municipio)},
        {QStringLiteral("%WebChaveAcesso%"), dfeproc::EscaparTexto(chave)},
    };
    if (geral.Emitente.DadosSenhaParams.get()) {
        const TDadosSenhaParamsCollection &params = *geral.Emitente.DadosSenhaParams;
        for (int i = 0; i < params.Count(); ++i) {
            // Extra parameters cannot replace the fixed ones: a Param "Senha" gives "%Senha%",
            // which is already listed, and is skipped. Of two with the same name the first counts.
            // An empty Param gives "%%", whose size of 2 fails the test, so it is dropped.
            const QString nome = QLatin1Char('%') + params.Items(i)->Param + QLatin1Char('%');
            bool repetido = false;
            for (const auto &v : valores)
                repetido = repetido || v.first == nome;
            if (!repetido && nome.size() > 2)
                valores.append({nome, dfeproc::EscaparTexto(params.Items(i)->Conteudo)});
        }
    }
    return PreencherModelo(AValor, valores);
}

// ---------------------------------------------------------------------------
// What is posted

void TNFSeWebService::DefinirEnvelopeSoap()
{
    // Emptied on each call because MascararCopia takes a boundary as the sign that the body is a
    // form.
    m_fronteira.clear();
    if (Provedor == proIPM)
        DefinirFormulario();
    else
        DefinirEnvelopeModelo();

    // A plain text replacement, so longer operation names are covered as well:
    // "dsf:enviarSincrono" becomes "dsf:testeEnviarSincrono".
    if (Provedor == proIssDSF && Configuracoes().WebServices().Ambiente == taHomologacao)
        DadosEnvelopeSoap.replace(QStringLiteral("dsf:enviar"), QStringLiteral("dsf:testeEnviar"));

    // This municipality of proTinus takes the ABRASF 2 namespace in place
    // of the provider's, whichever environment the template named.
    if (Provedor == proTinus && Configuracoes().Geral().CodigoMunicipio() == kTinusMunicipioNs) {
        // The quotes belong to the search, so only a complete attribute value is exchanged and a
        // longer namespace that merely starts alike is left alone.
        const TConfigNameSpace &ns = Configuracoes().Geral().ConfigNameSpace();
        for (const QString &proprio : {ns.Producao, ns.Homologacao})
            if (!proprio.isEmpty())
                DadosEnvelopeSoap.replace(kDQ + proprio + kDQ, kDQ + kNsAbrasf2.toString() + kDQ);
    }

    // Comes last because the JSON document takes the place of the envelope and MIME type set
    // before.
    if (Provedor == proCenti)
        DefinirJson();
}

void TNFSeWebService::DefinirFormulario()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    // A new boundary for each call: a random number as eight hexadecimal digits, padded with zeros
    // and in capitals, then the suffix. 255 gives "000000FF_Synapse_boundary".
    m_fronteira = QStringLiteral("%1")
                      .arg(QRandomGenerator::global()->bounded(2147483647), 8, 16, QLatin1Char('0'))
                      .toUpper() +
                  kSufixoFronteira;

    // The same precedence as in GerarDadosSenha, but the values go into the form unescaped, since
    // a form part is not XML.
    QString login = geral.Emitente.WebUser.trimmed();
    if (login.isEmpty())
        login = geral.UserWeb.trimmed();
    QString senha = geral.Emitente.WebSenha.trimmed();
    if (senha.isEmpty())
        senha = geral.SenhaWeb.trimmed();
    if (login.isEmpty())
        GerarException(QStringLiteral("O provedor IPM necessita que a propriedade: "
                                      "Configuracoes.Geral.Emitente.WebUser seja informada."));
    if (senha.isEmpty())
        GerarException(QStringLiteral("O provedor IPM necessita que a propriedade: "
                                      "Configuracoes.Geral.Emitente.WebSenha seja informada."));

    const QString delimitador = QStringLiteral("--") + m_fronteira + kCRLF;
    const QString disposicao = QStringLiteral("Content-Disposition: form-data; name=");
    QString texto = DadosEnvelope;
    // A delimiter starts a line: the template before the first part is the
    // form's preamble and ends with a line break of its own.
    if (!texto.isEmpty())
        texto += kCRLF;
    // The empty line after the headers separates them from the value. MascararCopia finds the
    // password by exactly this layout, so a change to the part named senha has to be made in both
    // places.
    texto += delimitador + disposicao + EntreAspas(QStringLiteral("login")) + kCRLF + kCRLF + login + kCRLF;
    texto += delimitador + disposicao + EntreAspas(QStringLiteral("senha")) + kCRLF + kCRLF + senha + kCRLF;
    texto += delimitador + disposicao + EntreAspas(QStringLiteral("f1")) + QStringLiteral("; filename=") +
             EntreAspas(GerarPrefixoArquivo() + QLatin1Char('-') + ArqEnv + QStringLiteral(".xml")) + kCRLF +
             QStringLiteral("Content-Type: text/xml") + kCRLF + kCRLF + DadosMsg + kCRLF;
    // The two dashes after the boundary mark the end of the form.
    texto += QStringLiteral("--") + m_fronteira + QStringLiteral("--") + kCRLF;

    // Replaces the type chosen in InicializarServico. The boundary declared here must be the one
    // used in the body, or the receiver cannot find the parts.
    MimeType = QStringLiteral("multipart/form-data; boundary=") + EntreAspas(m_fronteira);
    DadosEnvelopeSoap = texto;
}

void TNFSeWebService::DefinirEnvelopeModelo()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const bool homologacao = Configuracoes().WebServices().Ambiente == taHomologacao;
    const QString ns = homologacao ? geral.ConfigNameSpace().Homologacao : geral.ConfigNameSpace().Producao;

    // CabMsg itself is changed, not a copy, so GerarCabecalhoSoap returns the filled header too.
    // It happens before the escaping below, so in a header sent as text the credentials are
    // escaped along with the rest.
    if (EmConjunto(Provedor, kSenhaNoCabecalho))
        CabMsg = PreencherModelo(CabMsg, {{QStringLiteral("%SenhaMsg%"), DadosSenha}});

    // A header or data message sent as text is escaped whole, ampersands
    // first, so the provider reads back exactly the XML that was built.
    QString cabecalho = CabMsg;
    if (CabecalhoStr)
        cabecalho = dfeproc::EscaparTexto(cabecalho);
    // Filled after the escaping, which leaves the percent signs alone; these four values therefore
    // go in as they are configured.
    cabecalho =
        PreencherModelo(cabecalho, {{QStringLiteral("%NameSpace%"), ns},
                                    {QStringLiteral("%NameSpaceXML%"), NameSpace},
                                    {QStringLiteral("%VersaoAtrib%"), geral.ConfigXML().VersaoAtrib},
                                    {QStringLiteral("%VersaoDados%"), geral.ConfigXML().VersaoDados}});

    QString dados = DadosMsg;
    // The cancellation of proGINFES is sent as text whatever DadosStr says.
    if (DadosStr || (Provedor == proGINFES && Metodo == mnCancelaNfse))
        dados = dfeproc::EscaparTexto(dados);
    if (Provedor == proPronim)
        dados.remove(QStringLiteral(" xmlns=\"") + kNsAbrasf1.toString() + kDQ);
    else if (Provedor == proPronimv2)
        dados.remove(QStringLiteral(" xmlns=\"") + kNsAbrasf2.toString() + kDQ);

    // One pass over the template: header and data are inserted as finished text and not searched
    // again, so a "%SenhaMsg%" in an invoice description stays as written. For the same reason the
    // header had to be completed above.
    DadosEnvelopeSoap = PreencherModelo(DadosEnvelope, {{QStringLiteral("%SenhaMsg%"), DadosSenha},
                                                        {QStringLiteral("%NameSpace%"), ns},
                                                        {QStringLiteral("%CabMsg%"), cabecalho},
                                                        {QStringLiteral("%DadosMsg%"), dados},
                                                        {QStringLiteral("%inscricaoMunicipal%"),
                                                         dfeproc::EscaparTexto(geral.Emitente.InscMun)}});
}

void TNFSeWebService::DefinirJson()
{
    TGeralConfNFSe &geral = Configuracoes().Geral();
    MimeType = QStringLiteral("application/json");
    QString dados = DadosMsg;
    // XML accepts either kind of quote around attributes, so a b="1" becomes b='1' and the message
    // needs no escaped quotes within the JSON string. Quotes in element text change as well.
    dados.replace(kDQ, QStringLiteral("'"));
    dados.remove(QLatin1Char('\r'));
    dados.remove(QLatin1Char('\n'));
    // Credentials come from the general settings only, not from the issuer. MascararCopia looks
    // for "senha" with this exact spacing, so the two have to stay in step.
    DadosEnvelopeSoap = QStringLiteral("{\"xml\": \"") + EscaparJson(dados) +
                        QStringLiteral("\", \"usuario\": \"") + EscaparJson(geral.UserWeb) +
                        QStringLiteral("\", \"senha\": \"") + EscaparJson(geral.SenhaWeb) +
                        QStringLiteral("\"}");
}

// ---------------------------------------------------------------------------
// Saved copies

QString TNFSeWebService::MascararCopia(const QString &texto) const
{
    static const QString mascara = QStringLiteral("****");
    // Works on a copy for the saved files; what is posted does not change.
    QString r = dfeutil::MascararElementos(texto, radunfse::ElementosCredenciais());

    // The credentials block as it went into the envelope, raw or escaped.
    if (!DadosSenha.isEmpty()) {
        TGeralConfNFSe &geral = Configuracoes().Geral();
        QStringList segredos = {geral.Emitente.WebSenha.trimmed(), geral.SenhaWeb.trimmed(),
                                geral.Emitente.WebFraseSecr.trimmed(),
                                geral.Emitente.WebChaveAcesso.trimmed()};
        // The secrets are masked inside the credentials block, which is then exchanged as a whole.
        // Replacing them across the full text would also blot out unrelated content: a password
        // "1" would hide every 1 in the invoice.
        QString mascarado = DadosSenha;
        // An empty secret has to be skipped, because replacing an empty string would put the mask
        // between all characters.
        for (const QString &s : segredos)
            if (!s.isEmpty()) {
                // The escaped spelling goes first: with a password "&", replacing the raw one
                // first would turn "&amp;" into "****amp;" and the escaped form would no longer be
                // found.
                mascarado.replace(dfeproc::EscaparTexto(s), mascara);
                mascarado.replace(s, mascara);
            }
        r.replace(DadosSenha, mascarado);
        r.replace(dfeproc::EscaparTexto(DadosSenha), dfeproc::EscaparTexto(mascarado));
    }

    // The form's password part.
    if (!m_fronteira.isEmpty()) {
        // Keeps the part's header and the delimiter that follows, and replaces what lies between
        // them up to the line break.
        const QRegularExpression parte(QStringLiteral("(name=\"senha\"\\r\\n\\r\\n)[^\\r]*(\\r\\n--") +
                                       QRegularExpression::escape(m_fronteira) + QLatin1Char(')'));
        r.replace(parte, QStringLiteral("\\1") + mascara + QStringLiteral("\\2"));
    }

    // The JSON document's password.
    if (Provedor == proCenti) {
        // An escaped quote belongs to the value, so for a password a"b, written a\"b, the match
        // runs to the real closing quote and no tail of it is left readable.
        static const QRegularExpression senha(QStringLiteral("(\"senha\": \")(?:[^\"\\\\]|\\\\.)*(\")"));
        r.replace(senha, QStringLiteral("\\1") + mascara + QStringLiteral("\\2"));
    }
    return r;
}

void TNFSeWebService::SalvarEnvio()
{
    // An operation without a file name saves nothing. Otherwise two independent switches apply:
    // the general one stores the data message alone, the web-service one the whole envelope.
    if (ArqEnv.isEmpty())
        return;
    const QString prefixo = GerarPrefixoArquivo();
    if (Configuracoes().Geral().Salvar)
        Owner().Gravar(prefixo + QLatin1Char('-') + ArqEnv + QStringLiteral(".xml"), MascararCopia(DadosMsg));
    if (Configuracoes().WebServices().Salvar)
        Owner().Gravar(prefixo + QLatin1Char('-') + ArqEnv + QStringLiteral("-soap.xml"),
                       MascararCopia(DadosEnvelopeSoap));
}

void TNFSeWebService::SalvarResposta()
{
    if (ArqResp.isEmpty())
        return;
    // The same pair of switches as for sending: the general one stores the extracted RetWS, the
    // web-service one the answer as it was received.
    const QString prefixo = GerarPrefixoArquivo();
    if (Configuracoes().Geral().Salvar)
        Owner().Gravar(prefixo + QLatin1Char('-') + ArqResp + QStringLiteral(".xml"), MascararCopia(RetWS));
    if (Configuracoes().WebServices().Salvar)
        Owner().Gravar(prefixo + QLatin1Char('-') + ArqResp + QStringLiteral("-soap.xml"),
                       MascararCopia(RetornoWS));
}

// ---------------------------------------------------------------------------
// The answer

QString TNFSeWebService::RemoverCaracteresRetorno(const QString &aRetorno)
{
    const TConfigRemover &remover = Configuracoes().Geral().ConfigRemover();
    QString r = aRetorno;
    if (remover.Tabulacao)
        r.remove(QLatin1Char('\t'));
    if (remover.QuebradeLinhaRetorno) {
        r.remove(QLatin1Char('\n'));
        r.remove(QLatin1Char('\r'));
        // The carriage return also arrives as a character reference, in either letter case, and
        // both spellings are dropped along with the raw breaks.
        r.remove(QStringLiteral("&#xD;"));
        r.remove(QStringLiteral("&#xd;"));
    }
    if (remover.TagQuebradeLinhaUnica) {
        // Has to run before the ampersands are removed below: once "&amp;" is gone, "<br&amp;>"
        // would no longer be found.
        r.remove(QStringLiteral("<br&amp;>"));
        r.remove(QStringLiteral("lt;brgt;"));
        r.remove(QStringLiteral("</>"));
    }
    if (remover.EComercial) {
        // The reference is removed and not turned into "&": "A &amp; B" becomes "A  B".
        r.remove(QStringLiteral("&amp;"));
        // Raw ampersands make such a provider's answer unreadable; those that
        // begin a reference stay, so an escaped "<" is never turned into one.
        if (Provedor == proIPM) {
            static const QRegularExpression solto(
                QStringLiteral("&(?!(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#x[0-9A-Fa-f]+);)"));
            r.remove(solto);
        }
    }
    return r;
}

QString TNFSeWebService::ExtrairRetorno(const QString &GrupoMsg, const QString &GrupoOperacao)
{
    // The clean-up comes before any search, because the spaces and line breaks of the raw answer
    // would otherwise end up in the extracted content.
    QString texto = RemoverCaracteresRetorno(RetornoWS);
    texto = SemDeclaracaoWS(texto);
    texto = RemoverEspacosEntreTags(texto);
    if (Configuracoes().Geral().RetirarAcentos)
        texto = dfeutil::RemoverAcentos(texto);

    // The group first, then the answer's body opened layer by layer until the
    // group shows; what was opened last stands for the whole answer.
    QString resultado = texto;
    // When the Body's return element holds the group as escaped text, round one does not find it,
    // opens return and makes that the new atual; round two finds the group. The bound of four
    // rounds ends the search in an answer that keeps unwrapping without showing it.
    QString atual = texto;
    for (int camada = 0; camada < 4; ++camada) {
        bool achou = false;
        if (!GrupoMsg.isEmpty()) {
            const QString c = ConteudoElemento(atual, GrupoMsg, achou);
            if (achou) {
                resultado = AbrirCamadas(c);
                break;
            }
        }
        // Names whose content is empty or blank are passed over and the next is tried; the clear
        // keeps such a blank from counting as a body afterwards.
        QString corpo;
        for (const QString &nome : ElementosCorpoResposta()) {
            bool f = false;
            corpo = ConteudoElemento(atual, nome, f);
            if (f && !corpo.trimmed().isEmpty())
                break;
            corpo.clear();
        }
        // No known body element is left, so the layer reached so far is the answer: the whole text
        // in the first round, the last opened payload later.
        if (corpo.isEmpty()) {
            resultado = atual;
            break;
        }
        const QString aberto = AbrirCamadas(corpo);
        // Without a group to look for, the first opened body is the result.
        if (GrupoMsg.isEmpty()) {
            resultado = aberto;
            break;
        }
        if (aberto == corpo) {
            // Plain markup without the group: the whole answer, as it is.
            resultado = atual;
            break;
        }
        // A layer was opened, so the group is looked for once more inside it. Should the rounds
        // run out, this layer is the result.
        atual = aberto;
        resultado = atual;
    }

    resultado = SemDeclaracaoWS(resultado);
    // Narrows the result to the operation's own element when it is there; otherwise the result
    // stays as found above.
    if (!GrupoOperacao.isEmpty()) {
        bool achou = false;
        const QString c = ConteudoElemento(resultado, GrupoOperacao, achou);
        if (achou)
            resultado = SemDeclaracaoWS(AbrirCamadas(c));
    }
    return resultado;
}
