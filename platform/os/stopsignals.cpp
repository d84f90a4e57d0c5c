/*
 * Carries SIGTERM and SIGINT into the Qt event loop as bytes on a socket pair. onStopSignal sets
 * the flag and writes a byte, entered either as a signal handler or as a plain call from a thread
 * waiting in sigwait. A socket notifier reads each byte and runs the stored callback. Whichever
 * set-up function runs first creates the pair; the other reuses it.
 */
#include "stopsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <pthread.h>
#include <thread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace os {

namespace {

int g_stopPipe[2] = {-1, -1};
std::atomic<bool> g_stopRequested{false};

std::function<void()> &stopHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Only async-signal-safe work here: one byte down the pipe.
void onStopSignal(int)
{
    g_stopRequested = true;
    const char c = 1;
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(g_stopPipe[1], &c, 1);
    errno = saved;
}

} // namespace

void reinstallStopSignals()
{
    // Without the pair the handler would have nowhere to write, so the signals are left as they
    // are.
    if (g_stopPipe[1] < 0)
        return;
    struct sigaction sa = {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

void installStopSignals(std::function<void()> onStop)
{
    stopHandler() = std::move(onStop);
    if (g_stopPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_stopPipe) != 0)
            return;
        ::fcntl(g_stopPipe[1], F_SETFL, O_NONBLOCK);
    }
    // Created once; later calls replace only the callback.
    static QSocketNotifier *notifier = nullptr;
    if (!notifier) {
        notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char c;
            if (::read(g_stopPipe[0], &c, 1) != 1)
                return;
            if (stopHandler())
                stopHandler()();
        });
    }
    reinstallStopSignals();
}

void takeStopSignalsOnOwnThread()
{
    if (g_stopPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_stopPipe) != 0)
        return;
    ::fcntl(g_stopPipe[1], F_SETFL, O_NONBLOCK);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // The set is captured by value because the detached thread outlives this call.
    std::thread([set] {
        for (;;) {
            int sig = 0;
            if (::sigwait(&set, &sig) == 0)
                onStopSignal(sig);
        }
    }).detach();
}

bool stopRequested()
{
    return g_stopRequested;
}

void resetStopSignals()
{
    g_stopRequested = false;
    stopHandler() = nullptr;
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
}

} // namespace os
