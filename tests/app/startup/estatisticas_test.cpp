// The weekly recount of the index statistics: a store never recounted only
// has its day noted, the recount comes when a week has passed (and not again
// the same week), it brings the statistics of a grown table up to its rows,
// and a stop asked before it leaves every index as it was. The daily recount
// of the largest alerts' counts: before it and after it, through every
// change of the counted rows, each alert counts the rows of its condition.
#include "alertascontados.h"
#include "appfixture.h"
#include "bibalertas.h"
#include "estatisticas.h"

#include "platform/db/vxdb.h"

#include <atomic>

using apptest::StoreTest;

namespace {

class EstatisticasTest : public StoreTest
{
  protected:
    // The selectivity the engine keeps for the index, as text.
    QString selectivity(const char *indice)
    {
        return value(QStringLiteral("SELECT CAST(RDB$STATISTICS AS NUMERIC(18,9)) FROM RDB$INDICES WHERE "
                                    "RDB$INDEX_NAME = '%1'")
                         .arg(QLatin1String(indice)));
    }
};

TEST_F(EstatisticasTest, RecountsOnceAWeekAfterTheFirstDayNoted)
{
    const QDate dia(2026, 3, 2);
    EXPECT_FALSE(estatisticas::devida(dm->BaseDados, dia)) << "a store never recounted waits a week";
    EXPECT_FALSE(estatisticas::devida(dm->BaseDados, dia.addDays(estatisticas::kIntervaloDias - 1)));
    EXPECT_TRUE(estatisticas::devida(dm->BaseDados, dia.addDays(estatisticas::kIntervaloDias)));
    EXPECT_FALSE(estatisticas::devida(dm->BaseDados, dia.addDays(estatisticas::kIntervaloDias)))
        << "the day is noted with the first workstation's start";
    EXPECT_EQ(value(QStringLiteral("SELECT GEN_ID(GEN_ESTATISTICAS, 0) FROM RDB$DATABASE")),
              QString::number(dia.addDays(estatisticas::kIntervaloDias).toJulianDay()));
}

TEST_F(EstatisticasTest, TheRecountBringsAGrownTableUpToItsRows)
{
    exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 3000) DO BEGIN "
                        "INSERT INTO LOG (LOG_CODIGO, LOG_DATA) VALUES (:I, DATE '2020-01-01' + MOD(:I, 300)); "
                        "I = I + 1; END END"));
    const QString antes = selectivity("IX_LOG_LOG_DATA");
    std::atomic<bool> parar{true};
    EXPECT_EQ(estatisticas::recontar(dm->BaseDados, parar), 0);
    EXPECT_EQ(selectivity("IX_LOG_LOG_DATA"), antes);
    parar = false;
    EXPECT_GT(estatisticas::recontar(dm->BaseDados, parar), 100);
    // 300 distinct days: one in 300.
    EXPECT_EQ(selectivity("IX_LOG_LOG_DATA"), QStringLiteral("0.003333333"));
}

// The main window's counts of the open cash-book entries, the products and
// the customers, as the alerts are given them: the count of each condition
// over its table.
TEST_F(EstatisticasTest, TheLargestAlertsCountTheRowsOfTheirConditionsBeforeAndAfterTheirRecount)
{
    const auto &alertas = apptest::alertasContados();
    const auto conferir = [&](const char *quando) {
        for (const auto &a : alertas)
            EXPECT_EQ(value(bibalertas::sqlContagem(a.tag)), value(QString::fromLatin1(a.condicao)))
                << quando << ", alerta " << a.tag;
    };
    // code, due, renegotiated, paid
    const char *const caixa[] = {
        "9001, CURRENT_DATE + 4, NULL, NULL",          "9002, CURRENT_DATE + 5, NULL, NULL",
        "9003, CURRENT_DATE + 30, CURRENT_DATE - 1, NULL", "9004, NULL, NULL, NULL",
        "9005, CURRENT_DATE, NULL, CURRENT_DATE",      "9006, NULL, CURRENT_DATE + 2, NULL",
        "9007, CURRENT_DATE - 400, CURRENT_DATE + 9, NULL", "9008, NULL, CURRENT_DATE + 6, NULL",
    };
    for (const char *l : caixa) {
        const QStringList c = QString::fromLatin1(l).split(QStringLiteral(", "));
        exec(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_RENEGOCIADO, "
                            "CAI_PAGAMENTO, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (%1, CURRENT_DATE, "
                            "%2, %3, %4, 'X', 1, 0)")
                 .arg(c[0], c[1], c[2], c[3]));
    }
    // code, active, stock, minimum, validity
    const char *const produtos[] = {
        "9001, 0, 3, 5, NULL",   "9002, 0, 5, 5, NULL",  "9003, 0, 6, 5, NULL",
        "9004, 0, NULL, 5, CURRENT_DATE + 45", "9005, 0, 3, NULL, NULL", "9006, 1, 3, 5, NULL",
        "9007, 0, 10, 5, CURRENT_DATE + 46", "9008, NULL, 1, 5, NULL",
    };
    for (const char *l : produtos)
        exec(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_ATIVO, PRO_ESTOQUE, PRO_ESTOQUEMIN, "
                            "PRO_VALIDADEMENOR, PRO_NOME, PRO_UNIDADE) VALUES (%1, 'P', 'UN')")
                 .arg(QString::fromLatin1(l)));
    // code, balance, card's validity
    const char *const contatos[] = {
        "9001, 10, NULL", "9002, 0, CURRENT_DATE", "9003, 0, CURRENT_DATE + 1",
        "9004, -5, NULL", "9005, NULL, CURRENT_DATE - 1", "9006, 0.01, CURRENT_DATE + 1",
    };
    for (const char *l : contatos)
        exec(QStringLiteral("INSERT INTO CONTATOS (CON_CODIGO, CON_SALDO, CON_VALIDADECARTAO, CON_NOME) "
                            "VALUES (%1, 'C')")
                 .arg(QString::fromLatin1(l)));
    conferir("nunca recontadas");
    EXPECT_TRUE(estatisticas::alertasDevida(dm->BaseDados, QDate::currentDate()));

    estatisticas::recontarAlertas(dm->BaseDados, QDate::currentDate());
    EXPECT_FALSE(estatisticas::alertasDevida(dm->BaseDados, QDate::currentDate()));
    EXPECT_TRUE(estatisticas::alertasDevida(dm->BaseDados, QDate::currentDate().addDays(1)));
    EXPECT_NE(value(QStringLiteral("SELECT GEN_ID(GEN_ALERTAS, 0) FROM RDB$DATABASE")), QStringLiteral("0"));
    conferir("recontadas");

    // Every kind of change of a counted row, each on its own and then all at once.
    const char *const mudancas[] = {
        "UPDATE CAIXA SET CAI_PAGAMENTO = CURRENT_DATE WHERE CAI_CODIGO = 9001",
        "UPDATE CAIXA SET CAI_RENEGOCIADO = CURRENT_DATE WHERE CAI_CODIGO = 9002",
        "UPDATE CAIXA SET CAI_PAGAMENTO = NULL WHERE CAI_CODIGO = 9005",
        "UPDATE CAIXA SET CAI_RENEGOCIADO = NULL WHERE CAI_CODIGO IN (9006, 9007)",
        "UPDATE CAIXA SET CAI_HISTORICO = 'Y'",
        "DELETE FROM CAIXA WHERE CAI_CODIGO = 9003",
        "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) "
        "VALUES (9010, CURRENT_DATE, CURRENT_DATE - 3, 'X', 0, 1)",
        "UPDATE PRODUTOS SET PRO_ESTOQUE = 2 WHERE PRO_CODIGO = 9003",
        "UPDATE PRODUTOS SET PRO_ESTOQUE = PRO_ESTOQUE + 10 WHERE PRO_CODIGO IN (9001, 9002)",
        "UPDATE PRODUTOS SET PRO_ATIVO = 1 WHERE PRO_CODIGO = 9004",
        "UPDATE PRODUTOS SET PRO_ATIVO = 0 WHERE PRO_CODIGO IN (9006, 9008)",
        "UPDATE PRODUTOS SET PRO_VALIDADEMENOR = CURRENT_DATE WHERE PRO_CODIGO = 9007",
        "DELETE FROM PRODUTOS WHERE PRO_CODIGO = 9005",
        "UPDATE CONTATOS SET CON_SALDO = 0 WHERE CON_CODIGO = 9001",
        "UPDATE CONTATOS SET CON_SALDO = 3 WHERE CON_CODIGO IN (9003, 9004)",
        "UPDATE CONTATOS SET CON_VALIDADECARTAO = CURRENT_DATE - 10 WHERE CON_CODIGO = 9006",
        "DELETE FROM CONTATOS WHERE CON_CODIGO = 9002",
        "UPDATE CONTATOS SET CON_NOME = 'D'",
    };
    for (const char *m : mudancas) {
        exec(QString::fromLatin1(m));
        conferir(m);
    }
    // The next day's recount folds the changes: the counts stay.
    estatisticas::recontarAlertas(dm->BaseDados, QDate::currentDate());
    conferir("recontadas de novo");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ALERTASCONTAGEM WHERE ALC_ALERTA = 1 AND ALC_DATA = "
                                   "CURRENT_DATE - 3")),
              QStringLiteral("1"));
}

} // namespace

// The items sold of the sales made before their table: refused while
// another workstation holds a write of the sales, written once it has ended,
// and not again.
TEST_F(EstatisticasTest, TheItemsSoldOfTheEarlierSalesAreWrittenOnceWhileNobodyWritesTheSales)
{
    const QString feitos = QStringLiteral("SELECT GEN_ID(GEN_ITENSVENDIDOS, 0) FROM RDB$DATABASE");
    ASSERT_EQ(value(feitos), QStringLiteral("0"));
    exec(QStringLiteral(
        "EXECUTE BLOCK AS BEGIN "
        "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_PAGO) VALUES (501, '2026-03-02', 0); "
        "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_PAGO) VALUES (502, '2026-03-03', 1); "
        "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, VEI_QTDE, VEI_VALOR) VALUES (5011, 501, 2, 1.5); "
        "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, VEI_QTDE, VEI_VALOR) VALUES (5021, 502, 1, 9); "
        "DELETE FROM ITENSVENDIDOS; END"));

    vxdb::Database outra;
    outra.setDatabaseName(dm->BaseDados.DatabaseName());
    outra.Params() = dm->BaseDados.Params();
    outra.Open();
    vxdb::Transaction escrita(&outra);
    escrita.Params() << QStringLiteral("read_committed") << QStringLiteral("wait");
    escrita.StartTransaction();
    vxdb::Query q(&outra, &escrita);
    q.setSQL(QStringLiteral("UPDATE VENDAS SET VEN_OBS = 'NO BALCAO' WHERE VEN_CODIGO = 502"));
    q.ExecSQL();
    EXPECT_FALSE(estatisticas::prepararItensVendidos(dm->BaseDados));
    EXPECT_EQ(value(feitos), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ITENSVENDIDOS")), QStringLiteral("0"));
    escrita.Commit();

    EXPECT_TRUE(estatisticas::prepararItensVendidos(dm->BaseDados));
    EXPECT_EQ(value(feitos), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(ITV_CODIGO || ':' || ITV_TOTAL) FROM ITENSVENDIDOS WHERE ITV_VENDA IN (501, 502)")),
              QStringLiteral("5011:3.00"));
    exec(QStringLiteral("DELETE FROM ITENSVENDIDOS"));
    EXPECT_TRUE(estatisticas::prepararItensVendidos(dm->BaseDados));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ITENSVENDIDOS")), QStringLiteral("0"));
    outra.Close();
}
