/*
 * Turns a target text into an open output and sends bytes to it unchanged. resolveRawTarget()
 * tests the possible forms in a fixed order and ends with a file; openRawOutput() then opens what
 * was found. Devices, files and TCP connections become one descriptor inside FdOutput, written by
 * writeAll(), while a print queue becomes a QueueOutput that holds an IPP request open between its
 * creation and close(). The caller opens, writes as often as needed and calls close() to learn of
 * late errors; failures come out as rtl::Exception.
 */
#include "rawprinter.h"

#include "platform/rtl/syserror.h"

#include "platform/os/printers.h"
#include "platform/rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return rtl::SystemErrorText(code);
}

// The port names of the receipt printers' own world, mapped to this
// machine's device nodes.
QString portDevice(const QString &target)
{
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-3]):?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression com(QStringLiteral("^COM([1-8]):?$"), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = lpt.match(target); m.hasMatch()) {
        // Port names count from 1 and device nodes from 0, so "lpt2:" gives 1 and leads to
        // /dev/usb/lp1, or to /dev/lp1 when that node is absent.
        const int n = m.captured(1).toInt() - 1;
        const QString usb = QStringLiteral("/dev/usb/lp%1").arg(n);
        return QFileInfo::exists(usb) ? usb : QStringLiteral("/dev/lp%1").arg(n);
    }
    if (const auto m = com.match(target); m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    return {};
}

// Writes everything, waiting at most timeoutMs for the descriptor each time
// it is not ready. A socket is written without SIGPIPE: a printer that hangs
// up gives a write error, not the end of the program.
void writeAll(int fd, bool socket, const QByteArray &bytes, int timeoutMs)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = socket ? ::send(fd, p, static_cast<size_t>(left), MSG_NOSIGNAL)
                                 : ::write(fd, p, static_cast<size_t>(left));
        // A descriptor may take only part of the data: of 1000 bytes with 300 accepted, the next
        // turn offers the 700 that are left.
        if (n > 0) {
            p += n;
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            throw rtl::Exception(QStringLiteral("Erro de gravação na impressora (%1)").arg(systemError(errno)));
        // Reached when the descriptor is full for now. The time-out counts anew at each wait, so a
        // slow printer that keeps taking bytes is not cut off, however long the whole receipt
        // lasts.
        pollfd pfd{fd, POLLOUT, 0};
        const int r = ::poll(&pfd, 1, timeoutMs);
        if (r == 0)
            throw rtl::Exception(QStringLiteral("A impressora não respondeu a tempo"));
        if (r < 0 && errno != EINTR)
            throw rtl::Exception(QStringLiteral("Erro de gravação na impressora (%1)").arg(systemError(errno)));
    }
}

// A device node, a file or a TCP connection: one descriptor.
class FdOutput : public os::RawOutput
{
  public:
    // Takes over the descriptor: from here on this object closes it. The socket flag must be true
    // for a connection, as it selects send() in writeAll().
    FdOutput(int fd, int timeoutMs, bool socket = false) : m_fd(fd), m_timeout(timeoutMs), m_socket(socket) {}
    ~FdOutput() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void write(const QByteArray &bytes) override
    {
        if (m_fd < 0)
            throw rtl::Exception(QStringLiteral("A impressora já foi fechada"));
        writeAll(m_fd, m_socket, bytes, m_timeout);
    }
    void close() override
    {
        if (m_fd < 0)
            return;
        const int fd = m_fd;
        // Forgotten before the close, so that neither a second close() nor the destructor can
        // close the same number again after the system has given it to another file.
        m_fd = -1;
        // On Linux the descriptor is gone even when close() is interrupted, so EINTR counts as
        // done.
        if (::close(fd) != 0 && errno != EINTR)
            throw rtl::Exception(systemError(errno));
    }

  private:
    int m_fd;
    int m_timeout;
    bool m_socket;
};

int openDevice(const QString &path)
{
    // Non-blocking, so a port whose printer is off cannot hold the open or a
    // write: writes wait in poll() with the time-out instead.
    const QByteArray p = QFile::encodeName(path);
    // O_NOCTTY keeps a serial port from becoming the process's controlling terminal, and O_CLOEXEC
    // keeps programs started meanwhile from inheriting the port.
    const int fd = ::open(p.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw rtl::Exception(QStringLiteral("%1: %2").arg(path, systemError(errno)));
    return fd;
}

int openFile(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    // A receipt replaces the last one. A plain file is removed and made anew:
    // truncating a file whose last receipt is still being written back waits
    // for the disk. Links, pipes and devices are opened as they are.
    struct stat st{};
    // lstat() looks at the link itself, so a symbolic link is not a regular file here and stays;
    // the open below then follows it and empties what it points to.
    if (::lstat(p.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(p.constData());
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw rtl::Exception(QStringLiteral("%1: %2").arg(path, systemError(errno)));
    return fd;
}

int connectTcp(const QString &host, int port, int timeoutMs)
{
    const QString where = QStringLiteral("%1:%2").arg(host).arg(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    const QByteArray h = host.toUtf8(), s = QByteArray::number(port);
    if (const int rc = ::getaddrinfo(h.constData(), s.constData(), &hints, &list); rc != 0)
        throw rtl::Exception(QStringLiteral("%1: %2").arg(where, QString::fromLocal8Bit(gai_strerror(rc))));
    QString erro;
    int fd = -1;
    // The addresses are tried in the resolver's order until one connects. Each failure overwrites
    // erro, so the message at the end tells of the last address, and each address gets the full
    // time-out: two silent ones at 5000 ms take about ten seconds.
    for (addrinfo *a = list; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            erro = systemError(errno);
            continue;
        }
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        // A non-blocking connect is normally still under way here. The socket turns writable when
        // the attempt is over, whether it worked or not, and SO_ERROR then tells which.
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd pfd{fd, POLLOUT, 0};
            rc = ::poll(&pfd, 1, timeoutMs);
            if (rc == 0) {
                erro = QStringLiteral("tempo esgotado");
                rc = -1;
            } else if (rc > 0) {
                int soerr = 0;
                socklen_t len = sizeof soerr;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len);
                rc = soerr == 0 ? 0 : -1;
                if (soerr != 0)
                    erro = systemError(soerr);
            } else {
                erro = systemError(errno);
                rc = -1;
            }
        } else if (rc != 0) {
            erro = systemError(errno);
        }
        if (rc != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(list);
    if (fd < 0)
        throw rtl::Exception(QStringLiteral("%1: %2").arg(where, erro));
    return fd;
}

// A raw job on a queue: created when opened, fed by every write, submitted
// when closed. The requests name the queue by the server's own address, so
// the library never looks the queue up elsewhere (a queue whose device is
// another address must still take the job itself).
class QueueOutput : public os::RawOutput
{
  public:
    QueueOutput(const os::RawTarget &t, int timeoutMs)
    {
        // An empty host means the server CUPS is set up to use, which may be the path of a local
        // socket instead of a name.
        const QByteArray host = t.host.isEmpty() ? QByteArray(cupsServer()) : t.host.toUtf8();
        const int port = t.port > 0 ? t.port : ippPort();
        m_where = t.host.isEmpty() ? t.path : QStringLiteral("%1:%2/%3").arg(t.host).arg(port).arg(t.path);
        int cancel = 0;
        m_http = httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                              timeoutMs, &cancel);
        if (!m_http)
            throw rtl::Exception(QStringLiteral("%1: %2").arg(m_where, QString::fromUtf8(cupsLastErrorString())));
        // No call-back: a wait past the time-out fails the request.
        httpSetTimeout(m_http, timeoutMs / 1000.0, nullptr, nullptr);
        // A local socket of the default server is "localhost" to the server.
        const QByteArray uriHost = host.startsWith('/') ? QByteArray("localhost") : host;
        m_resource = "/printers/" + t.path.toUtf8();
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, uriHost.constData(), port, "%s",
                         m_resource.constData());
        m_uri = uri;

        // The job is made first and its document sent in a second request, because that request
        // needs the job number this answer brings.
        ipp_t *criar = ippNewRequest(IPP_OP_CREATE_JOB);
        ippAddString(criar, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, m_uri.constData());
        ippAddString(criar, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(criar, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "Cupom");
        // cupsDoRequest() frees the request it is given, so only the answer is deleted below;
        // cupsSendRequest() does not, which is why m_envio is kept for libera().
        ipp_t *resposta = cupsDoRequest(m_http, criar, m_resource.constData());
        if (ipp_attribute_t *id = ippFindAttribute(resposta, "job-id", IPP_TAG_INTEGER))
            m_job = ippGetInteger(id, 0);
        ippDelete(resposta);
        // Success codes that carry a remark, up to IPP_STATUS_OK_CONFLICTING, are accepted, but
        // without a positive job number there is nothing to attach the document to.
        if (m_job <= 0 || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
            fail();

        m_envio = ippNewRequest(IPP_OP_SEND_DOCUMENT);
        ippAddString(m_envio, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, m_uri.constData());
        ippAddInteger(m_envio, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", m_job);
        ippAddString(m_envio, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(m_envio, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_RAW);
        ippAddBoolean(m_envio, IPP_TAG_OPERATION, "last-document", 1);
        // The length is unknown until close(), so the body goes in chunks; HTTP_STATUS_CONTINUE
        // says the server is ready for the bytes write() will send.
        if (cupsSendRequest(m_http, m_envio, m_resource.constData(), CUPS_LENGTH_VARIABLE) != HTTP_STATUS_CONTINUE)
            fail();
    }
    ~QueueOutput() override { libera(); }
    void write(const QByteArray &bytes) override
    {
        if (!m_http)
            throw rtl::Exception(QStringLiteral("A impressora já foi fechada"));
        if (cupsWriteRequestData(m_http, bytes.constData(), static_cast<size_t>(bytes.size())) !=
            HTTP_STATUS_CONTINUE)
            throw rtl::Exception(QStringLiteral("%1: %2").arg(m_where, QString::fromUtf8(cupsLastErrorString())));
    }
    void close() override
    {
        if (!m_http)
            return;
        ippDelete(cupsGetResponse(m_http, m_resource.constData()));
        // Status and text are taken before libera(), because they belong to the library's last
        // call and closing the connection could replace them.
        const ipp_status_t st = cupsLastError();
        const QString msg = QString::fromUtf8(cupsLastErrorString());
        libera();
        if (st > IPP_STATUS_OK_CONFLICTING)
            throw rtl::Exception(QStringLiteral("%1: %2").arg(m_where, msg));
    }

  private:
    // May run twice: the pointers are cleared, so the destructor finds nothing left after close().
    // A null m_http is also the mark of a closed output for write() and close().
    void libera()
    {
        if (m_envio)
            ippDelete(m_envio);
        m_envio = nullptr;
        if (m_http)
            httpClose(m_http);
        m_http = nullptr;
    }
    // Serves the constructor: when a constructor throws, the destructor does not run, so the
    // connection and the request must be released here.
    [[noreturn]] void fail()
    {
        const QString msg = QString::fromUtf8(cupsLastErrorString());
        libera();
        throw rtl::Exception(QStringLiteral("%1: %2").arg(m_where, msg));
    }

    QString m_where;
    QByteArray m_resource, m_uri;
    http_t *m_http = nullptr;
    ipp_t *m_envio = nullptr;
    int m_job = 0;
};

} // namespace

namespace os {

// The order of the tests decides between readings: "COM1:" is a serial port, while "COM1:9100"
// fails that anchored pattern and becomes host COM1 on TCP port 9100.
RawTarget resolveRawTarget(const QString &target, const QString &baseFolder)
{
    RawTarget t;
    const QString s = target.trimmed();
    if (s.startsWith(QLatin1String("/dev/"))) {
        t.kind = RawTarget::Device;
        t.path = s;
        return t;
    }
    if (const QString dev = portDevice(s); !dev.isEmpty()) {
        t.kind = RawTarget::Device;
        t.path = dev;
        return t;
    }
    static const QRegularExpression hostPort(QStringLiteral("^(?:socket://)?([A-Za-z0-9.\\-]+|\\[[0-9A-Fa-f:.]+\\]):(\\d{1,5})/?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Five digits reach 99999, so the range is checked apart: "till:70000" is no connection and
    // goes on to the later tests, ending as a file unless a printer bears that name.
    if (const auto m = hostPort.match(s); m.hasMatch() && m.captured(2).toInt() > 0 && m.captured(2).toInt() < 65536) {
        t.kind = RawTarget::Tcp;
        t.host = m.captured(1);
        if (t.host.startsWith(QLatin1Char('[')))
            t.host = t.host.mid(1, t.host.size() - 2);
        t.port = m.captured(2).toInt();
        return t;
    }
    if (s.startsWith(QLatin1String("ipp://"), Qt::CaseInsensitive)) {
        const QUrl url(s);
        const QString path = url.path();
        static const QRegularExpression queuePath(QStringLiteral("^/(?:printers|classes)/([^/]+)/?$"));
        // An ipp text of another shape, say without a queue in its path, falls out of this block
        // and, holding slashes, ends as a file.
        if (const auto m = queuePath.match(path); url.isValid() && !url.host().isEmpty() && m.hasMatch()) {
            t.kind = RawTarget::Queue;
            t.host = url.host();
            t.port = url.port(631);
            t.path = m.captured(1);
            return t;
        }
    }
    // Once both layers of escaping are gone this reads: two backslashes, a host, one backslash, a
    // share, with no further slash of either kind.
    static const QRegularExpression share(QStringLiteral("^\\\\\\\\([^\\\\/]+)\\\\([^\\\\/]+)$"));
    if (const auto m = share.match(s); m.hasMatch()) {
        t.kind = RawTarget::Queue;
        t.host = m.captured(1);
        t.port = 631;
        t.path = m.captured(2);
        return t;
    }
    // A queue's name never holds a "/": a path is a file without asking the
    // print system.
    if (!s.isEmpty() && !s.contains(QLatin1Char('/')) && printerSystem().printerNames().contains(s)) {
        // Host stays empty and port 0, which QueueOutput reads as the default server.
        t.kind = RawTarget::Queue;
        t.path = s;
        return t;
    }
    t.kind = RawTarget::File;
    t.path = QDir::isAbsolutePath(target) ? target : QDir(baseFolder).filePath(target);
    return t;
}

std::unique_ptr<RawOutput> openRawOutput(const RawTarget &target, int timeoutMs)
{
    switch (target.kind) {
    case RawTarget::Device:
        return std::make_unique<FdOutput>(openDevice(target.path), timeoutMs);
    case RawTarget::Tcp:
        return std::make_unique<FdOutput>(connectTcp(target.host, target.port, timeoutMs), timeoutMs, true);
    case RawTarget::Queue:
        return std::make_unique<QueueOutput>(target, timeoutMs);
    case RawTarget::File:
        break;
    }
    return std::make_unique<FdOutput>(openFile(target.path), timeoutMs);
}

std::unique_ptr<RawOutput> openRawOutput(const QString &target, const QString &baseFolder, int timeoutMs)
{
    return openRawOutput(resolveRawTarget(target, baseFolder), timeoutMs);
}

} // namespace os
