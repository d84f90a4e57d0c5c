#pragma once
// What the block tests share: a writer set up as the component sets its
// blocks, the block's lines flushed into a file and read back, and every
// line's field count held against the layout table.
#include "raduefdbloco_0.h"
#include "raduefdleiaute.h"
#include "radutxtclass.h"
#include "testutil.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include <ostream>

namespace efdteste {

inline void comoComponente(TRADuTXTClass &w, QStringList *erros = nullptr)
{
    w.setDelimitador(QStringLiteral("|"));
    w.setTrimString(true);
    w.setCurMascara(QStringLiteral("#0.00"));
    if (erros)
        w.OnError = [erros](const QString &m) { *erros << m; };
}

// Block 0 and a block of the month starting on `inicio`, register 0000
// claiming `versao`.
inline void periodoEFD(TBloco_0 &b0, TRADuSPED &b, const QDate &inicio, TRADuVersaoLeiaute versao)
{
    const QDate fim = inicio.addMonths(1).addDays(-1);
    for (TRADuSPED *x : {static_cast<TRADuSPED *>(&b0), &b}) {
        x->setDT_INI(inicio);
        x->setDT_FIN(fim);
    }
    b0.GetRegistro0000()->COD_VER = versao;
}

// Flushes the writer's buffer into a new file and gives the file's lines back
// (without CR LF), checking the file's line ends on the way.
inline QStringList gravarELer(TRADuTXTClass &w)
{
    auto dir = testutil::tempDir();
    w.setNomeArquivo(dir->path() + QStringLiteral("/efd.txt"));
    w.GravarBuffer();
    const QByteArray bytes = testutil::readFile(w.NomeArquivo());
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
    QStringList linhas;
    for (const QByteArray &l : bytes.split('\n')) {
        if (l.isEmpty())
            continue;
        EXPECT_TRUE(l.endsWith('\r'));
        linhas << QString::fromLatin1(l.chopped(1));
    }
    return linhas;
}

// Every line of a register of the layout has the fields the table gives for
// the version and period.
inline void conferirCampos(const QStringList &linhas, TRADuVersaoLeiaute versao, const QDate &inicio)
{
    for (const QString &l : linhas) {
        const QStringList campos = l.split('|');
        ASSERT_GE(campos.size(), 3) << l.toStdString();
        const TRegistroEFD *r = RegistroEFD(campos.at(1));
        ASSERT_NE(r, nullptr) << l.toStdString();
        EXPECT_EQ(campos.size() - 2, QuantidadeCamposEFD(*r, versao, inicio))
            << TextoVersaoLeiaute(versao).toStdString() << " " << l.toStdString();
    }
}

// An EFD file read back as another program would.
struct EfdLido
{
    QList<QStringList> linhas;      // fields of each line, without the empty ends
    QStringList ordem;              // register types in the order first met
    QMap<QString, int> porRegistro; // lines per register type
    QString blocos;                 // the block letters in file order, each once
    QStringList brutas;             // the lines as written
};

inline EfdLido lerEfd(const QString &caminho)
{
    EfdLido a;
    const QByteArray bytes = testutil::readFile(caminho);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    for (const QByteArray &l : bytes.split('\n')) {
        if (l.isEmpty())
            continue;
        EXPECT_TRUE(l.endsWith('\r'));
        const QString texto = QString::fromLatin1(l.chopped(1));
        EXPECT_TRUE(texto.startsWith('|') && texto.endsWith('|')) << texto.toStdString();
        QStringList campos = texto.split('|');
        campos = campos.mid(1, campos.size() - 2);
        const QString reg = campos.value(0);
        if (!a.porRegistro.contains(reg))
            a.ordem << reg;
        a.porRegistro[reg] += 1;
        if (!a.blocos.endsWith(reg.at(0)))
            a.blocos += reg.at(0);
        a.linhas << campos;
        a.brutas << texto;
    }
    return a;
}

// The single value of the only line of a register.
inline QString valor(const EfdLido &a, const QString &reg, int campo = 1)
{
    QString v;
    int vistos = 0;
    for (const QStringList &l : a.linhas)
        if (l.value(0) == reg) {
            v = l.value(campo);
            ++vistos;
        }
    EXPECT_EQ(vistos, 1) << reg.toStdString();
    return v;
}

// Block 9 says what the file holds: one 9900 per register type in the order
// the types first appear, each with its lines (only block E's own settlement,
// E100 and E110, is listed with 0 when block E shows data without it); each
// block's closing register counts the block's lines; 9990 block 9's and 9999
// the file's.
inline void conferirTotais(const EfdLido &a)
{
    QStringList entradas;
    for (const QStringList &l : a.linhas)
        if (l.value(0) == QLatin1String("9900")) {
            EXPECT_EQ(l.value(2).toInt(), a.porRegistro.value(l.value(1))) << l.value(1).toStdString();
            if (l.value(2) == QLatin1String("0"))
                EXPECT_TRUE(l.value(1) == QLatin1String("E100") || l.value(1) == QLatin1String("E110"))
                    << l.value(1).toStdString();
            else
                entradas << l.value(1);
        }
    EXPECT_EQ(entradas, a.ordem);

    QMap<QChar, int> porBloco;
    for (const QStringList &l : a.linhas)
        porBloco[l.value(0).at(0)] += 1;
    for (const QStringList &l : a.linhas) {
        const QString reg = l.value(0);
        if (reg.endsWith(QLatin1String("990")) && reg != QLatin1String("9990")) {
            EXPECT_EQ(l.value(1).toInt(), porBloco.value(reg.at(0))) << reg.toStdString();
        }
    }
    EXPECT_EQ(valor(a, "9990").toInt(), porBloco.value('9'));
    EXPECT_EQ(valor(a, "9999").toInt(), a.linhas.size());
}

} // namespace efdteste
