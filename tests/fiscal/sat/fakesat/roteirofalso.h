#pragma once
// The scripts and state files of the test doubles (the fake SAT device, the
// fake Integrador): lines of "key=value", blanks around both trimmed, lines
// starting with "#" and lines without a key ignored.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

namespace roteirofalso {

using Campos = QMap<QString, QString>;

// The file's keys; none when it cannot be read.
inline Campos LerChaves(const QString &arquivo)
{
    Campos c;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(linha).trimmed();
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual > 0 && !l.startsWith(QLatin1Char('#')))
            c.insert(l.left(igual).trimmed(), l.mid(igual + 1).trimmed());
    }
    return c;
}

} // namespace roteirofalso
