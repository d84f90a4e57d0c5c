#include "shellopen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace os {

namespace {

// How long xdg-open is given to say that no program takes the file. Where
// the desktop has a launcher it hands the file over and ends well within it;
// without one it runs the program itself and is still running then.
constexpr int kRespostaMs = 1500;

ShellOpener &opener()
{
    static ShellOpener o;
    return o;
}

bool abrirComXdgOpen(const QString &xdgOpen, const QString &fileName)
{
    const QFileInfo info(fileName);
    auto *p = new QProcess;
    p->setProgram(xdgOpen);
    p->setArguments({info.exists() ? info.absoluteFilePath() : fileName});
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted(kRespostaMs)) {
        delete p;
        return false;
    }
    if (p->waitForFinished(kRespostaMs)) {
        const bool ok = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        delete p;
        return ok;
    }
    // The program that took the file runs on; its process object goes when
    // it ends (deleting it now would end the program).
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    return true;
}

} // namespace

bool ShellOpen(const QString &fileName)
{
    if (opener())
        return opener()(fileName);
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty())
        return abrirComXdgOpen(xdgOpen, fileName);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void setShellOpener(ShellOpener o)
{
    opener() = std::move(o);
}

} // namespace os
