/*
 * Accepts clients on a loopback port the system picks and pairs each with its own connection to
 * the server. One thread accepts; a further thread per pair copies bytes both ways until a side
 * closes or the relay is destroyed. Connections are numbered from 1, and a cut is just the highest
 * number whose replies are dropped.
 */
#include "relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vxtest {

namespace {
sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}
} // namespace

Relay::Relay(int serverPort) : m_target(serverPort)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t n = sizeof a;
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), n) != 0 || ::listen(m_listen, 8) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &n) != 0)
        return;
    // Set only once listening works; after a failure no thread starts, hence the joinable() test
    // in the destructor.
    port = ntohs(a.sin_port);
    m_accept = std::thread([this] { accept(); });
}

Relay::~Relay()
{
    m_end = true;
    ::shutdown(m_listen, SHUT_RDWR);
    ::close(m_listen);
    // Joined before the carriers because this thread appends to m_carriers, which must not change
    // during the loop below.
    if (m_accept.joinable())
        m_accept.join();
    for (std::thread &t : m_carriers)
        t.join();
}

void Relay::accept()
{
    while (!m_end) {
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in a = loopback(m_target);
        if (::connect(server, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
            ::close(client);
            ::close(server);
            continue;
        }
        const int number = ++m_connections;
        m_carriers.emplace_back([this, client, server, number] { carry(client, server, number); });
    }
}

void Relay::carry(int client, int server, int number)
{
    pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buf[65536];
    while (!m_end) {
        // The 100 ms limit lets an idle carrier notice m_end.
        if (::poll(p, 2, 100) <= 0)
            continue;
        if (p[0].revents) {
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0 || ::send(server, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n)
                break;
        }
        if (p[1].revents) {
            const ssize_t n = ::recv(server, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            // With two connections open at the cut, m_cutUpTo is 2: replies on 1 and 2 are read
            // and discarded, while 3 passes.
            if (number > m_cutUpTo && ::send(client, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n)
                break;
        }
    }
    ::close(client);
    ::close(server);
}

} // namespace vxtest
