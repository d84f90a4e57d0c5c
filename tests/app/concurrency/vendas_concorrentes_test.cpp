// Four workstations closing sales of the same five products at once, each
// through the program's own completion, against one store on a private
// Firebird server over TCP: every sale closes and the store's totals agree
// with what was sold.
#include "platform/db/vxdb.h"
#include "privateserver.h"
#include "vx_database.h"
#include "workstations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(VendasConcorrentes, QuatroEstacoesFechamTodasAsVendasEOsTotaisConferem)
{
    if (!vxtest::PrivateServer::installed())
        GTEST_SKIP() << "no Firebird server installed (package firebird3.0-server)";
    vxtest::PrivateServer servidor;
    const QString porQue = servidor.start();
    ASSERT_TRUE(porQue.isEmpty()) << porQue.toStdString();
    concorrencia::Loja loja;
    const QString erro = concorrencia::criarLoja(servidor, QStringLiteral("LOJA.FDB"), loja);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();

    const concorrencia::Rodada r =
        concorrencia::rodar(loja, concorrencia::Modo::Programa, 4, 20, 20261217, 120);
    const std::string resumo =
        QStringLiteral("4 estações x 20 vendas: %1 fechadas, %2 falhas em %3 ms, a mais "
                       "longa em %4 ms")
            .arg(r.feitas())
            .arg(r.falhas())
            .arg(r.decorridoMs())
            .arg(r.maiorMs())
            .toStdString();
    EXPECT_TRUE(r.problemas.isEmpty()) << r.problemas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.falhas(), 0) << resumo << "\nvendas que não fecharam:\n"
                             << r.erros().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.feitas(), 80) << resumo;
    const QStringList diferencas = concorrencia::conferir(loja, r);
    EXPECT_TRUE(diferencas.isEmpty()) << resumo << '\n' << diferencas.join(QLatin1Char('\n')).toStdString();
}

// A product another workstation keeps held: each workstation's sale gives up
// with one message within the lock wait and the short pauses between its
// tries (not a lock wait a try), and nothing of it is stored.
TEST(VendasConcorrentes, UmProdutoPresoDaOMensagemDentroDaEsperaDeBloqueio)
{
    if (!vxtest::PrivateServer::installed())
        GTEST_SKIP() << "no Firebird server installed (package firebird3.0-server)";
    vxtest::PrivateServer servidor;
    const QString porQue = servidor.start();
    ASSERT_TRUE(porQue.isEmpty()) << porQue.toStdString();
    concorrencia::Loja loja;
    const QString erro = concorrencia::criarLoja(servidor, QStringLiteral("LOJA.FDB"), loja);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();

    vxdb::Database outra;
    outra.setDatabaseName(loja.conexao);
    outra.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=") + loja.senha
                   << QStringLiteral("lc_ctype=WIN1252");
    outra.Open();
    vxdb::Transaction segura(&outra);
    segura.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                    << QStringLiteral("wait");
    segura.StartTransaction();
    vxdb::Query q(&outra, &segura);
    q.setSQL(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = PRO_ESTOQUE WHERE PRO_CODIGO = %1")
                 .arg(loja.produtos[0]));
    q.ExecSQL();

    const concorrencia::Rodada r = concorrencia::rodar(loja, concorrencia::Modo::Programa, 3, 1, 20261218, 120);
    segura.Rollback();
    outra.Close();
    EXPECT_TRUE(r.problemas.isEmpty()) << r.problemas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.feitas(), 0);
    EXPECT_EQ(r.falhas(), 3);
    for (const QString &e : r.erros())
        EXPECT_TRUE(e.contains(QStringLiteral("Outro terminal está alterando os mesmos registros"))) << e.toStdString();
    // The default lock wait, and the pauses of every try.
    const qint64 limite = VXDBDefaultLockTimeout * 1000 + 300;
    std::printf("[ figures  ] 3 workstations, product held, lock wait %d s: longest sale to its message %lld ms\n",
                VXDBDefaultLockTimeout, static_cast<long long>(r.maiorMs()));
    EXPECT_LT(r.maiorMs(), limite + 700) << "a sale waited past the lock wait";
    EXPECT_GE(r.maiorMs(), VXDBDefaultLockTimeout * 1000 - 100);
    const QStringList diferencas = concorrencia::conferir(loja, r);
    EXPECT_TRUE(diferencas.isEmpty()) << diferencas.join(QLatin1Char('\n')).toStdString();
}
