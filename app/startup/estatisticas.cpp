#include "estatisticas.h"

#include "platform/db/vxdb.h"

#include <exception>
#include <mutex>
#include <thread>

namespace estatisticas {

namespace {

std::mutex g_trava;
std::atomic<bool> g_parar{false};
// A recount still running when the program ends without its data module's
// end stops after its index too.
struct Tarefa
{
    std::thread t;
    ~Tarefa()
    {
        g_parar = true;
        if (t.joinable())
            t.join();
    }
} g_tarefa;

qint64 valor(vxdb::Query &q, const QString &sql)
{
    q.setSQL(sql);
    q.Open();
    const qint64 v = q.Eof() ? 0 : q.Fields(0).AsLargeInt();
    q.Close();
    return v;
}

// The day (Julian) a generator of the database holds, and the generator
// moved to another day.
qint64 diaAnotado(vxdb::Query &q, const QString &gerador)
{
    return valor(q, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(gerador));
}

void anotarDia(vxdb::Query &q, const QString &gerador, qint64 ultimo, qint64 dia)
{
    valor(q, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(gerador).arg(dia - ultimo));
}

} // namespace

bool devida(vxdb::Database &db, const QDate &hoje)
{
    vxdb::Transaction tr;
    tr.setDefaultDatabase(&db);
    vxdb::Query q(&db, &tr);
    tr.StartTransaction();
    const qint64 dia = hoje.toJulianDay();
    const qint64 ultimo = diaAnotado(q, QStringLiteral("GEN_ESTATISTICAS"));
    const bool devida = ultimo != 0 && dia - ultimo >= kIntervaloDias;
    // Noted before the work, so the workstations starting meanwhile leave it.
    if (ultimo == 0 || devida)
        anotarDia(q, QStringLiteral("GEN_ESTATISTICAS"), ultimo, dia);
    tr.Commit();
    return devida;
}

int recontar(vxdb::Database &db, const std::atomic<bool> &parar)
{
    vxdb::Transaction tr;
    tr.setDefaultDatabase(&db);
    vxdb::Query q(&db, &tr);
    QStringList indices;
    tr.StartTransaction();
    q.setSQL(QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I JOIN RDB$RELATIONS R ON "
                            "R.RDB$RELATION_NAME = I.RDB$RELATION_NAME WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                            "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 ORDER BY I.RDB$INDEX_NAME"));
    q.Open();
    for (; !q.Eof(); q.Next())
        indices << q.Fields(0).AsString();
    q.Close();
    tr.Commit();
    int feitos = 0;
    for (const QString &indice : indices) {
        if (parar)
            break;
        tr.StartTransaction();
        q.setSQL(QStringLiteral("SET STATISTICS INDEX ") + indice);
        q.ExecSQL();
        tr.Commit();
        ++feitos;
    }
    return feitos;
}

bool alertasDevida(vxdb::Database &db, const QDate &hoje)
{
    vxdb::Transaction tr;
    tr.setDefaultDatabase(&db);
    vxdb::Query q(&db, &tr);
    tr.StartTransaction();
    const qint64 ultimo = diaAnotado(q, QStringLiteral("GEN_ALERTAS"));
    tr.Commit();
    return ultimo != hoje.toJulianDay();
}

void recontarAlertas(vxdb::Database &db, const QDate &hoje)
{
    vxdb::Transaction tr;
    tr.setDefaultDatabase(&db);
    tr.Params() = {QStringLiteral("concurrency"), QStringLiteral("nowait")};
    vxdb::Query q(&db, &tr);
    // A failure leaves the transaction to roll back as it goes.
    tr.StartTransaction();
    q.setSQL(QStringLiteral("EXECUTE PROCEDURE SP_ALERTASRECONTAR"));
    q.ExecSQL();
    tr.Commit();
    // Noted once the counts are committed: the alerts read them from then on.
    tr.StartTransaction();
    anotarDia(q, QStringLiteral("GEN_ALERTAS"), diaAnotado(q, QStringLiteral("GEN_ALERTAS")), hoje.toJulianDay());
    tr.Commit();
}

bool prepararItensVendidos(vxdb::Database &db)
{
    vxdb::Transaction tr;
    tr.setDefaultDatabase(&db);
    vxdb::Query q(&db, &tr);
    tr.StartTransaction();
    const bool feitos = valor(q, QStringLiteral("SELECT GEN_ID(GEN_ITENSVENDIDOS, 0) FROM RDB$DATABASE")) != 0;
    tr.Commit();
    if (feitos)
        return true;
    tr.Params() = {QStringLiteral("concurrency"), QStringLiteral("nowait"), QStringLiteral("protected_read=VENDAS"),
                   QStringLiteral("protected_read=VENDASITENS")};
    try {
        tr.StartTransaction();
        q.setSQL(QStringLiteral("EXECUTE PROCEDURE SP_ITENSVENDIDOSREFAZER"));
        q.ExecSQL();
        tr.Commit();
    } catch (const std::exception &) {
        if (tr.InTransaction())
            tr.Rollback();
        return false;
    }
    tr.Params() = {QStringLiteral("concurrency"), QStringLiteral("nowait")};
    tr.StartTransaction();
    valor(q, QStringLiteral("SELECT GEN_ID(GEN_ITENSVENDIDOS, 1 - GEN_ID(GEN_ITENSVENDIDOS, 0)) FROM RDB$DATABASE"));
    tr.Commit();
    return true;
}

void iniciar(vxdb::Database &db, const QString &banco, const QStringList &parametros)
{
    std::lock_guard<std::mutex> trava(g_trava);
    if (g_tarefa.t.joinable())
        return;
    const QDate hoje = QDate::currentDate();
    const bool alertas = alertasDevida(db, hoje);
    const bool indices = devida(db, hoje);
    if (!alertas && !indices)
        return;
    g_parar = false;
    g_tarefa.t = std::thread([banco, parametros, hoje, alertas, indices] {
        try {
            vxdb::Database conexao;
            conexao.setDatabaseName(banco);
            conexao.Params() = parametros;
            conexao.Open();
            if (alertas) {
                try {
                    recontarAlertas(conexao, hoje);
                } catch (const std::exception &) {
                    // Another workstation's recount, or the next start's.
                }
            }
            if (indices && !g_parar)
                recontar(conexao, g_parar);
            conexao.Close();
        } catch (const std::exception &) {
            // The next week's start tries again: the plans that matter do not depend on the statistics.
        }
    });
}

void encerrar()
{
    std::lock_guard<std::mutex> trava(g_trava);
    if (!g_tarefa.t.joinable())
        return;
    g_parar = true;
    g_tarefa.t.join();
}

} // namespace estatisticas
