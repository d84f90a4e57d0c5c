#include "curlcomum.h"

#include "http.h"

#include <QHostAddress>
#include <atomic>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>

namespace {

std::atomic<bool> g_loopbackOnly{false};

} // namespace

namespace net::curlcomum {

void globalInit()
{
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
    X509_STORE *store = SSL_CTX_get_cert_store(static_cast<SSL_CTX *>(sslContext));
    for (const QByteArray &pem : pems) {
        BIO *bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
        STACK_OF(X509_INFO) *infos = PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        if (!infos)
            continue;
        for (int i = 0; i < sk_X509_INFO_num(infos); ++i) {
            X509_INFO *info = sk_X509_INFO_value(infos, i);
            if (info->x509)
                X509_STORE_add_cert(store, info->x509);
        }
        sk_X509_INFO_pop_free(infos, X509_INFO_free);
    }
}

} // namespace net::curlcomum

namespace net {

void setLoopbackOnly(bool value)
{
    g_loopbackOnly = value;
}

bool loopbackOnly()
{
    return g_loopbackOnly;
}

} // namespace net
