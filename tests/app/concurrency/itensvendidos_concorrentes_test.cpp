// Four workstations (isql processes) making sales, closing and reopening
// them, changing their day, customer and employee, changing, moving, adding
// and deleting their items and deleting sales, each change committed on its
// own (some rolled back), on one store database on a private Firebird server,
// while the program's start-up routine writes the items sold of the sales
// made before their table again and again on a connection of its own. When
// they are done the items sold are, column for column, the items of the
// closed sales.
#include "appfixture.h"
#include "estatisticas.h"
#include "platform/db/vxdb.h"
#include "privateserver.h"
#include "testutil.h"
#include "workstations.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <atomic>
#include <thread>
#include <vector>

namespace itensvendidosconcorrentes {

constexpr int kEstacoes = 4;
constexpr int kVendasIniciais = 10;
constexpr int kPassos = 80;

// A workstation's sales are its own (a sale is worked at one workstation at
// a time); the products, customers and employees are everybody's.
int primeiraVenda(int estacao)
{
    return 1000 * (estacao + 1);
}

QString item(int codigo, int venda, QRandomGenerator &r)
{
    return u("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
             "VEI_DESCONTO, VEI_ACRESCIMO, VEI_CUSTO) VALUES (%1, %2, %3, %4, %5, %6.%7, %8, 0, 1.25);\n")
        .arg(codigo)
        .arg(venda)
        .arg(9101 + r.bounded(4))
        .arg(r.bounded(3) == 0 ? u("7002") : u("NULL"))
        .arg(1 + r.bounded(3))
        .arg(r.bounded(1, 40))
        .arg(r.bounded(1000), 3, 10, QLatin1Char('0'))
        .arg(r.bounded(3) == 0 ? u("0.5") : u("0"));
}

QString venda(int codigo, bool fechada, QRandomGenerator &r)
{
    return u("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO, VEN_PAGO) VALUES (%1, CURRENT_DATE "
             "- %2, %3, %4, %5);\n")
        .arg(codigo)
        .arg(r.bounded(30))
        .arg(9101 + r.bounded(4))
        .arg(7001 + r.bounded(3))
        .arg(fechada ? 0 : 1);
}

// The sales a workstation has before the items sold have their table.
QString vendasIniciais(int estacao)
{
    QRandomGenerator r(7u + static_cast<quint32>(estacao));
    const int base = primeiraVenda(estacao);
    QString s;
    for (int v = 0; v < kVendasIniciais; ++v) {
        s += venda(base + v, v % 2 == 0, r);
        for (int i = 0; i < 2; ++i)
            s += item(10 * (base + v) + i, base + v, r);
    }
    return s;
}

// A workstation's changes in a phase: over its first sales and those it
// makes in the phase (codes from base + 100 * (phase + 1)).
QString roteiro(int estacao, int fase)
{
    QRandomGenerator r(20261229u + static_cast<quint32>(10 * fase + estacao));
    const int base = primeiraVenda(estacao);
    const int novas = base + 100 * (fase + 1);
    const int primeiroItem = 10 * (base + 900 + 50 * fase);
    int vendas = 0;
    int itensNovos = 0;
    const auto umaVenda = [&] {
        const int v = r.bounded(kVendasIniciais + vendas);
        return v < kVendasIniciais ? base + v : novas + v - kVendasIniciais;
    };
    // Items of the workstation's sales: the first two of its first sales,
    // and those it adds.
    const auto umItem = [&] {
        return r.bounded(2) == 0 || itensNovos == 0 ? 10 * (base + r.bounded(kVendasIniciais)) + r.bounded(2)
                                                    : primeiroItem + r.bounded(itensNovos);
    };
    QString s;
    for (int p = 0; p < kPassos; ++p) {
        s += u("SET TRANSACTION WAIT LOCK TIMEOUT 10 ISOLATION LEVEL READ COMMITTED RECORD_VERSION;\n");
        switch (r.bounded(9)) {
        case 0: {
            const int v = novas + vendas++;
            s += venda(v, r.bounded(3) != 0, r);
            for (int i = r.bounded(1, 4); i > 0; --i)
                s += item(primeiroItem + itensNovos++, v, r);
            break;
        }
        case 1:
            s += u("UPDATE VENDAS SET VEN_PAGO = %1 WHERE VEN_CODIGO = %2;\n").arg(r.bounded(2)).arg(umaVenda());
            break;
        case 2:
            s += u("UPDATE VENDAS SET VEN_DATA = CURRENT_DATE - %1, CON_CODIGO = %2, FUN_CODIGO = %3 WHERE "
                   "VEN_CODIGO = %4;\n")
                     .arg(r.bounded(30))
                     .arg(r.bounded(4) == 0 ? u("NULL") : QString::number(9101 + r.bounded(4)))
                     .arg(r.bounded(4) == 0 ? u("NULL") : QString::number(7001 + r.bounded(3)))
                     .arg(umaVenda());
            break;
        case 3:
            s += u("UPDATE VENDASITENS SET VEI_QTDE = %1, VEI_VALOR = VEI_VALOR + 0.333, VEI_DESCONTO = %2, "
                   "VEI_CUSTO = %3 WHERE VEI_CODIGO = %4;\n")
                     .arg(r.bounded(1, 5))
                     .arg(r.bounded(2) ? u("0.1") : u("NULL"))
                     .arg(r.bounded(2) ? u("2.5") : u("NULL"))
                     .arg(umItem());
            break;
        case 4:
            s += u("UPDATE VENDASITENS SET PRO_CODIGO = %1, FUN_CODIGO = %2 WHERE VEI_CODIGO = %3;\n")
                     .arg(9101 + r.bounded(4))
                     .arg(r.bounded(2) ? u("7003") : u("NULL"))
                     .arg(umItem());
            break;
        case 5:
            s += u("UPDATE VENDASITENS SET VEN_CODIGO = %1 WHERE VEI_CODIGO = %2;\n").arg(umaVenda()).arg(umItem());
            break;
        case 6:
            s += item(primeiroItem + itensNovos++, umaVenda(), r);
            break;
        case 7:
            s += u("DELETE FROM VENDASITENS WHERE VEI_CODIGO = %1;\n").arg(umItem());
            break;
        default:
            s += u("DELETE FROM VENDAS WHERE VEN_CODIGO = %1;\n").arg(umaVenda());
            break;
        }
        s += r.bounded(6) == 0 ? u("ROLLBACK;\n") : u("COMMIT;\n");
    }
    return s;
}

} // namespace itensvendidosconcorrentes

TEST(ItensVendidosEntreEstacoes, TheItemsSoldKeptByFourWorkstationsAndWrittenAgainAreThoseOfTheClosedSales)
{
    using namespace itensvendidosconcorrentes;
    if (!vxtest::PrivateServer::installed())
        GTEST_SKIP() << "no Firebird server installed (package firebird3.0-server)";
    vxtest::PrivateServer servidor;
    const QString porque = servidor.start();
    ASSERT_TRUE(porque.isEmpty()) << porque.toStdString();
    const QString arquivo = u("ITENSVENDIDOS.FDB");
    const QString erro = apptest::makeStoreDatabase(servidor.path(arquivo));
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    const QString banco = servidor.connectionString(arquivo);
    const auto conectar = [&](vxdb::Database &db) {
        db.setDatabaseName(banco);
        db.Params() << u("user_name=SYSDBA") << u("password=") + servidor.password << u("lc_ctype=WIN1252");
        db.Open();
    };
    vxdb::Database db;
    conectar(db);
    {
        vxdb::Transaction t(&db);
        vxdb::Query q(&db, &t);
        QString bloco = u("EXECUTE BLOCK AS BEGIN\n");
        for (int c = 9101; c <= 9104; ++c)
            bloco += u("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_ATIVO, PRO_ESTOQUE, PRO_NOME, PRO_UNIDADE) VALUES "
                       "(%1, 0, 1000, 'P', 'UN');\nINSERT INTO CONTATOS (CON_CODIGO, CON_SALDO, CON_NOME) VALUES "
                       "(%1, 0, 'C');\n")
                         .arg(c);
        for (int f = 7001; f <= 7003; ++f)
            bloco += u("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO) VALUES (%1, 'F', 0);\n").arg(f);
        for (int e = 0; e < kEstacoes; ++e)
            bloco += vendasIniciais(e);
        q.setSQL(bloco + u("END"));
        q.ExecSQL();
        // As on a store that had its sales before the table of the items sold.
        q.setSQL(u("DELETE FROM ITENSVENDIDOS"));
        q.ExecSQL();
        t.Commit();
    }
    ASSERT_EQ(concorrencia::valor(db, u("SELECT GEN_ID(GEN_ITENSVENDIDOS, 0) FROM RDB$DATABASE")), u("0"));
    ASSERT_NE(concorrencia::valor(db, QString::fromLatin1(concorrencia::kItensVendidosDiferentes)), u("0"));

    // The start-up's routine over and over, the table made to look unwritten
    // each time: it writes it whenever nobody holds a write of the sales.
    std::atomic<bool> parar{false};
    std::atomic<int> escritas{0}, recusadas{0};
    std::thread refazer([&] {
        vxdb::Database outra;
        conectar(outra);
        while (!parar) {
            concorrencia::valor(outra,
                                u("SELECT GEN_ID(GEN_ITENSVENDIDOS, -GEN_ID(GEN_ITENSVENDIDOS, 0)) FROM RDB$DATABASE"));
            (estatisticas::prepararItensVendidos(outra) ? escritas : recusadas)++;
        }
        outra.Close();
    });
    std::vector<std::unique_ptr<QProcess>> processos;
    for (int e = 0; e < kEstacoes; ++e)
        processos.push_back(concorrencia::isql(servidor, banco, roteiro(e, 0)));
    for (auto &p : processos) {
        ASSERT_TRUE(p->waitForFinished(180000));
        // isql rolls back the transaction it opened after the last commit.
        const QString saida = QString::fromUtf8(p->readAll()).trimmed();
        EXPECT_TRUE(saida.isEmpty() || saida == u("Rolling back work.")) << saida.toStdString();
    }
    parar = true;
    refazer.join();
    EXPECT_GT(escritas.load(), 0);

    // Written once more when nobody writes, and kept by the triggers alone
    // from then on.
    concorrencia::valor(db, u("SELECT GEN_ID(GEN_ITENSVENDIDOS, -GEN_ID(GEN_ITENSVENDIDOS, 0)) FROM RDB$DATABASE"));
    EXPECT_TRUE(estatisticas::prepararItensVendidos(db));
    EXPECT_EQ(concorrencia::valor(db, u("SELECT GEN_ID(GEN_ITENSVENDIDOS, 0) FROM RDB$DATABASE")), u("1"));
    EXPECT_EQ(concorrencia::valor(db, QString::fromLatin1(concorrencia::kItensVendidosDiferentes)), u("0"));
    std::vector<std::unique_ptr<QProcess>> depois;
    for (int e = 0; e < kEstacoes; ++e)
        depois.push_back(concorrencia::isql(servidor, banco, roteiro(e, 1)));
    for (auto &p : depois) {
        ASSERT_TRUE(p->waitForFinished(180000));
        p->readAll();
    }
    EXPECT_EQ(concorrencia::valor(db, QString::fromLatin1(concorrencia::kItensVendidosDiferentes)), u("0"));
    EXPECT_GT(concorrencia::valor(db, u("SELECT COUNT(*) FROM ITENSVENDIDOS")).toInt(), 40);
    db.Close();
}
