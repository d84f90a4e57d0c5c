/*
 * Answers questions about the IPv4 network: this machine's addresses, a name's addresses, the echo
 * time of a host and the computers announced on the local network. The calls keep no state between
 * them, and those that ask the network block the caller. ping resolves its host through
 * resolveIPv4, and networkComputers runs avahi-browse and leaves its text to
 * parseNetworkComputers. Failure shows as an empty list, or as -1 from ping.
 */
#include "netinfo.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The Internet checksum: 16-bit words, high byte first, summed with the carries added back in. An
// odd last byte counts as a high byte. Folding may need two rounds: 0x1ffff becomes 0x10000, then
// 1.
quint16 checksum(const unsigned char *data, size_t size)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<quint32>(data[i] << 8 | data[i + 1]);
    if (size % 2)
        sum += static_cast<quint32>(data[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<quint16>(~sum);
}

// Closes its descriptor when it goes out of scope, so each early return of ping needs no cleanup.
// A negative one means no socket.
class Socket
{
  public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }

  private:
    int m_fd;
};

} // namespace

namespace os {

QStringList localIPv4Addresses()
{
    QStringList out;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        // Every adapter's addresses, a disconnected one's included; the
        // loopback is no network adapter.
        if (i.flags() & QNetworkInterface::IsLoopBack)
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && a != QHostAddress(QHostAddress::AnyIPv4))
                out << a.toString();
        }
    }
    return out;
}

QStringList resolveIPv4(const QString &hostName)
{
    QStringList out;
    if (hostName.trimmed().isEmpty())
        return out;
    for (const QHostAddress &a : QHostInfo::fromName(hostName.trimmed()).addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            out << a.toString();
    return out;
}

// Round trip in milliseconds to the first address found, or -1. A reply in under a millisecond
// gives 0, so test for a negative result. Name resolution happens before the clock starts and is
// not covered by timeoutMs.
int ping(const QString &host, int timeoutMs)
{
    const QStringList addresses = resolveIPv4(host);
    if (addresses.isEmpty())
        return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (inet_pton(AF_INET, addresses.first().toLatin1().constData(), &to.sin_addr) != 1)
        return -1;

    // The unprivileged echo socket where the system allows it, else the raw
    // socket (administrators).
    Socket s(::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP));
    Socket rawSocket(s.fd() < 0 ? ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP) : -1);
    const bool raw = s.fd() < 0;
    const int fd = raw ? rawSocket.fd() : s.fd();
    if (fd < 0)
        return -1;

    // The low 16 bits of the process number: 70000 gives 4464, sent as bytes 0x11 and 0x70.
    const quint16 id = static_cast<quint16>(::getpid() & 0xffff);
    unsigned char packet[64] = {};
    packet[0] = ICMP_ECHO;
    packet[4] = id >> 8;
    packet[5] = id & 0xff;
    packet[7] = 1; // sequence
    for (size_t i = 8; i < sizeof packet; ++i)
        packet[i] = static_cast<unsigned char>(i);
    // The checksum field must still be zero here, as the sum covers it too.
    const quint16 sum = checksum(packet, sizeof packet);
    packet[2] = sum >> 8;
    packet[3] = sum & 0xff;

    QElapsedTimer clock;
    clock.start();
    if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0)
        return -1;
    for (;;) {
        // Unrelated packets do not extend the wait: with a limit of 1000, one that arrives at 300
        // ms leaves 700 for the next poll.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return -1;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            return -1;
        unsigned char reply[1500];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr *>(&from), &len);
        if (n <= 0)
            continue;
        const unsigned char *icmp = reply;
        ssize_t size = n;
        if (raw) { // the raw socket hands over the IP header too
            // The low four bits give the header length in 32-bit words: 0x45 means 5, so 20 bytes.
            const size_t header = static_cast<size_t>(reply[0] & 0x0f) * 4;
            if (static_cast<ssize_t>(header) >= n)
                continue;
            icmp += header;
            size -= static_cast<ssize_t>(header);
        }
        // The size test comes first because the bytes up to icmp[5] are read below. A raw socket
        // also sees other hosts' answers and other ICMP types, which are skipped.
        if (size < 8 || from.sin_addr.s_addr != to.sin_addr.s_addr || icmp[0] != ICMP_ECHOREPLY)
            continue;
        // The echo socket rewrites the identifier itself; the raw one must match ours.
        if (raw && (icmp[4] != (id >> 8) || icmp[5] != (id & 0xff)))
            continue;
        return static_cast<int>(clock.elapsed());
    }
}

QStringList parseNetworkComputers(const QString &browseOutput, bool namesOnly)
{
    // =;interface;protocol;name;type;domain;host name;address;port;txt
    QStringList out;
    for (const QString &line : browseOutput.split(QLatin1Char('\n'))) {
        const QStringList f = line.trimmed().split(QLatin1Char(';'));
        // Only resolved entries start with "=", and f[7] is read below, so shorter lines must go
        // first.
        if (f.size() < 8 || f[0] != QLatin1String("=") || f[2] != QLatin1String("IPv4"))
            continue;
        // For names, "pc1.local" becomes "pc1". A computer seen on two interfaces has two lines
        // but is listed once.
        QString v = namesOnly ? f[6] : f[7];
        if (namesOnly && v.endsWith(QLatin1String(".local")))
            v.chop(6);
        if (!v.trimmed().isEmpty() && !out.contains(v))
            out << v;
    }
    return out;
}

QStringList networkComputers(bool namesOnly)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("avahi-browse"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    // --resolve yields the "=" lines the parser needs; --terminate ends the tool after the known
    // entries instead of browsing on.
    p.start(tool, {QStringLiteral("--terminate"), QStringLiteral("--resolve"), QStringLiteral("--parsable"),
                   QStringLiteral("--no-db-lookup"), QStringLiteral("_workstation._tcp")});
    // After ten seconds the tool is killed and waited for, and what it had printed by then is
    // still parsed.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    return parseNetworkComputers(QString::fromUtf8(p.readAllStandardOutput()), namesOnly);
}

} // namespace os
