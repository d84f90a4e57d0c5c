#pragma once
// What the block tests share: a writer set up as the component sets its
// blocks, the block's lines flushed into a file and read back, and every
// line's field count held against the layout table.
#include "raduefdleiaute.h"
#include "radutxtclass.h"
#include "testutil.h"

#include <QDate>
#include <functional>
#include <optional>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

// gtest prints texts and lists of texts readably.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace efdteste {

inline void comoComponente(TRADuTXTClass &w, QStringList *erros = nullptr)
{
    w.setDelimitador(QStringLiteral("|"));
    w.setTrimString(true);
    w.setCurMascara(QStringLiteral("#0.00"));
    if (erros)
        w.OnError = [erros](const QString &m) { *erros << m; };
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

} // namespace efdteste
