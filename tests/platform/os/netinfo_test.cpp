// Network facts of this computer: addresses, names, echo and the parsing of
// the announced workstations.
#include "platform/os/netinfo.h"

#include <QHostAddress>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Checks address listing, name resolution and ping against the machine itself, and the workstation
// parser against fixed text. The address loop passes on a machine with no network, since an empty
// list has nothing to check.
TEST(NetInfo, AddressesAndNames)
{
    for (const QString &a : os::localIPv4Addresses()) {
        QHostAddress h;
        EXPECT_TRUE(h.setAddress(a)) << a.toStdString();
        EXPECT_EQ(h.protocol(), QAbstractSocket::IPv4Protocol);
        EXPECT_FALSE(h.isLoopback()) << a.toStdString();
        EXPECT_NE(a, QStringLiteral("0.0.0.0"));
    }
    EXPECT_EQ(os::resolveIPv4(QStringLiteral("localhost")).value(0), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(os::resolveIPv4(QStringLiteral("10.1.2.3")), QStringList{QStringLiteral("10.1.2.3")});
    EXPECT_TRUE(os::resolveIPv4(QStringLiteral("  ")).isEmpty());
    EXPECT_TRUE(os::resolveIPv4(QStringLiteral("nao-existe.invalid")).isEmpty());
}

TEST(NetInfo, PingOfLoopbackAnswers)
{
    // Some systems let no program send echoes; then there is nothing to see.
    const int dgram = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    // The raw socket, which usually needs privileges, is tried only when the datagram kind is
    // refused. Both are mere probes and are closed before the ping.
    const int raw = dgram < 0 ? ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP) : -1;
    if (dgram >= 0)
        ::close(dgram);
    if (raw >= 0)
        ::close(raw);
    if (dgram < 0 && raw < 0)
        GTEST_SKIP() << "this system allows no ICMP echo";
    // Zero is a valid answer, for an echo quicker than the unit measured; -1 means failure, here
    // for a name under the reserved .invalid domain.
    EXPECT_GE(os::ping(QStringLiteral("127.0.0.1"), 3000), 0);
    EXPECT_EQ(os::ping(QStringLiteral("nao-existe.invalid"), 3000), -1);
}

TEST(NetInfo, AnnouncedWorkstations)
{
    // The + line has no address, and the last line is malformed. servidor is announced on two
    // interfaces but expected once, and the IPv6 line must not add fe80::1 to the addresses.
    const QString output = QStringLiteral(
        "+;eth0;IPv4;caixa01 [52:54:00:12:34:56];Workstation;local\n"
        "=;eth0;IPv4;caixa01 [52:54:00:12:34:56];Workstation;local;caixa01.local;192.168.0.21;9;\n"
        "=;eth0;IPv6;caixa01 [52:54:00:12:34:56];Workstation;local;caixa01.local;fe80::1;9;\n"
        "=;eth0;IPv4;servidor [52:54:00:aa:bb:cc];Workstation;local;servidor.local;192.168.0.2;9;\n"
        "=;wlan0;IPv4;servidor [52:54:00:aa:bb:cc];Workstation;local;servidor.local;192.168.0.2;9;\n"
        "garbage\n");
    EXPECT_EQ(os::parseNetworkComputers(output, true),
              (QStringList{QStringLiteral("caixa01"), QStringLiteral("servidor")}));
    EXPECT_EQ(os::parseNetworkComputers(output, false),
              (QStringList{QStringLiteral("192.168.0.21"), QStringLiteral("192.168.0.2")}));
    EXPECT_TRUE(os::parseNetworkComputers(QString(), true).isEmpty());
}
