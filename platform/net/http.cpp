#include "http.h"

#include "curlcomum.h"

#include "platform/rtl/exceptions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSaveFile>
#include <QUrl>
#include <atomic>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <vector>

namespace {

using net::curlcomum::globalInit;
using net::curlcomum::openSocket;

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

struct MultiDeleter
{
    void operator()(CURLM *m) const { curl_multi_cleanup(m); }
};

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
        r.error = net::curlcomum::errorText(CURLE_FAILED_INIT);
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
        r.error = QStringLiteral("Resposta do servidor maior que %1 bytes.").arg(options.maxBody);
        return r;
    }
    if (rc != CURLE_OK) {
        // An error page ends the transfer: its status says what went wrong.
        r.error = rc == CURLE_HTTP_RETURNED_ERROR && r.status >= 400 ? QStringLiteral("HTTP %1").arg(r.status)
                                                                    : net::curlcomum::errorText(rc);
        return r;
    }
    if (r.status >= 400) {
        r.error = QStringLiteral("HTTP %1").arg(r.status);
        return r;
    }
    r.ok = true;
    return r;
}

// ---- Requests with a client certificate ------------------------------------

// What the callbacks of one exchange share.
struct Exchange
{
    const QList<QByteArray> *anchors = nullptr;
    const std::atomic<bool> *abort = nullptr;
    QByteArray body;
    net::HeaderList headers;
    qint64 maxBody = 0;
    bool tooLarge = false;
};

// libcurl hands the answer over already decoded, so the limit holds for a
// compressed answer as it unpacks; returning short ends the transfer.
size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *x = static_cast<Exchange *>(user);
    const size_t n = size * count;
    if (x->maxBody > 0 && x->body.size() + static_cast<qint64>(n) > x->maxBody) {
        x->tooLarge = true;
        x->body.clear();
        x->body.squeeze();
        return 0;
    }
    x->body.append(data, static_cast<qsizetype>(n));
    return n;
}

size_t onExchangeHeader(char *data, size_t size, size_t count, void *user)
{
    auto *x = static_cast<Exchange *>(user);
    const size_t n = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(n)).trimmed();
    // A status line starts a new answer (interim answers, proxy tunnels).
    if (line.startsWith("HTTP/"))
        x->headers.clear();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        x->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return n;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *x = static_cast<Exchange *>(user);
    return x->abort && x->abort->load() ? 1 : 0;
}

// Adds the anchor files to the store the system bundle was loaded into.
CURLcode onSslContext(CURL *, void *sslContext, void *user)
{
    const auto *x = static_cast<Exchange *>(user);
    net::curlcomum::addAnchors(sslContext, *x->anchors);
    return CURLE_OK;
}

QList<QByteArray> readAnchors(const QString &folder)
{
    QList<QByteArray> list;
    if (folder.isEmpty())
        return list;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Readable, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            list.append(f.readAll());
    }
    return list;
}

long tlsOption(net::TlsVersion v)
{
    switch (v) {
    case net::TlsVersion::tls12Only:
        return static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2);
    case net::TlsVersion::tls13Only:
        return static_cast<long>(CURL_SSLVERSION_TLSv1_3) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_3);
    case net::TlsVersion::tls12OrLater:
        break;
    }
    return CURL_SSLVERSION_TLSv1_2;
}

// Runs the transfer in short waits, so an abort from another thread is seen
// within about 50 ms (a blocking perform may sleep a second between progress
// reports).
CURLcode performAbortable(CURL *c, CURLM *multi, const std::atomic<bool> *abort)
{
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, c);
    CURLcode rc = CURLE_OK;
    int running = 1;
    for (;;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        if (!running) {
            int left = 0;
            while (CURLMsg *m = curl_multi_info_read(multi, &left))
                if (m->msg == CURLMSG_DONE && m->easy_handle == c)
                    rc = m->data.result;
            break;
        }
        if (abort && abort->load()) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    curl_multi_remove_handle(multi, c);
    return rc;
}

// ---- Kept connections --------------------------------------------------------

// An easy handle with the multi handle whose connection cache holds its
// open connection, for the exchanges of one key.
struct Channel
{
    QByteArray key;
    CURL *easy = nullptr;
    CURLM *multi = nullptr;
};

void closeChannel(Channel &ch)
{
    if (ch.multi)
        curl_multi_cleanup(ch.multi); // closes the connection
    if (ch.easy)
        curl_easy_cleanup(ch.easy);
    ch = Channel{};
}

// The idle channels while a KeepAlive lives; at most a few, the oldest
// closed first.
struct ChannelPool
{
    std::mutex mutex;
    int scopes = 0;
    std::vector<Channel> idle;
};
constexpr size_t kMaxIdleChannels = 8;

ChannelPool &channelPool()
{
    // Never destroyed: an exchange of another thread may still hand its
    // channel back while the program ends.
    static ChannelPool *pool = new ChannelPool;
    return *pool;
}

// What a connection was opened with: only an exchange asking for the very
// same may go over it.
QByteArray channelKey(const net::Request &rq, const QString &url, const QList<QByteArray> &anchors)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    const auto add = [&h](const QByteArray &part) {
        const qint64 n = part.size();
        h.addData(QByteArrayView(reinterpret_cast<const char *>(&n), sizeof n));
        h.addData(part);
    };
    const QUrl u(url);
    add(u.scheme().toLower().toUtf8());
    add(u.host().toLower().toUtf8());
    add(QByteArray::number(u.port(-1)));
    add(rq.clientPfx);
    add(rq.clientPassword);
    add(QByteArray::number(anchors.size()));
    for (const QByteArray &a : anchors)
        add(a);
    add(QByteArray::number(static_cast<int>(rq.tls)));
    for (const QString &p : {rq.proxyHost, rq.proxyPort, rq.proxyUser, rq.proxyPass})
        add(p.trimmed().toUtf8());
    add(net::loopbackOnly() ? "L" : "A");
    add(rq.http11 ? "1.1" : "");
    return h.result();
}

// An idle channel of the key, taken out of the pool; an empty one when none
// is kept. keeping tells whether the channel may go back after the exchange.
Channel takeChannel(const QByteArray &key, bool &keeping)
{
    ChannelPool &pool = channelPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    keeping = pool.scopes > 0;
    for (auto it = pool.idle.begin(); it != pool.idle.end(); ++it)
        if (it->key == key) {
            Channel ch = *it;
            pool.idle.erase(it);
            return ch;
        }
    return Channel{key};
}

// Hands a channel back after an exchange that ended well; closed instead
// when no KeepAlive lives any more.
void keepChannel(Channel ch)
{
    // Nothing of the finished exchange stays pointed to by the handle.
    curl_easy_reset(ch.easy);
    ChannelPool &pool = channelPool();
    std::unique_lock<std::mutex> lock(pool.mutex);
    if (pool.scopes > 0) {
        pool.idle.push_back(ch);
        if (pool.idle.size() <= kMaxIdleChannels)
            return;
        ch = pool.idle.front();
        pool.idle.erase(pool.idle.begin());
    }
    lock.unlock();
    closeChannel(ch);
}

// One request/answer of an exchange, without following redirects.
void performOnce(const net::Request &rq, const QByteArray &method, const QString &url, const QByteArray &body,
                 const QList<QByteArray> &anchors, net::Response &r)
{
    bool keeping = false;
    Channel channel = takeChannel(channelKey(rq, url, anchors), keeping);
    if (!channel.easy)
        channel.easy = curl_easy_init();
    if (!channel.multi)
        channel.multi = curl_multi_init();
    std::unique_ptr<CURL, CurlDeleter> curl(channel.easy);
    std::unique_ptr<CURLM, MultiDeleter> multi(channel.multi);
    if (!curl) {
        r.code = CURLE_FAILED_INIT;
        r.error = net::curlcomum::errorText(CURLE_FAILED_INIT);
        return;
    }
    CURL *c = curl.get();
    Exchange x;
    x.anchors = &anchors;
    x.abort = rq.abort;
    x.maxBody = rq.maxBody;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &x);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onExchangeHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &x);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &x);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    if (!rq.userAgent.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, rq.userAgent.constData());
    if (rq.http11)
        curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    if (rq.timeoutMs > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(rq.timeoutMs));

    // TLS: the server is always verified, against the system bundle and the
    // anchor folder (loaded by hand: a CA path wants hashed file names).
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, tlsOption(rq.tls));
    // The anchors go into this handle's store only, never a shared cache.
    curl_easy_setopt(c, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &x);
    curl_blob pfx{const_cast<char *>(rq.clientPfx.constData()), static_cast<size_t>(rq.clientPfx.size()),
                  CURL_BLOB_COPY};
    const QByteArray password = rq.clientPassword;
    if (!rq.clientPfx.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &pfx);
        curl_easy_setopt(c, CURLOPT_KEYPASSWD, password.constData());
    }

    const QByteArray proxyHost = rq.proxyHost.trimmed().toUtf8();
    const QByteArray proxyUser = rq.proxyUser.trimmed().toUtf8();
    const QByteArray proxyPass = rq.proxyPass.trimmed().toUtf8();
    if (!proxyHost.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, proxyHost.constData());
        const long port = rq.proxyPort.trimmed().toLong();
        if (port > 0)
            curl_easy_setopt(c, CURLOPT_PROXYPORT, port);
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxyPass.constData());
        }
    }

    // Headers: exactly the caller's, plus what HTTP itself needs; libcurl's
    // own Accept, Expect and form Content-Type are withheld.
    curl_slist *list = nullptr;
    bool hasContentType = false;
    for (const auto &h : rq.headers) {
        if (h.first.compare("Content-Type", Qt::CaseInsensitive) == 0)
            hasContentType = true;
        list = curl_slist_append(list, (h.first + ": " + h.second).constData());
    }
    list = curl_slist_append(list, "Accept:");
    list = curl_slist_append(list, "Expect:");
    if (!hasContentType)
        list = curl_slist_append(list, "Content-Type:");
    std::unique_ptr<curl_slist, SlistDeleter> headers(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);

    if (method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
        if (method != "POST")
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    const CURLcode rc = performAbortable(c, multi.get(), rq.abort);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    r.code = rc;
    r.error = net::curlcomum::errorText(rc);
    r.tooLarge = x.tooLarge;
    if (x.tooLarge)
        r.error = QStringLiteral("Resposta do servidor maior que %1 bytes.").arg(rq.maxBody);
    r.headers = x.headers;
    r.body = std::move(x.body);
    // Only a connection whose exchange ended well is used again.
    if (keeping && rc == CURLE_OK) {
        (void)curl.release();
        (void)multi.release();
        keepChannel(channel);
    }
}

QByteArray headerValue(const net::HeaderList &headers, const QByteArray &name)
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

} // namespace

namespace net {

Response send(const Request &request)
{
    globalInit();
    const QList<QByteArray> anchors = readAnchors(request.anchorFolder);
    Response r;
    Request current = request;
    QByteArray method = request.method.toUpper();
    QString url = request.url;
    QByteArray body = request.body;
    for (;;) {
        performOnce(current, method, url, body, anchors, r);
        if (r.code != CURLE_OK)
            return r;
        const long s = r.status;
        if ((s != 301 && s != 302 && s != 303 && s != 307) || r.redirects >= request.maxRedirects)
            return r;
        // A redirect is followed only to https on the same host; any other
        // ends the exchange with its status.
        const QByteArray location = headerValue(r.headers, "Location").split(';').value(0).trimmed();
        const QUrl here(url);
        const QUrl next = here.resolved(QUrl(QString::fromUtf8(location)));
        if (location.isEmpty() || next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
            next.host().compare(here.host(), Qt::CaseInsensitive) != 0)
            return r;
        ++r.redirects;
        // Encoded as it came: a decoded blank or "&" inside a query value
        // would make another (or no) address.
        url = QString::fromUtf8(next.toEncoded());
        if (s == 303 || ((s == 301 || s == 302) && method == "POST")) {
            method = "GET";
            body.clear();
            // No body, so no type of one.
            current.headers.removeIf(
                [](const auto &h) { return h.first.compare("Content-Type", Qt::CaseInsensitive) == 0; });
        }
    }
}

KeepAlive::KeepAlive()
{
    ChannelPool &pool = channelPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    ++pool.scopes;
}

KeepAlive::~KeepAlive()
{
    std::vector<Channel> closing;
    {
        ChannelPool &pool = channelPool();
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (--pool.scopes > 0)
            return;
        closing.swap(pool.idle);
    }
    for (Channel &ch : closing)
        closeChannel(ch);
}

QString tlsLibraryVersion()
{
    globalInit();
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    return QString::fromLatin1(info && info->ssl_version ? info->ssl_version : "");
}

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

} // namespace net
