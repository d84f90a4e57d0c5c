#pragma once
// A scale of our own on the master side of a pseudo-terminal: the driver
// opens the slave as its serial port, and every ENQ it sends gets the answer
// set here (none: the scale stays silent).
#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

namespace devicestest {

class BalancaFalsa
{
  public:
    BalancaFalsa();
    ~BalancaFalsa();

    bool aberta() const { return m_mestre >= 0; }
    // The slave's device path, the port the settings name.
    QString porta() const { return m_porta; }
    void responde(const QByteArray &resposta);
    // Everything the driver sent so far.
    QByteArray recebido();

  private:
    void escuta();

    int m_mestre = -1;
    int m_escravo = -1;
    QString m_porta;
    std::mutex m_trava;
    QByteArray m_resposta;
    QByteArray m_recebido;
    std::atomic<bool> m_fim{false};
    std::thread m_thread;
};

} // namespace devicestest
