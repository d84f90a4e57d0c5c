#include "radudfehttpopenssl.h"

#include "platform/net/http.h"
#include "radudfeexception.h"

#include <QUrl>
#include <curl/curl.h>

namespace {

// The texts the user knows from the other transports, for the libcurl
// errors that mean the same.
constexpr struct
{
    int codigo;
    const char *texto;
} kTextosErro[] = {
    {CURLE_OPERATION_TIMEDOUT, "TimeOut de Requisição"},
    {CURLE_COULDNT_RESOLVE_HOST, "O nome do servidor não pode ser resolvido"},
    {CURLE_COULDNT_CONNECT, "Conexão com o Servidor falhou"},
    {CURLE_RECV_ERROR,
     "A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL incompatível foi encontrado"},
    {CURLE_GOT_NOTHING,
     "A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL incompatível foi encontrado"},
    {CURLE_PARTIAL_FILE, "A conexão com o servidor foi redefinida"},
    {CURLE_SEND_ERROR, "A conexão com o servidor foi redefinida"},
    {CURLE_PEER_FAILED_VERIFICATION, "Certificado raiz não é confiável pelo provedor de confiança"},
    {CURLE_SSL_INVALIDCERTSTATUS,
     "Revogação do Certificado não pode ser verificada porque o servidor de revogação está offline"},
    {CURLE_SSL_CONNECT_ERROR, "Erro relacionado ao Canal Seguro"},
    {CURLE_SSL_ISSUER_ERROR,
     "Um ou mais erros foram encontrados no certificado Secure Sockets Layer (SSL) enviado pelo servidor"},
    {CURLE_SSL_CERTPROBLEM, "Falha ao obter a Chave Privada do Certificado para comunicação segura"},
};

const char *nomeSSLType(TSSLType t)
{
    switch (t) {
    case LT_all:
        return "LT_all";
    case LT_SSLv2:
        return "LT_SSLv2";
    case LT_SSLv3:
        return "LT_SSLv3";
    case LT_TLSv1:
        return "LT_TLSv1";
    case LT_TLSv1_1:
        return "LT_TLSv1_1";
    case LT_TLSv1_2:
        return "LT_TLSv1_2";
    case LT_TLSv1_3:
        return "LT_TLSv1_3";
    case LT_SSHv2:
        return "LT_SSHv2";
    }
    return "";
}

} // namespace

QString DescricaoErroHttp(int codigo, const QString &textoBiblioteca)
{
    QString texto;
    for (const auto &t : kTextosErro)
        if (t.codigo == codigo)
            texto = QString::fromUtf8(t.texto);
    if (!textoBiblioteca.isEmpty())
        texto = texto.isEmpty() ? textoBiblioteca : texto + QStringLiteral(" - ") + textoBiblioteca;
    if (codigo != 0)
        texto = QString::number(codigo) + QStringLiteral(" - ") + texto;
    return texto.isEmpty() ? texto : QStringLiteral("Erro: ") + texto;
}

bool ErroHttpDeTransporte(int codigo)
{
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return true;
    default:
        return false;
    }
}

TDFeHttpOpenSSL::TDFeHttpOpenSSL(TDFeSSL *dfeSSL) : TDFeSSLHttpClass(dfeSSL) {}

void TDFeHttpOpenSSL::GerarErroHttp(const QString &msg)
{
    UltimoErro = msg;
    throw VOVUrURaZazerurar(msg);
}

void TDFeHttpOpenSSL::ConfigConnection()
{
    TDFeSSLHttpClass::ConfigConnection();
    UltimoErro.clear();
    m_erroTransferencia.clear();
    HeaderResp.clear();
    TDFeSSL *ssl = DFeSSL();
    if (ssl->UseCertificateHTTP) {
        m_pfx = ssl->SSLCryptClass().GetCertPFXData();
        m_senha = ssl->Senha();
    } else {
        m_pfx.clear();
        m_senha.clear();
    }
    // Only TLS 1.2 and later are offered; an older protocol is refused
    // before any connection is made.
    switch (ssl->SSLType) {
    case LT_all:
    case LT_SSHv2:
        m_tls = static_cast<int>(net::TlsVersion::tls12OrLater);
        break;
    case LT_TLSv1_2:
        m_tls = static_cast<int>(net::TlsVersion::tls12Only);
        break;
    case LT_TLSv1_3:
        m_tls = static_cast<int>(net::TlsVersion::tls13Only);
        break;
    default:
        GerarErroHttp(QStringLiteral("%1, não suporta %2")
                          .arg(net::tlsLibraryVersion(), QString::fromLatin1(nomeSSLType(ssl->SSLType))));
    }
}

QString TDFeHttpOpenSSL::GetLastErrorDesc()
{
    return m_erroTransferencia.isEmpty() ? UltimoErro : m_erroTransferencia;
}

void TDFeHttpOpenSSL::Execute()
{
    TDFeSSLHttpClass::Execute();
    TDFeSSL *ssl = DFeSSL();

    net::Request rq;
    rq.method = Method.toUpper().toLatin1();
    rq.url = URL;
    rq.body = DataReq;
    // Each library choice is spoken the way that library speaks: the Windows
    // transports add the charset to any MIME type, always send
    // Accept-Charset, double the quotes inside the action and follow
    // redirections; the OpenSSL and SOAP-runtime transports send the MIME
    // type and the action as given, name the host alone in the Host header
    // and follow none.
    const TSSLHttpLib lib = ssl->SSLHttpLib();
    const bool windows = lib == httpWinINet || lib == httpWinHttp;
    if (!MimeType.isEmpty())
        rq.headers.append({QByteArray("Content-Type"),
                           (windows ? MimeType + QStringLiteral("; charset=utf-8") : MimeType).toUtf8()});
    if (windows)
        rq.headers.append({QByteArray("Accept-Charset"), QByteArray("utf-8")});
    if (!SoapAction.isEmpty()) {
        QString acao = SoapAction;
        if (windows)
            acao.replace(QLatin1Char('"'), QLatin1String("\"\""));
        rq.headers.append({QByteArray("SOAPAction"), '"' + acao.toUtf8() + '"'});
    }
    for (const auto &h : HeaderReq)
        rq.headers.append(h);
    if (!windows) {
        const QUrl endereco(URL);
        if (endereco.port() != -1) {
            QByteArray host = endereco.host(QUrl::FullyEncoded).toUtf8();
            if (host.contains(':'))
                host = '[' + host + ']';
            rq.headers.append({QByteArray("Host"), host});
        }
        rq.maxRedirects = 0;
    }
    rq.clientPfx = m_pfx;
    rq.clientPassword = m_senha;
    rq.anchorFolder = ssl->PastaCertificadosAC();
    rq.tls = static_cast<net::TlsVersion>(m_tls);
    rq.timeoutMs = TimeOutTransferencia > 0 ? TimeOutTransferencia : ssl->TimeOut;
    rq.proxyHost = ssl->ProxyHost;
    rq.proxyPort = ssl->ProxyPort;
    rq.proxyUser = ssl->ProxyUser;
    rq.proxyPass = ssl->ProxyPass;
    rq.abort = &m_abortar;
    rq.maxBody = ssl->TamanhoMaximoResposta;
    rq.userAgent = lib == httpWinINet   ? QByteArrayLiteral("WinINet RADu/1.0")
                   : lib == httpWinHttp ? QByteArrayLiteral("WinHTTP RADu/1.0")
                                        : QByteArrayLiteral("Synapse OpenSSL RADu/1.0");
    rq.http11 = true;

    const net::Response r = net::send(rq);
    m_senha.fill('\0');
    // An abort ends the request it came for; one that comes while nothing
    // runs stops the next request at once (a send thread may be aborted
    // before its request starts).
    m_abortar = false;
    HTTPResultCode = static_cast<int32_t>(r.status);
    InternalErrorCode = r.code;
    if (r.code != 0) {
        m_erroTransferencia =
            r.tooLarge ? QStringLiteral("Resposta do servidor maior que o limite de %1 bytes (TamanhoMaximoResposta)")
                             .arg(rq.maxBody)
                       : DescricaoErroHttp(r.code, r.error);
        DataResp = r.body;
        GerarErroHttp(QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3")
                          .arg(InternalErrorCode)
                          .arg(HTTPResultCode)
                          .arg(URL) +
                      QStringLiteral("\r\n") + GetLastErrorDesc());
    }
    DataResp = r.body;
    HeaderResp = r.headers;
}
