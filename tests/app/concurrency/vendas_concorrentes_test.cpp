// Four workstations closing sales of the same five products at once, each
// through the program's own completion, against one store on a private
// Firebird server over TCP: every sale closes and the store's totals agree
// with what was sold.
#include "privateserver.h"
#include "workstations.h"

#include <gtest/gtest.h>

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
