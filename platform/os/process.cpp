#include "process.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace os {

int runAndWait(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(-1))
        return -1;
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool shellOpen(const QString &file, const QStringList &arguments)
{
    const QFileInfo info(file);
    const bool program = (info.isFile() && info.isExecutable()) ||
                         (!file.contains(QLatin1Char('/')) && !info.exists() &&
                          !QStandardPaths::findExecutable(file).isEmpty());
    if (program)
        return startDetached(file, arguments);
    const QUrl url = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl(file);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace os
