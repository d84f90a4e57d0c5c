/*
 * Plays the scale with one listening thread. The constructor opens the pair and starts the thread;
 * if openpty fails, both descriptors stay at -1 and no thread starts. The stored answer and the
 * received bytes are shared with the thread under one mutex. The destructor raises m_fim and joins
 * before it closes either descriptor, so the thread never polls a closed one.
 */
#include "balancafalsa.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace devicestest {

BalancaFalsa::BalancaFalsa()
{
    char nome[256] = {};
    if (openpty(&m_mestre, &m_escravo, nome, nullptr, nullptr) != 0) {
        m_mestre = m_escravo = -1;
        return;
    }
    // Raw from the start, so nothing is echoed or held back for a line end.
    termios t{};
    tcgetattr(m_escravo, &t);
    cfmakeraw(&t);
    tcsetattr(m_escravo, TCSANOW, &t);
    m_porta = QString::fromLocal8Bit(nome);
    m_thread = std::thread([this] { escuta(); });
}

BalancaFalsa::~BalancaFalsa()
{
    m_fim = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_escravo >= 0)
        ::close(m_escravo);
    if (m_mestre >= 0)
        ::close(m_mestre);
}

void BalancaFalsa::responde(const QByteArray &resposta)
{
    std::lock_guard<std::mutex> g(m_trava);
    m_resposta = resposta;
}

QByteArray BalancaFalsa::recebido()
{
    std::lock_guard<std::mutex> g(m_trava);
    return m_recebido;
}

void BalancaFalsa::escuta()
{
    while (!m_fim) {
        pollfd p{m_mestre, POLLIN, 0};
        // The limit of 20 ms brings the loop back to m_fim when nothing arrives; without it the
        // destructor's join could wait forever.
        if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[64];
        const ssize_t n = ::read(m_mestre, buf, sizeof buf);
        if (n <= 0)
            continue;
        QByteArray resposta;
        {
            std::lock_guard<std::mutex> g(m_trava);
            m_recebido.append(buf, n);
            if (QByteArray(buf, n).contains('\x05'))
                resposta = m_resposta;
        }
        if (!resposta.isEmpty() && ::write(m_mestre, resposta.constData(), resposta.size()) < 0)
            continue;
    }
}

} // namespace devicestest
