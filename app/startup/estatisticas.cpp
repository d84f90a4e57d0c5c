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

} // namespace

bool devida(vxdb::Database &db, const QDate &hoje)
{
    vxdb::Transaction tr;
    tr.setDefaultDatabase(&db);
    vxdb::Query q(&db, &tr);
    tr.StartTransaction();
    const qint64 dia = hoje.toJulianDay();
    const qint64 ultimo = valor(q, QStringLiteral("SELECT GEN_ID(GEN_ESTATISTICAS, 0) FROM RDB$DATABASE"));
    const bool devida = ultimo != 0 && dia - ultimo >= kIntervaloDias;
    // Noted before the work, so the workstations starting meanwhile leave it.
    if (ultimo == 0 || devida)
        valor(q, QStringLiteral("SELECT GEN_ID(GEN_ESTATISTICAS, %1) FROM RDB$DATABASE").arg(dia - ultimo));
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

void iniciar(vxdb::Database &db, const QString &banco, const QStringList &parametros)
{
    std::lock_guard<std::mutex> trava(g_trava);
    if (g_tarefa.t.joinable() || !devida(db, QDate::currentDate()))
        return;
    g_parar = false;
    g_tarefa.t = std::thread([banco, parametros] {
        try {
            vxdb::Database conexao;
            conexao.setDatabaseName(banco);
            conexao.Params() = parametros;
            conexao.Open();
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
