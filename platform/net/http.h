#pragma once
// Plain HTTP(S) transfers on libcurl: a whole answer into memory or into a
// file. The system's proxy settings (the usual proxy environment variables)
// apply; redirects are followed.
#include <QByteArray>
#include <QList>
#include <QString>

namespace net {

struct HttpResult
{
    bool ok = false;     // the transfer finished and the server answered below 400
    long status = 0;     // the HTTP status, 0 when no answer came
    QString error;       // why it failed, in the library's words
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

// Test builds restrict every transfer to the loopback interface: a
// connection to any other address is refused before a byte is sent.
void setLoopbackOnly(bool value);
bool loopbackOnly();

} // namespace net
