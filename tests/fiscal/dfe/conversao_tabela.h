#pragma once
// Checks a code conversion pair against one list of rows: each row gives a
// member, the code written for it and the code read back as it, and both
// directions are checked from that same row.
#include "testutil.h"
#include <QString>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace conversaoteste {

template <typename E> struct Linha
{
    E membro;
    const char *escreve;      // what <Name>ToStr gives
    const char *le = nullptr; // the code read back as the member; nullptr: the written one
    bool legivel = true;      // false: no code reads as this member
};

template <typename E> struct Tabela
{
    const char *nome;
    QString (*paraTexto)(E);
    E (*deTexto)(bool &, const QString &);
    std::size_t membros;              // the enumeration's member count: every member has a row
    E falha;                          // value of a failed read
    std::vector<const char *> recusa; // codes that must fail
    std::vector<Linha<E>> linhas;
};

template <typename E> QString codigoLido(const Linha<E> &l)
{
    return u(l.le ? l.le : l.escreve);
}

template <typename E> void confereFalha(const Tabela<E> &t, const QString &s)
{
    bool ok = true;
    EXPECT_EQ(int(t.deTexto(ok, s)), int(t.falha)) << "recusa \"" << qPrintable(s) << '"';
    EXPECT_FALSE(ok) << '"' << qPrintable(s) << '"';
}

template <typename E> void confere(const Tabela<E> &t)
{
    SCOPED_TRACE(t.nome);
    EXPECT_EQ(t.linhas.size(), t.membros) << "a row for every member";
    std::set<int> membros;
    std::set<QString> lidos;
    for (const auto &l : t.linhas) {
        EXPECT_TRUE(membros.insert(int(l.membro)).second) << "member listed twice " << int(l.membro);
        if (l.legivel) {
            EXPECT_TRUE(lidos.insert(codigoLido(l).toUpper()).second) << "code read twice " << l.escreve;
        }
    }
    for (const auto &l : t.linhas) {
        EXPECT_EQ(t.paraTexto(l.membro), u(l.escreve)) << "writing member " << int(l.membro);
        if (l.legivel) {
            const QString c = codigoLido(l);
            for (const QString &s : {c, c.toLower(), c.toUpper()}) {
                bool ok = false;
                EXPECT_EQ(int(t.deTexto(ok, s)), int(l.membro)) << "reading \"" << qPrintable(s) << '"';
                EXPECT_TRUE(ok) << '"' << qPrintable(s) << '"';
            }
            if (!c.isEmpty()) { // no trimming
                confereFalha(t, QLatin1Char(' ') + c);
                confereFalha(t, c + QLatin1Char(' '));
            }
        }
        // What is written reads back as the member whose reading code it is,
        // which for a shared code is not always the member written.
        const QString escrito = u(l.escreve);
        const Linha<E> *dono = nullptr;
        for (const auto &m : t.linhas)
            if (m.legivel && codigoLido(m).compare(escrito, Qt::CaseInsensitive) == 0)
                dono = &m;
        if (dono) {
            bool ok = false;
            EXPECT_EQ(int(t.deTexto(ok, escrito)), int(dono->membro))
                << "reading back \"" << l.escreve << '"';
            EXPECT_TRUE(ok);
        } else {
            confereFalha(t, escrito);
        }
    }
    for (const char *s : t.recusa)
        confereFalha(t, u(s));
    // A value outside the enumeration has no code.
    EXPECT_EQ(t.paraTexto(static_cast<E>(254)), QString());
}

} // namespace conversaoteste
