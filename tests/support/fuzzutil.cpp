/*
 * Runs outside programs with a time limit and uses that to configure and build a CMake project.
 * Both functions report through Execucao: whether the program ended in time, its exit code and its
 * output. A build counts as good only when terminou is true and codigo is 0.
 */
#include "fuzzutil.h"
#include "testutil.h"

#include <QProcess>
#include <QStandardPaths>

namespace fuzzutil {

Execucao executar(const QString &programa, const QStringList &argumentos, int limiteMs)
{
    QProcess p;
    // Error output is merged into the normal output, so saida keeps the messages in with the rest.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    Execucao r;
    if (!p.waitForStarted()) {
        // A program that never started has no output, so the reason takes its place.
        r.saida = programa + QStringLiteral(": ") + p.errorString();
        return r;
    }
    r.terminou = p.waitForFinished(limiteMs);
    if (!r.terminou) {
        p.kill();
        // Waits for the killed process to end before its status and remaining output are read.
        p.waitForFinished();
    }
    // A crashed or killed process has no meaningful exit code, so -1 stands for it.
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saida = QString::fromLocal8Bit(p.readAll());
    return r;
}

Execucao construir(const QString &fonte, const QString &build, const QString &alvo)
{
    QStringList configurar = {QStringLiteral("-S"),
                              fonte,
                              QStringLiteral("-B"),
                              build,
                              QStringLiteral("-G"),
                              QStringLiteral("Ninja"),
                              QStringLiteral("-DCMAKE_CXX_COMPILER=clang++"),
                              QStringLiteral("-DCMAKE_BUILD_TYPE=RelWithDebInfo"),
                              QStringLiteral("-DVX_SOURCE_DIR=") + testutil::sourcePath(),
                              QStringLiteral("-DVX_BINARY_DIR=") + testutil::buildPath()};
    // The compiler cache is used only where it is installed, so the build does not depend on it.
    if (!QStandardPaths::findExecutable(QStringLiteral("ccache")).isEmpty())
        configurar << QStringLiteral("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache");
    Execucao r = executar(QStringLiteral("cmake"), configurar, 300000);
    // A failed configuration is returned as it is, with its own output, and the build is not
    // tried.
    if (!r.terminou || r.codigo != 0)
        return r;
    QStringList construir = {QStringLiteral("--build"), build};
    if (!alvo.isEmpty())
        construir << QStringLiteral("--target") << alvo;
    // The build may take 15 minutes, the configuration above 5; an empty alvo builds the default
    // target.
    return executar(QStringLiteral("cmake"), construir, 900000);
}

} // namespace fuzzutil
