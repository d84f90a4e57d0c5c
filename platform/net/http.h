#pragma once
// Plain HTTP(S) transfers on libcurl: a whole answer into memory or into a
// file. The system's proxy settings (the usual proxy environment variables)
// apply; redirects are followed.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>

namespace net {

struct HttpResult
{
    bool ok = false;     // the transfer finished and the server answered below 400
    long status = 0;     // the HTTP status, 0 when no answer came
    QString error;       // why it failed, in the user's language
    QByteArray body;     // the answer (get only)
    QString contentType; // the answer's Content-Type header, empty when none
};

// What a caller may add to a GET.
struct HttpOptions
{
    QString agent;             // User-Agent; empty gives the application's name
    QList<QByteArray> headers; // extra request lines, "Accept-Encoding: deflate, gzip"
    qint64 maxBody = 0;        // an answer larger than this many bytes fails; 0 no limit
    bool minTls12 = false;     // HTTPS below TLS 1.2 is refused
};

// GET of url into memory. agent is the User-Agent; empty gives the
// application's name. Never raises.
HttpResult get(const QString &url, const QString &agent = QString());
// The same with request headers, a size limit and a TLS floor. The body is
// handed over as it came: content encodings asked for in the headers are
// not undone here.
HttpResult get(const QString &url, const HttpOptions &options);

// The body of a GET of url; empty when the transfer failed. The shape of
// the web-lookup hooks of the framework.
QByteArray fetch(const QString &url);

// GET of url into file. The file is replaced only when the whole answer
// arrived; a failed transfer leaves an existing file as it was. Raises
// rtl::Exception when the file cannot be written.
HttpResult download(const QString &url, const QString &file, const QString &agent = QString());

// ---- Requests with a client certificate ------------------------------------

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// Protocol versions a request may use. Nothing older than TLS 1.2 is offered.
enum class TlsVersion { tls12OrLater, tls12Only, tls13Only };

struct Request
{
    QByteArray method = "GET"; // the body goes with any method but GET
    QString url;
    HeaderList headers; // sent as given, after those of libcurl
    QByteArray body;
    QByteArray clientPfx;      // client certificate as PKCS#12 bytes (empty: none)
    QByteArray clientPassword; // its password
    QString anchorFolder;      // PEM files trusted beside the system bundle
    TlsVersion tls = TlsVersion::tls12OrLater;
    int timeoutMs = 0; // whole exchange; 0 = none
    QString proxyHost, proxyPort, proxyUser, proxyPass;
    int maxRedirects = 10;                    // only https on the same host is followed
    // An answer larger than this many bytes, counted after any content
    // encoding is undone (so a small compressed bomb is cut too), ends the
    // exchange with tooLarge set; 0 = no limit.
    qint64 maxBody = 64 * 1024 * 1024;
    const std::atomic<bool> *abort = nullptr; // set from any thread to stop
    QByteArray userAgent; // empty: none sent
    bool http11 = false;  // speak HTTP/1.1 only (no HTTP/2 negotiated)
};

struct Response
{
    long status = 0;    // of the last answer, 0 when none came
    HeaderList headers; // of the last answer
    QByteArray body;    // of the last answer, decoded when compressed
    int code = 0;       // libcurl's result code, 0 on success
    QString error;      // what code means, in the user's language
    int redirects = 0;  // redirects followed
    bool tooLarge = false; // the answer passed Request::maxBody; body holds none of it
};

// Performs the exchange; the server is always verified. Never raises.
Response send(const Request &request);

// While one lives (in any thread), an exchange of send() that ended well
// keeps its connection open, and a later one to the same server with the
// same client certificate, trust anchors, protocol versions and proxy goes
// over it instead of a new connection and handshake. A connection whose
// exchange failed (or was aborted) is closed, never reused. The kept
// connections are closed when the last one ends. A batch of calls to one
// service holds one for its length.
class KeepAlive
{
  public:
    KeepAlive();
    ~KeepAlive();
    KeepAlive(const KeepAlive &) = delete;
    KeepAlive &operator=(const KeepAlive &) = delete;
};

// Name and version of the TLS library, as "OpenSSL/3.0.x".
QString tlsLibraryVersion();

// Test builds restrict every transfer to the loopback interface: a
// connection to any other address is refused before a byte is sent.
void setLoopbackOnly(bool value);
bool loopbackOnly();

} // namespace net
