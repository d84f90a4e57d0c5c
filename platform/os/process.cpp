/*
 * Starts other programs, either waiting for their exit code or letting them go, and opens files
 * and addresses. runAndWait() waits in one of two ways: on the application's thread it turns a
 * local event loop with user input filtered out, elsewhere it simply blocks. shellOpen() decides
 * whether the text is a program, which goes to startDetached(), or something for the desktop to
 * open.
 */
#include "process.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace os {

namespace {

// While a program runs, what the user types or clicks is dropped: the windows
// keep painting, but the action that started the program cannot be started
// again (nor another one) until it ends.
class UserInputBlocker : public QObject
{
  public:
    UserInputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
    ~UserInputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Spontaneous events come from the window system; those the program sends itself pass, so
        // its own calls to close a window still work.
        if (!event->spontaneous())
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::Close:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

bool onApplicationThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

int runAndWait(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(-1))
        return -1;
    if (onApplicationThread()) {
        // The message loop runs while the program does, so the windows paint.
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&p, &QProcess::errorOccurred, &loop, [&p, &loop] {
            // An error such as a failed write can arrive while the program still runs; the loop
            // must then go on until the process is gone.
            if (p.state() == QProcess::NotRunning)
                loop.quit();
        });
        const UserInputBlocker blocker;
        // If the process is already over here, its finished signal has gone by and nothing would
        // end the loop.
        if (p.state() != QProcess::NotRunning)
            loop.exec();
    } else {
        p.waitForFinished(-1);
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool shellOpen(const QString &file, const QStringList &arguments)
{
    const QFileInfo info(file);
    // A bare name counts as a program only if nothing of that name exists in the current folder,
    // so a local document wins over a command on the PATH.
    const bool program = (info.isFile() && info.isExecutable()) ||
                         (!file.contains(QLatin1Char('/')) && !info.exists() &&
                          !QStandardPaths::findExecutable(file).isEmpty());
    if (program)
        return startDetached(file, arguments);
    const QUrl url = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl(file);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace os
