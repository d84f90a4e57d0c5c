#include "sat_sessao.h"

#include "vx_database.h"

#include "platform/db/vxdb.h"

namespace {

// A database not yet upgraded lacks the generator: its workstations keep
// the component's own numbers until the upgrade brings it.
bool geradorDeSessoes(TVXDBManager &m)
{
    auto q = m.OpenQuery(QStringLiteral("SELECT COUNT(*) AS N FROM RDB$GENERATORS "
                                        "WHERE RDB$GENERATOR_NAME = 'GEN_SAT_SESSAO'"),
                         true);
    return q->FieldByName(QStringLiteral("N")).AsInteger() > 0;
}

} // namespace

int SATProximaSessao()
{
    // The wrap is the server's: the generator itself may run past 32 bits.
    auto q = VXDBManager()->OpenQuery(QStringLiteral("SELECT CAST(MOD(GEN_ID(GEN_SAT_SESSAO, 1) - 1, %1) + 1 "
                                                     "AS INTEGER) AS SESSAO FROM RDB$DATABASE")
                                          .arg(kSATMaiorSessao),
                                      true);
    return q->FieldByName(QStringLiteral("SESSAO")).AsInteger();
}

void SATNumeroSessao(int &NumeroSessao)
{
    TVXDBManager *m = VXDBManager();
    if (!m->Database || !m->Transaction || !m->Database->Connected() || !geradorDeSessoes(*m))
        return;
    NumeroSessao = SATProximaSessao();
}
