/*
 * Turns the text items of a prepared page into a plain string list, and runs outside programs
 * while the caller waits.
 */
#include "reporttest.h"

#include <QProcess>
#include <QStandardPaths>

namespace reporttest {

QStringList texts(const vxreport::Page &page)
{
    QStringList out;
    for (const auto &p : page.items)
        if (p.kind == vxreport::Primitive::Text)
            out << p.text;
    return out;
}

QStringList textsStartingWith(const vxreport::Page &page, const QString &start)
{
    QStringList out;
    for (const QString &t : texts(page))
        if (t.startsWith(start))
            out << t;
    return out;
}

QString run(const QString &program, const QStringList &args, int *exitCode)
{
    QProcess p;
    p.start(program, args);
    // This is also false when the program could not start, giving -1 as well. A non-zero exit code
    // does not come this way: its output is still returned.
    if (!p.waitForFinished(60000)) {
        if (exitCode)
            *exitCode = -1;
        return QString();
    }
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool haveProgram(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace reporttest
