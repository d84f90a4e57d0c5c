// A waited child that must not outlive the program: the program is killed
// (SIGKILL, nothing of it runs any more) and the child goes at once.
#include "platform/os/childprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// Whether the process still runs (a zombie waiting for its reaper does not).
bool vivo(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray linha = stat.readAll();
    const qsizetype fecha = linha.lastIndexOf(')');
    return fecha >= 0 && linha.size() > fecha + 2 && linha.at(fecha + 2) != 'Z';
}

} // namespace

TEST(EndWithThisProgram, AChildEndsWhenTheProgramIsKilled)
{
    // Run again as the program: it starts its child, says its number and waits.
    if (qEnvironmentVariableIsSet("VX_FILHO_COM_O_PAI")) {
        QProcess filho;
        os::EndWithThisProgram(filho);
        filho.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        ASSERT_TRUE(filho.waitForStarted());
        std::printf("filho %lld\n", static_cast<long long>(filho.processId()));
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return;
    }
    QProcess programa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VX_FILHO_COM_O_PAI"), QStringLiteral("1"));
    programa.setProcessEnvironment(env);
    programa.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=EndWithThisProgram.AChildEndsWhenTheProgramIsKilled")});
    ASSERT_TRUE(programa.waitForStarted());
    qint64 filho = 0;
    QElapsedTimer tempo;
    tempo.start();
    while (filho == 0 && tempo.elapsed() < 10000 && programa.waitForReadyRead(200))
        while (programa.canReadLine()) {
            const QByteArray linha = programa.readLine().trimmed();
            if (linha.startsWith("filho "))
                filho = linha.mid(6).toLongLong();
        }
    ASSERT_GT(filho, 0);
    ASSERT_TRUE(vivo(filho));
    ::kill(static_cast<pid_t>(programa.processId()), SIGKILL);
    ASSERT_TRUE(programa.waitForFinished(5000));
    tempo.restart();
    while (vivo(filho) && tempo.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const qint64 decorrido = tempo.elapsed();
    std::printf("[ figures  ] program killed: its child gone after %lld ms\n", static_cast<long long>(decorrido));
    EXPECT_FALSE(vivo(filho));
    if (vivo(filho))
        ::kill(static_cast<pid_t>(filho), SIGKILL);
}
