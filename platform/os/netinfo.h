#pragma once
// Network facts of this computer: its IPv4 addresses, names resolved to
// addresses, the echo time of a host and the computers announced on the
// local network.
#include <QString>
#include <QStringList>

namespace os {

// Every IPv4 address of every interface that is up, interface by interface,
// leaving out the loopback interface and 0.0.0.0.
QStringList localIPv4Addresses();

// The IPv4 addresses the name resolves to, in the resolver's order.
QStringList resolveIPv4(const QString &hostName);

// The host's reply time in milliseconds to one ICMP echo, or -1 when no
// answer came within timeoutMs (or the host is unknown, or this system lets
// no program send echoes).
int ping(const QString &host, int timeoutMs);

// The computers the local network announces (DNS service discovery of
// workstations through the desktop's avahi-browse), as host names or, without
// namesOnly, as addresses. Empty when the tool is missing.
QStringList networkComputers(bool namesOnly);
// The same from the tool's parsable output (one "=" line per resolved service).
QStringList parseNetworkComputers(const QString &browseOutput, bool namesOnly);

} // namespace os
