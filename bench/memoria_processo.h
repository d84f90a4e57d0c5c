#pragma once
// The process's own memory figures for the benches that measure a peak
// (Linux: /proc/self/status).
#include <QFile>

namespace benchmemoria {

// A size of the process's status ("VmHWM:" the peak, "VmRSS:" resident now), in MB; -1 when unreadable.
inline double memoriaMB(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(qsizetype(qstrlen(campo))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The peak starts again from the resident size ("5" to clear_refs).
inline void reiniciarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace benchmemoria
