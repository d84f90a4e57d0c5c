/*
 * Carries one SOAP request from message to treated answer. Executar drives a chain of virtual
 * steps that hand data on through the object's fields: DadosMsg is wrapped into DadosEnvelopeSoap,
 * the send fills RetornoWS, and a subclass takes RetWS and Msg out of it. The base steps for URL,
 * service, message and answer report themselves as not implemented, so a concrete service has to
 * override them. The owner supplies settings, clock, log and transport through a plain pointer, so
 * it must outlive the service object.
 */
#include "radudfewebservice.h"

#include "dfedatahora.h"
#include "dfeutil.h"
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "vx_string.h"

#include <QRegularExpression>

namespace {

// Returned by reference so that the setter can assign the hook and FazerLog can read it. Being a
// local static, it is built on first use, whatever the order of static initialization.
std::function<void(const QString &)> &exibirMensagemWS()
{
    static std::function<void(const QString &)> exibir;
    return exibir;
}

QString mensagemDoErroWS(const std::exception &e)
{
    // The library's own exceptions hold their text as a QString; taking it from there avoids a
    // round trip through the local 8-bit encoding, which can lose accents.
    if (const auto *r = dynamic_cast<const rtl::Exception *>(&e))
        return r->message();
    return QString::fromLocal8Bit(e.what());
}

const QString kDeclaracaoUTF8WS = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The envelope as UTF-8 XML: the UTF-8 declaration in front, in place of any
// declaration it had.
QString comDeclaracaoUTF8WS(const QString &xml)
{
    QString corpo = xml;
    if (corpo.startsWith(QLatin1String("<?xml"))) {
        const qsizetype fim = corpo.indexOf(QLatin1String("?>"));
        // The 2 covers the closing mark itself. A declaration that is never closed is left in the
        // text.
        if (fim >= 0)
            corpo.remove(0, fim + 2);
    }
    return kDeclaracaoUTF8WS + corpo;
}

} // namespace

namespace radudfewebservice {
void setExibirMensagem(std::function<void(const QString &Msg)> exibir)
{
    // One hook serves all service objects; an empty function turns the display off again, since
    // FazerLog tests the hook before calling it.
    exibirMensagemWS() = std::move(exibir);
}
} // namespace radudfewebservice

QString SeparaDados(const QString &AString, const QString &Chave, bool MantemChave)
{
    if (Chave.isEmpty())
        return {};
    // Group 1 keeps the namespace prefix with its colon, or is empty. The lookahead demands a
    // blank, slash or closing bracket after the name, so searching for cStat does not stop at
    // cStatus. Chave is escaped because it is text, not a pattern.
    const QRegularExpression inicio(QStringLiteral("<((?:[A-Za-z_][\\w.-]*:)?)%1(?=[\\s/>])[^>]*>")
                                        .arg(QRegularExpression::escape(Chave)));
    qsizetype de = 0;
    while (true) {
        const QRegularExpressionMatch m = inicio.match(AString, de);
        if (!m.hasMatch())
            return {};
        const QString tagInicio = m.captured(0);
        if (tagInicio.endsWith(QLatin1String("/>"))) {
            // An empty element has no content; its start tag is all there is.
            return MantemChave ? tagInicio : QString();
        }
        // The end tag must repeat the prefix found in the start tag: for a start tag a:ret the
        // search is for the end tag of a:ret, not of b:ret or a bare ret.
        const QString tagFim = QStringLiteral("</") + m.captured(1) + Chave + QLatin1Char('>');
        const qsizetype fim = AString.indexOf(tagFim, m.capturedEnd(0));
        if (fim < 0) {
            // A start tag without its end tag is skipped and the search resumes behind it. The
            // position grows on each round, so the loop ends.
            de = m.capturedEnd(0);
            continue;
        }
        if (MantemChave)
            return AString.mid(m.capturedStart(0), fim + tagFim.size() - m.capturedStart(0)).trimmed();
        return AString.mid(m.capturedEnd(0), fim - m.capturedEnd(0)).trimmed();
    }
}

// AOwner is dereferenced here for its settings, so it must not be null.
TDFeWebService::TDFeWebService(TRADuDFe *AOwner) : m_owner(AOwner), m_configuracoes(&AOwner->Configuracoes())
{
    EnvelopeAtributos = QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                       "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"");
    // Qualified because virtual dispatch does not reach a subclass during construction; an
    // overriding Clear first runs from InicializarServico.
    TDFeWebService::Clear();
}

TDFeWebService::~TDFeWebService() = default;

void TDFeWebService::Clear()
{
    // Executar gets here through InicializarServico, so a value put into these fields before the
    // run is lost. Inputs of a service belong in fields of its own.
    DadosMsg.clear();
    RetornoWS.clear();
    RetWS.clear();
    Msg.clear();
    if (UsaIntegrador())
        m_owner->Integrador()->Limpar();
}

bool TDFeWebService::UsaIntegrador() const
{
    return m_owner && m_owner->Integrador();
}

void TDFeWebService::AjustarOpcoes(TGeradorOpcoes &Opcoes)
{
    const TGeralConf &geral = Configuracoes().Geral();
    Opcoes.FormatoAlerta = geral.FormatoAlerta();
    Opcoes.RetirarAcentos = geral.RetirarAcentos;
    Opcoes.RetirarEspacos = geral.RetirarEspacos;
    Opcoes.IdentarXML = geral.IdentarXML;
    Opcoes.QuebraLinha = Configuracoes().WebServices().QuebradeLinha;
    // This setting goes to dfedatahora and not into Opcoes, so it reaches beyond the writer being
    // prepared.
    dfedatahora::TimeZoneConf().Assign(Configuracoes().WebServices().TimeZoneConf);
}

// ---------------------------------------------------------------------------
// The run

bool TDFeWebService::Executar()
{
    FazerLog(QStringLiteral("Inicio ") + ClassName(), false);
    // Stands before the try: when a missing URL, service or action raises here, FinalizarServico
    // is not called.
    InicializarServico();

    bool resultado = false;
    try {
        DefinirDadosMsg();
        if (UsaIntegrador())
            DefinirDadosIntegrador();
        DefinirEnvelopeSoap();
        SalvarEnvio();

        // Only failures from here on get the service's text from GerarMsgErro; an error while
        // building or saving the request leaves as it was raised, after FinalizarServico.
        try {
            EnviarDados();
            // The answer is logged and saved even when treating it fails.
            try {
                resultado = TratarResposta();
            } catch (...) {
                FazerLog(GerarMsgLog(), true);
                SalvarResposta();
                throw;
            }
            FazerLog(GerarMsgLog(), true);
            SalvarResposta();
        } catch (const std::exception &E) {
            // resultado may already be true when the logging or saving after TratarResposta
            // throws. It is reset first because GerarException can return when a handler treated
            // the error, and the caller must then see false.
            resultado = false;
            GerarException(GerarMsgErro(E), &E);
        }
    } catch (...) {
        FinalizarServico();
        throw;
    }
    FinalizarServico();
    return resultado;
}

// ---------------------------------------------------------------------------
// Steps

void TDFeWebService::FazerLog(const QString &Msg, bool Exibir)
{
    if (Msg.isEmpty())
        return;
    bool tratado = false;
    m_owner->FazerLog(Msg, tratado);
    // The owner's handler comes first and can keep the message from the display by setting
    // tratado.
    if (!tratado && Exibir && Configuracoes().WebServices().Visualizar && exibirMensagemWS())
        exibirMensagemWS()(Msg);
}

void TDFeWebService::GerarException(const QString &Msg, const std::exception *E)
{
    m_owner->GerarException(Msg, E);
}

void TDFeWebService::NaoImplementado(const QString &passo)
{
    GerarException(passo + QStringLiteral(" não implementado para: ") + ClassName());
}

void TDFeWebService::InicializarServico()
{
    // Clearing comes first so that nothing of the previous run survives into this one; the steps
    // after it may then fill the fields.
    Clear();
    DefinirURL();
    if (URL.isEmpty())
        GerarException(QStringLiteral("URL não definida para: ") + ClassName());
    DefinirServicoEAction();
    if (Servico.isEmpty())
        GerarException(QStringLiteral("Servico não definido para: ") + ClassName());
    if (SoapAction.isEmpty())
        GerarException(QStringLiteral("SoapAction não definido para: ") + ClassName());
    // Replaced only after the empty check: "*" lets a service say that it has no action on
    // purpose, while a forgotten action still fails above.
    if (SoapAction == QLatin1String("*"))
        SoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction()
{
    // Emptied so that values of an earlier run cannot pass the checks in InicializarServico.
    Servico.clear();
    SoapAction.clear();
    NaoImplementado(QStringLiteral("DefinirServicoEAction"));
}

void TDFeWebService::DefinirURL()
{
    NaoImplementado(QStringLiteral("DefinirURL"));
}

void TDFeWebService::DefinirDadosMsg()
{
    DadosMsg.clear();
    NaoImplementado(QStringLiteral("DefinirDadosMsg"));
}

void TDFeWebService::DefinirDadosIntegrador()
{
    if (!UsaIntegrador())
        return;
    TRADuIntegrador &integrador = *m_owner->Integrador();
    // Resets the whole command, method and component names included, so an override that sets
    // those must do it after calling this step. The envelope itself is added later, in Transmitir.
    integrador.Limpar();
    integrador.setParametro(QStringLiteral("versaoDados"), VersaoServico);
    integrador.setParametro(QStringLiteral("cUF"), QString::number(Configuracoes().WebServices().UFCodigo()));
}

// Joins the parts as plain text, without escaping or reformatting. DadosMsg must therefore be
// well-formed XML without a declaration, and a signed message keeps the exact content its
// signature was computed over.
void TDFeWebService::DefinirEnvelopeSoap()
{
    const QString &P = PrefixoSOAP;
    QString texto =
        QLatin1Char('<') + P + QStringLiteral(":Envelope ") + EnvelopeAtributos + QLatin1Char('>');
    // Without a header element GerarCabecalhoSoap is not called, so such a service need not
    // override GerarVersaoDadosSoap.
    if (!HeaderElement.isEmpty()) {
        texto += QLatin1Char('<') + P + QStringLiteral(":Header>");
        texto +=
            QLatin1Char('<') + HeaderElement + QStringLiteral(" xmlns=\"") + Servico + QStringLiteral("\">");
        texto += GerarCabecalhoSoap();
        texto += QStringLiteral("</") + HeaderElement + QLatin1Char('>');
        texto += QStringLiteral("</") + P + QStringLiteral(":Header>");
    }
    texto += QLatin1Char('<') + P + QStringLiteral(":Body>");
    texto += QLatin1Char('<') + BodyElement + QStringLiteral(" xmlns=\"") + Servico + QStringLiteral("\">");
    texto += DadosMsg;
    texto += QStringLiteral("</") + BodyElement + QLatin1Char('>');
    texto += QStringLiteral("</") + P + QStringLiteral(":Body>");
    texto += QStringLiteral("</") + P + QStringLiteral(":Envelope>");
    DadosEnvelopeSoap = texto;
}

void TDFeWebService::SalvarEnvio()
{
    if (ArqEnv.isEmpty())
        return;
    // Taken once, so the message file and the envelope file of one request share their time stamp.
    // The two settings below are independent: the first saves the bare message, the second the
    // whole envelope.
    const QString prefixo = GerarPrefixoArquivo();
    if (Configuracoes().Geral().Salvar)
        m_owner->Gravar(prefixo + QLatin1Char('-') + ArqEnv + QStringLiteral(".xml"), DadosMsg, QString(),
                        XmlEstaAssinado(DadosMsg));
    if (Configuracoes().WebServices().Salvar)
        m_owner->Gravar(prefixo + QLatin1Char('-') + ArqEnv + QStringLiteral("-soap.xml"), DadosEnvelopeSoap,
                        QString(), XmlEstaAssinado(DadosEnvelopeSoap));
}

// Tries the routes in fixed priority: the OnTransmit handler, then the integrator, then the SSL
// facade. The first one available does the whole send, with no fallback to the next.
QString TDFeWebService::Transmitir(const QString &envelope, int32_t &httpCode, int32_t &internalCode)
{
    QString resposta;
    if (m_owner->OnTransmit) {
        m_owner->OnTransmit(envelope, URL, SoapAction, MimeType, resposta, httpCode, internalCode);
        // Stored before the code is tested, so the handler's answer is still in RetornoWS when the
        // exception leaves. Success is judged by internalCode alone; httpCode is only passed on.
        RetornoWS = resposta;
        if (internalCode != 0)
            throw VOVUrURaZazerurar(QStringLiteral("Erro ao Transmitir"));
        return resposta;
    }

    if (UsaIntegrador()) {
        TRADuIntegrador &integrador = *m_owner->Integrador();
        // setParametro replaces an existing line, so another attempt does not add a second
        // "dados". Both codes keep their 0 on this route.
        integrador.setParametro(QStringLiteral("dados"), dfeutil::CodificarBase64(envelope.toUtf8()));
        integrador.Enviar(true);
        const QStringList &campos = integrador.Resposta();
        // The answer is the seventh field, index 6. A shorter list is an error: with 3 to 6 fields
        // the third one is the message raised, with fewer the fixed text is.
        if (campos.size() < 7)
            throw EIntegradorException(
                campos.size() >= 3 ? campos.at(2) : QStringLiteral("Resposta do Integrador inválida"));
        bool base64 = false;
        const QByteArray decodificada = dfeutil::DecodificarBase64(campos.at(6), &base64);
        // A field that is not Base64 is taken as the answer text as it stands.
        return base64 ? QString::fromUtf8(decodificada) : campos.at(6);
    }

    TDFeSSL &ssl = m_owner->SSL();
    QString dados = envelope;
    try {
        resposta = ssl.Enviar(dados, URL, SoapAction, MimeType, Autorizacao, ErroHttpGeraExcecao);
    } catch (...) {
        // Copied before rethrowing, because EnviarDados hands these codes to OnTransmitError.
        httpCode = ssl.GetHTTPResultCode();
        internalCode = ssl.GetInternalErrorCode();
        throw;
    }
    httpCode = ssl.GetHTTPResultCode();
    internalCode = ssl.GetInternalErrorCode();
    return resposta;
}

void TDFeWebService::EnviarDados()
{
    RetWS.clear();
    RetornoWS.clear();

    const TCertificadosConf &cert = Configuracoes().Certificados();
    // Any one of the three sources counts as a configured certificate; with none there is no
    // expiry to check.
    const bool temCertificado =
        !cert.NumeroSerie().isEmpty() || !cert.DadosPFX().isEmpty() || !cert.ArquivoPFX().isEmpty();
    if (temCertificado && cert.VerificarValidade) {
        const QDateTime vencimento = m_owner->SSL().GetCertDataVenc();
        // Measured by the component's clock. This stands before the retry loop, so OnTransmitError
        // is not asked about an expired certificate.
        if (m_owner->Relogio.Agora() > vencimento)
            throw VOVUrURaZazerurar(QStringLiteral("Data de Validade do Certificado já expirou: ") +
                                    vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    }

    QString envelope = DadosEnvelopeSoap;
    // An empty MimeType counts as XML. A signed envelope goes out exactly as it was built.
    if ((MimeType.isEmpty() || MimeType.contains(QLatin1String("xml"), Qt::CaseInsensitive)) &&
        !envelope.isEmpty() && !XmlEstaAssinado(envelope))
        envelope = comDeclaracaoUTF8WS(envelope);

    // The error handler decides how often the call is tried again.
    while (true) {
        // Each attempt starts clean, so a failed one leaves no answer or code behind for the next.
        RetWS.clear();
        RetornoWS.clear();
        int32_t httpCode = 0;
        int32_t internalCode = 0;
        try {
            RetornoWS = Transmitir(envelope, httpCode, internalCode);
        } catch (const std::exception &) {
            if (!m_owner->OnTransmitError)
                throw;
            bool retentar = false;
            bool tratado = false;
            m_owner->OnTransmitError(httpCode, internalCode, URL, envelope, SoapAction, retentar, tratado);
            // A retry wins over tratado when the handler sets both. With neither set, the original
            // exception goes on to Executar.
            if (retentar)
                continue;
            // Returns as if the send had worked, so TratarResposta still runs and must cope with
            // an empty RetornoWS.
            if (tratado)
                return;
            throw;
        }
        // Refused before any reader of the service sees it: a text reader
        // would take the declarations' texts for the answer's elements.
        dfeutil::RecusarRespostaComDTD(RetornoWS);
        // Comments and processing instructions are no part of the answer;
        // the text readers would find the tags written inside them.
        RetornoWS = dfeutil::SemComentarios(RetornoWS);
        // The answer checks stand outside the try, so a refused answer is raised without asking
        // for another attempt.
        return;
    }
}

// An override reads RetornoWS and sets RetWS and Msg; SalvarResposta writes RetWS right
// afterwards.
bool TDFeWebService::TratarResposta()
{
    NaoImplementado(QStringLiteral("TratarResposta"));
    return false;
}

void TDFeWebService::SalvarResposta()
{
    if (ArqResp.isEmpty())
        return;
    // A new time stamp, which can be later than the one on the request files.
    const QString prefixo = GerarPrefixoArquivo();
    if (Configuracoes().Geral().Salvar)
        m_owner->Gravar(prefixo + QLatin1Char('-') + ArqResp + QStringLiteral(".xml"), RetWS, QString(),
                        true);
    if (Configuracoes().WebServices().Salvar)
        m_owner->Gravar(prefixo + QLatin1Char('-') + ArqResp + QStringLiteral("-soap.xml"), RetornoWS,
                        QString(), true);
}

// Meant for TratarResposta, once RetWS has been extracted. An excerpt of what did arrive goes into
// the message, which helps when the answer is, for example, an HTML error page.
void TDFeWebService::VerificarSemResposta()
{
    if (!RetWS.isEmpty())
        return;
    QString texto = QStringLiteral("Erro ao obter resposta do webservice.");
    if (!RetornoWS.isEmpty())
        texto += QStringLiteral("\r\n") + TrechoParaMensagem(RetornoWS);
    throw VOVUrURaZazerurar(texto);
}

QString TDFeWebService::GetUrlWsd()
{
    return m_owner->GetNameSpaceURI() + QStringLiteral("/wsdl/");
}

void TDFeWebService::AssinarXML(const QString &AXML, const QString &docElement, const QString &infElement,
                                const QString &MsgErro, const QString &SignatureNode,
                                const QString &SelectionNamespaces, const QString &IdSignature)
{
    try {
        // DadosMsg changes only when signing succeeds; on failure it keeps its earlier content.
        DadosMsg = m_owner->SSL().Assinar(AXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                                          IdSignature, QString(), QString());
    } catch (const std::exception &e) {
        QString texto = MsgErro;
        if (!texto.isEmpty())
            texto += QStringLiteral("\r\n");
        GerarException(texto + mensagemDoErroWS(e));
    }
}

QString TDFeWebService::GerarMsgErro(const std::exception &E)
{
    // The empty default adds no text of the service's own; the cause still reaches GerarException
    // as its second argument.
    Q_UNUSED(E);
    return {};
}

QString TDFeWebService::GerarCabecalhoSoap()
{
    return GerarUFSoap() + GerarVersaoDadosSoap();
}

QString TDFeWebService::GerarVersaoDadosSoap()
{
    NaoImplementado(QStringLiteral("GerarVersaoDadosSoap"));
    return {};
}

QString TDFeWebService::GerarUFSoap()
{
    return QStringLiteral("<cUF>") + QString::number(Configuracoes().WebServices().UFCodigo()) +
           QStringLiteral("</cUF>");
}

QString TDFeWebService::GerarPrefixoArquivo()
{
    // Case matters in this format: MM is the month, mm the minutes, HH the 24-hour clock. The 14
    // digits make names sort by time.
    return m_owner->Relogio.Agora().toString(QStringLiteral("yyyyMMddHHmmss"));
}
