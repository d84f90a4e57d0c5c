/*
 * Supplies the libcurl and OpenSSL pieces that the transfers share. A process-wide flag, set
 * through net::setLoopbackOnly(), is read by the socket callback whenever libcurl opens a
 * connection. The anchor loader works on the OpenSSL context that a transfer's TLS callback passes
 * on, and result codes become Portuguese sentences for the user.
 */
#include "curlcomum.h"

#include "http.h"

#include <QHostAddress>
#include <atomic>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>

namespace {

// Atomic, so one thread may change it while transfers on others read it. A change affects sockets
// opened afterwards, not connections already open.
std::atomic<bool> g_loopbackOnly{false};

} // namespace

namespace net::curlcomum {

void globalInit()
{
    // A local static is initialised once even when several threads arrive together; the others
    // wait until libcurl is set up.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

curl_socket_t openSocket(void *, curlsocktype, curl_sockaddr *address)
{
    if (g_loopbackOnly && !QHostAddress(&address->addr).isLoopback())
        return CURL_SOCKET_BAD;
    return ::socket(address->family, address->socktype, address->protocol);
}

void addAnchors(void *sslContext, const QList<QByteArray> &pems)
{
    // The context keeps ownership of its store, so it is not freed here.
    X509_STORE *store = SSL_CTX_get_cert_store(static_cast<SSL_CTX *>(sslContext));
    for (const QByteArray &pem : pems) {
        // The BIO reads the text in place without copying it, so pem must outlive it.
        BIO *bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
        // One text may hold several PEM blocks, so a bundle of three certificates adds all three.
        STACK_OF(X509_INFO) *infos = PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        // A text that cannot be parsed is skipped and the remaining ones are still loaded.
        if (!infos)
            continue;
        for (int i = 0; i < sk_X509_INFO_num(infos); ++i) {
            X509_INFO *info = sk_X509_INFO_value(infos, i);
            if (info->x509)
                X509_STORE_add_cert(store, info->x509);
        }
        // Frees the list with its entries; the store holds its own reference to each certificate
        // it took.
        sk_X509_INFO_pop_free(infos, X509_INFO_free);
    }
}

QString errorText(CURLcode code)
{
    // Success gives an empty text, so performOnce() can assign the result without testing the code
    // first. Codes not listed keep their number in the message: an aborted transfer,
    // CURLE_ABORTED_BY_CALLBACK, ends in "(erro 42)".
    switch (code) {
    case CURLE_OK:
        return QString();
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("Endereço do servidor inválido.");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("O nome do servidor proxy não pôde ser encontrado.");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("O nome do servidor não pôde ser encontrado. Verifique o endereço do servidor e a "
                              "conexão com a internet.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Não foi possível conectar ao servidor. Verifique o endereço, a porta e a conexão "
                              "com a internet.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("O servidor não respondeu a tempo.");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("O servidor recusou o usuário ou a senha.");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("O servidor não oferece conexão segura (TLS).");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Não foi possível estabelecer a conexão segura (SSL/TLS) com o servidor.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("O certificado do servidor não é confiável.");
    case CURLE_SSL_CERTPROBLEM:
        return QStringLiteral("Problema no certificado digital usado na conexão.");
    case CURLE_SEND_ERROR:
        return QStringLiteral("Falha ao enviar dados ao servidor.");
    case CURLE_RECV_ERROR:
        return QStringLiteral("Falha ao receber dados do servidor.");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("O servidor encerrou a conexão sem responder.");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("A conexão com o servidor foi interrompida antes do fim da resposta.");
    case CURLE_HTTP_RETURNED_ERROR:
        return QStringLiteral("O servidor respondeu com um erro.");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("O servidor deu uma resposta inesperada.");
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("O servidor recusou os dados enviados.");
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("Memória insuficiente para a transferência.");
    case CURLE_FAILED_INIT:
        return QStringLiteral("Não foi possível iniciar a transferência.");
    default:
        return QStringLiteral("Falha na comunicação com o servidor (erro %1).").arg(int(code));
    }
}

} // namespace net::curlcomum

namespace net {

void setLoopbackOnly(bool value)
{
    // The flag is also part of the key of kept connections in http.cpp, so one opened with the
    // guard off is not reused once it is on.
    g_loopbackOnly = value;
}

bool loopbackOnly()
{
    return g_loopbackOnly;
}

} // namespace net
