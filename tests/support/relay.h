#pragma once
// A relay on the loopback between the workstations and a server, standing for
// the network: it passes everything both ways, and once cut, what the server
// sends on the connections open then is dropped (the server gets a commit and
// commits, the workstation never hears it); connections opened later go
// through.
#include <atomic>
#include <thread>
#include <vector>

namespace vxtest {

class Relay
{
  public:
    explicit Relay(int serverPort);
    ~Relay();
    Relay(const Relay &) = delete;
    Relay &operator=(const Relay &) = delete;
    // From now on the server's answers on the connections open are lost.
    void cut() { m_cutUpTo = m_connections.load(); }

    int port = 0; // 0 when the relay could not listen

  private:
    void accept();
    void carry(int client, int server, int number);

    const int m_target;
    int m_listen = -1;
    std::atomic<bool> m_end{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_cutUpTo{0};
    std::thread m_accept;
    std::vector<std::thread> m_carriers;
};

} // namespace vxtest
