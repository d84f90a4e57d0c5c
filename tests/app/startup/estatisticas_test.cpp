// The weekly recount of the index statistics: a store never recounted only
// has its day noted, the recount comes when a week has passed (and not again
// the same week), it brings the statistics of a grown table up to its rows,
// and a stop asked before it leaves every index as it was.
#include "appfixture.h"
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

} // namespace
