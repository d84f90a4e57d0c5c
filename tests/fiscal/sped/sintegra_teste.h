#pragma once
// What the Sintegra tests share: the file read back as another program reads
// it, and its totals records 90 recounted against its lines.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

namespace sintegrateste {

// The file as another program reads it: its lines, the type of each, and the
// 90 lines' counts.
struct ArquivoLido
{
    QByteArray bytes;
    QStringList linhas;
    QMap<QString, int> tipos90; // the type counts of the 90 lines
    int total90 = -1;           // the "99" total
    int linhas90 = 0;
    QString fins90; // the last character of every 90 line
};

inline ArquivoLido ler(const QString &caminho)
{
    ArquivoLido a;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return a;
    a.bytes = f.readAll();
    QList<QByteArray> brutas = a.bytes.split('\n');
    EXPECT_TRUE(brutas.last().isEmpty()) << "a última linha não termina em CR LF";
    brutas.removeLast();
    for (QByteArray b : brutas) {
        EXPECT_TRUE(b.endsWith('\r'));
        b.chop(1);
        const QString linha = QString::fromLatin1(b);
        a.linhas << linha;
        if (!linha.startsWith("90"))
            continue;
        ++a.linhas90;
        a.fins90 += linha.right(1);
        for (int p = 30; p + 10 <= 125 && linha.at(p) != ' '; p += 10) {
            const QString tipo = linha.mid(p, 2);
            if (tipo == "99")
                a.total90 = linha.mid(p + 2, 8).toInt();
            else
                a.tipos90[tipo] += linha.mid(p + 2, 8).toInt();
        }
    }
    return a;
}

// The 90 lines against the lines of the file.
inline void conferirTotais(const ArquivoLido &a)
{
    QMap<QString, int> contados;
    for (const QString &l : a.linhas)
        if (!l.startsWith("10") && !l.startsWith("11") && !l.startsWith("90"))
            contados[l.left(2)] += 1;
    EXPECT_EQ(a.tipos90, contados);
    EXPECT_EQ(a.total90, a.linhas.size());
    EXPECT_EQ(a.fins90, QString(a.linhas90, QChar('0' + a.linhas90)));
}

} // namespace sintegrateste
