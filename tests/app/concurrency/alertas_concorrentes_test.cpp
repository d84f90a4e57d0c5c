// Four workstations (isql processes) writing cash-book entries, paying,
// renegotiating and deleting them, and moving the stock and balance of the
// same products and customers, each change committed on its own (some rolled
// back), while a fifth recounts the alerts' counts again and again, all on one
// store database on a private Firebird server. When they are done, the main
// window's counts of the open entries, the products and the customers are
// the counts of their conditions over the tables; and again after one more
// recount.
#include "alertascontados.h"
#include "appfixture.h"
#include "bibalertas.h"
#include "estatisticas.h"
#include "platform/db/vxdb.h"
#include "privateserver.h"
#include "testutil.h"
#include "workstations.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>

#include <memory>
#include <vector>

namespace alertasconcorrentes {

constexpr int kEstacoes = 4;
constexpr int kPassos = 60;
constexpr int kRecontagens = 40;

// A day around today, as the statements write it.
QString dia(QRandomGenerator &r)
{
    const int d = r.bounded(-8, 12);
    return u("CURRENT_DATE %1 %2").arg(d < 0 ? u("-") : u("+")).arg(std::abs(d));
}

QString diaOuNulo(QRandomGenerator &r)
{
    return r.bounded(4) == 0 ? u("NULL") : dia(r);
}

// One workstation's statements: its own entries (codes from base), and the
// shared products and customers 9101 to 9104.
QString roteiro(int estacao, int fase)
{
    QRandomGenerator r(20261228u + static_cast<quint32>(10 * fase + estacao));
    const int base = 100000 * (estacao + 1) + 50000 * fase;
    QString s;
    int feitos = 0;
    for (int i = 0; i < kPassos; ++i) {
        const QString fim = r.bounded(6) == 0 ? u("ROLLBACK;\n") : u("COMMIT;\n");
        switch (r.bounded(7)) {
        case 0:
        case 1:
            s += u("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_RENEGOCIADO, CAI_PAGAMENTO, "
                   "CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (%1, CURRENT_DATE, %2, %3, %4, 'E', 1, 0);\n")
                     .arg(base + feitos++)
                     .arg(diaOuNulo(r), diaOuNulo(r), r.bounded(3) == 0 ? dia(r) : u("NULL"));
            break;
        case 2:
            s += u("UPDATE CAIXA SET CAI_PAGAMENTO = %1 WHERE CAI_CODIGO BETWEEN %2 AND %3;\n")
                     .arg(r.bounded(2) ? u("CURRENT_DATE") : u("NULL"))
                     .arg(base + r.bounded(feitos + 1))
                     .arg(base + r.bounded(feitos + 1) + 2);
            break;
        case 3:
            s += u("UPDATE CAIXA SET CAI_RENEGOCIADO = %1, CAI_VENCIMENTO = %2 WHERE CAI_CODIGO = %3;\n")
                     .arg(diaOuNulo(r), diaOuNulo(r))
                     .arg(base + r.bounded(feitos + 1));
            break;
        case 4:
            s += u("DELETE FROM CAIXA WHERE CAI_CODIGO = %1;\n").arg(base + r.bounded(feitos + 1));
            break;
        case 5:
            s += u("UPDATE PRODUTOS SET PRO_ESTOQUE = PRO_ESTOQUE + %1, PRO_VALIDADEMENOR = %2 WHERE "
                   "PRO_CODIGO = %3;\n")
                     .arg(r.bounded(-3, 4))
                     .arg(r.bounded(3) == 0 ? u("CURRENT_DATE + 50") : diaOuNulo(r))
                     .arg(9101 + r.bounded(4));
            break;
        default:
            s += u("UPDATE CONTATOS SET CON_SALDO = CON_SALDO + %1, CON_VALIDADECARTAO = %2 WHERE "
                   "CON_CODIGO = %3;\n")
                     .arg(r.bounded(-20, 21))
                     .arg(diaOuNulo(r))
                     .arg(9101 + r.bounded(4));
            break;
        }
        s += fim;
    }
    return s;
}

} // namespace alertasconcorrentes

TEST(AlertasEntreEstacoes, TheCountsKeptByFourWorkstationsAndARecountAreTheCountsOfTheirConditions)
{
    using namespace alertasconcorrentes;
    using concorrencia::isql;
    using concorrencia::valor;
    if (!vxtest::PrivateServer::installed())
        GTEST_SKIP() << "no Firebird server installed (package firebird3.0-server)";
    vxtest::PrivateServer servidor;
    const QString porque = servidor.start();
    ASSERT_TRUE(porque.isEmpty()) << porque.toStdString();
    const QString arquivo = u("ALERTAS.FDB");
    const QString erro = apptest::makeStoreDatabase(servidor.path(arquivo));
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    const QString banco = servidor.connectionString(arquivo);

    vxdb::Database db;
    db.setDatabaseName(banco);
    db.Params() << u("user_name=SYSDBA") << u("password=") + servidor.password << u("lc_ctype=WIN1252");
    db.Open();
    {
        vxdb::Transaction t(&db);
        vxdb::Query q(&db, &t);
        for (int c = 9101; c <= 9104; ++c) {
            q.setSQL(u("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_ATIVO, PRO_ESTOQUE, PRO_ESTOQUEMIN, PRO_NOME, "
                       "PRO_UNIDADE) VALUES (%1, 0, 6, 5, 'P', 'UN')")
                         .arg(c));
            q.ExecSQL();
            q.setSQL(u("INSERT INTO CONTATOS (CON_CODIGO, CON_SALDO, CON_NOME) VALUES (%1, 0, 'C')").arg(c));
            q.ExecSQL();
        }
        t.Commit();
    }
    // The counts read the kept table from the first recount on.
    estatisticas::recontarAlertas(db, QDate::currentDate());

    // A workstation may meet the engine's update conflict on a shared row
    // another is writing, and a recount one on the rows another recount
    // folded: that change is not made. Nothing else may go wrong.
    const QStringList conflito{u("Statement failed, SQLSTATE = 40001"), u("deadlock"),
                               u("-update conflicts with concurrent update"), u("Rolling back work.")};
    const auto rodar = [&](const QStringList &roteiros) {
        std::vector<std::unique_ptr<QProcess>> processos;
        for (const QString &r : roteiros)
            processos.push_back(isql(servidor, banco, r));
        for (auto &p : processos) {
            ASSERT_TRUE(p->waitForFinished(180000));
            const QString saida = QString::fromUtf8(p->readAll()).trimmed();
            for (const QString &linha : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QString l = linha.trimmed();
                EXPECT_TRUE(conflito.contains(l) || l.startsWith(u("-concurrent transaction number is ")) ||
                            l.startsWith(u("-At procedure 'SP_ALERTASRECONTAR'")))
                    << saida.toStdString();
            }
        }
    };
    // The workstations' changes while the recounts run, then more changes
    // with no recount after them: those are counted by the triggers alone.
    QStringList primeira;
    for (int e = 0; e < kEstacoes; ++e)
        primeira << roteiro(e, 0);
    QString recontagens;
    for (int i = 0; i < kRecontagens; ++i)
        recontagens += u("SET TRANSACTION SNAPSHOT NO WAIT;\nEXECUTE PROCEDURE SP_ALERTASRECONTAR;\nCOMMIT;\n");
    primeira << recontagens;
    rodar(primeira);
    QStringList segunda;
    for (int e = 0; e < kEstacoes; ++e)
        segunda << roteiro(e, 1);
    rodar(segunda);

    const auto &alertas = apptest::alertasContados();
    ASSERT_NE(valor(db, u("SELECT GEN_ID(GEN_ALERTAS, 0) FROM RDB$DATABASE")), u("0"));
    EXPECT_GT(valor(db, u("SELECT COUNT(*) FROM CAIXA WHERE CAI_CODIGO >= 100000")).toInt(), 20);
    for (const auto &a : alertas)
        EXPECT_EQ(valor(db, bibalertas::sqlContagem(a.tag)), valor(db, QString::fromLatin1(a.condicao)))
            << "alerta " << a.tag;
    estatisticas::recontarAlertas(db, QDate::currentDate());
    for (const auto &a : alertas)
        EXPECT_EQ(valor(db, bibalertas::sqlContagem(a.tag)), valor(db, QString::fromLatin1(a.condicao)))
            << "alerta " << a.tag << " recontado";
    db.Close();
}
