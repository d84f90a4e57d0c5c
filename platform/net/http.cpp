#include "http.h"

#include "platform/rtl/exceptions.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSaveFile>
#include <atomic>
#include <curl/curl.h>
#include <memory>
#include <sys/socket.h>

namespace {

std::atomic<bool> g_loopbackOnly{false};

void globalInit()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// Every connection is opened here, so a refused address is never reached.
curl_socket_t openSocket(void *, curlsocktype, curl_sockaddr *address)
{
    if (g_loopbackOnly && !QHostAddress(&address->addr).isLoopback())
        return CURL_SOCKET_BAD;
    return ::socket(address->family, address->socktype, address->protocol);
}

// Where the answer goes: memory, or a file opened when the first bytes come
// (so a URL that cannot be opened leaves no file behind).
struct Sink
{
    QByteArray *memory = nullptr;
    QSaveFile *file = nullptr;
    bool fileFailed = false;
    qint64 maxBody = 0;
    bool tooBig = false;

    bool write(const char *data, size_t size)
    {
        if (memory) {
            if (maxBody > 0 && memory->size() + static_cast<qint64>(size) > maxBody) {
                tooBig = true;
                return false;
            }
            memory->append(data, static_cast<qsizetype>(size));
            return true;
        }
        if (!file->isOpen() && !file->open(QIODevice::WriteOnly)) {
            fileFailed = true;
            return false;
        }
        if (file->write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
            fileFailed = true;
            return false;
        }
        return true;
    }
};

size_t onData(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t n = size * count;
    return sink->write(data, n) ? n : 0;
}

struct CurlDeleter
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};

size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    const size_t n = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(n)).trimmed();
    // A redirect's headers come first; the last answer's value wins.
    if (line.startsWith("HTTP/"))
        static_cast<QString *>(user)->clear();
    else if (line.toLower().startsWith("content-type:"))
        *static_cast<QString *>(user) = QString::fromLatin1(line.mid(13).trimmed());
    return n;
}

struct SlistDeleter
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

net::HttpResult transfer(const QString &url, const net::HttpOptions &options, Sink &sink)
{
    const QString &agent = options.agent;
    globalInit();
    net::HttpResult r;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        r.error = QStringLiteral("libcurl could not start");
        return r;
    }
    const QByteArray u = url.toUtf8();
    const QByteArray a = (agent.isEmpty() ? QCoreApplication::applicationName() : agent).toUtf8();
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_USERAGENT, a.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    // Only web and file-transfer addresses; a redirect may not lead elsewhere.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // An error page is a failure, not the content asked for.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled server ends the transfer instead of freezing the program.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &r.contentType);
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const QByteArray &h : options.headers) {
        curl_slist *l = curl_slist_append(headers.get(), h.constData());
        if (l) {
            (void)headers.release();
            headers.reset(l);
        }
    }
    if (headers)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (options.minTls12)
        curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    sink.maxBody = options.maxBody;
    if (options.maxBody > 0)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBody));
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    if (sink.tooBig || rc == CURLE_FILESIZE_EXCEEDED) {
        r.error = QStringLiteral("answer larger than %1 bytes").arg(options.maxBody);
        return r;
    }
    if (rc != CURLE_OK) {
        r.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
        return r;
    }
    if (r.status >= 400) {
        r.error = QStringLiteral("HTTP %1").arg(r.status);
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace

namespace net {

HttpResult get(const QString &url, const QString &agent)
{
    HttpOptions options;
    options.agent = agent;
    return get(url, options);
}

HttpResult get(const QString &url, const HttpOptions &options)
{
    QByteArray body;
    Sink sink;
    sink.memory = &body;
    HttpResult r = transfer(url, options, sink);
    if (r.ok)
        r.body = body;
    return r;
}

QByteArray fetch(const QString &url)
{
    return get(url).body;
}

HttpResult download(const QString &url, const QString &file, const QString &agent)
{
    QSaveFile out(file);
    Sink sink;
    sink.file = &out;
    HttpOptions options;
    options.agent = agent;
    HttpResult r = transfer(url, options, sink);
    if (sink.fileFailed)
        throw rtl::Exception(QStringLiteral("Cannot write file %1: %2").arg(file, out.errorString()));
    if (!r.ok) {
        out.cancelWriting();
        return r;
    }
    if ((!out.isOpen() && !out.open(QIODevice::WriteOnly)) || !out.commit())
        throw rtl::Exception(QStringLiteral("Cannot write file %1: %2").arg(file, out.errorString()));
    return r;
}

void setLoopbackOnly(bool value)
{
    g_loopbackOnly = value;
}

bool loopbackOnly()
{
    return g_loopbackOnly;
}

} // namespace net
