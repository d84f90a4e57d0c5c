/*
 * Looks tools up on the PATH and runs them to their end, killing one that outlives its time-out.
 */
#include "processo.h"

#include <QProcess>
#include <QStandardPaths>

namespace testutil {

bool hasProgram(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString runProgram(const QString &program, const QStringList &args, int *exitCode, int timeoutMs)
{
    if (exitCode)
        *exitCode = -1;
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return QString();
    }
    // After a crash the -1 set above stays, since exitCode() is only valid for a normal exit.
    if (exitCode && p.exitStatus() == QProcess::NormalExit)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace testutil
