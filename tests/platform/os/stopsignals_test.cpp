// A stop request from outside, taken on the program's own thread: the stop runs on the main
// thread's event loop, and the programs it starts get both signals back.
#include "platform/os/stopsignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

// In a child of the test: exit code 7 when SIGTERM reached the stop routine, 2 when a program
// started afterwards had the signals blocked, 1 when nothing came.
void stopInAChild()
{
    os::takeStopSignalsOnOwnThread();
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("grep SigBlk /proc/self/status")});
    p.waitForFinished();
    const QByteArray mask = p.readAll().trimmed();
    if (!mask.endsWith("0000000000000000"))
        std::_Exit(2);
    os::installStopSignals([] { std::_Exit(7); });
    ::kill(::getpid(), SIGTERM);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::_Exit(1);
}

} // namespace

TEST(StopSignalsDeathTest, TakenOnTheProgramsOwnThreadAndGivenBackToItsChildren)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stopInAChild(), testing::ExitedWithCode(7), "");
}
