// The session numbers of the SAT commands come from the store's generator
// GEN_SAT_SESSAO, from 1 to 999 998 and then again from 1: the device
// receives them and the answers' list records them. A database that does not
// hold the generator yet keeps the component's own number.
#include "comandos_fixture.h"

#include "radusat.h"
#include "satradu_comandos.h"
#include "testutil.h"

#include <QFile>

namespace {

using sattest::SatComandos;

} // namespace

TEST_F(SatComandos, sessoes_do_gerador_da_loja)
{
    struct
    {
        qint64 gerador; // before the command
        int sessao;
    } casos[] = {{0, 1}, {41, 42}, {999997, 999998}, {999998, 1}, {2 * 999998 + 4, 5}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.gerador);
        const qint64 atual = value(u("SELECT GEN_ID(GEN_SAT_SESSAO, 0) FROM RDB$DATABASE")).toLongLong();
        value(u("SELECT GEN_ID(GEN_SAT_SESSAO, %1) FROM RDB$DATABASE").arg(c.gerador - atual));
        SATRADU_ConsultarSAT();
        EXPECT_EQ(sat().numeroSessao(), c.sessao);
        EXPECT_EQ(sat().Resposta().NumeroSessao, c.sessao);
        EXPECT_TRUE(QFile::exists(pastaSat + u("/sessao_%1.txt").arg(c.sessao)));
        EXPECT_EQ(value(u("SELECT FIRST 1 SAR_INTER_NUMEROSESSAO FROM SATRETORNO ORDER BY SAR_CODIGO DESC")),
                  QString::number(c.sessao));
        EXPECT_EQ(value(u("SELECT GEN_ID(GEN_SAT_SESSAO, 0) FROM RDB$DATABASE")).toLongLong(), c.gerador + 1);
    }

    // Before the upgrade: the command still goes, with the component's number.
    exec(u("DROP SEQUENCE GEN_SAT_SESSAO"));
    SATRADU_ConsultarSAT();
    EXPECT_GE(sat().numeroSessao(), 0);
    EXPECT_LE(sat().numeroSessao(), 999998);
    EXPECT_EQ(sat().Resposta().NumeroSessao, sat().numeroSessao());
    EXPECT_TRUE(QFile::exists(pastaSat + u("/sessao_%1.txt").arg(sat().numeroSessao())));
}
