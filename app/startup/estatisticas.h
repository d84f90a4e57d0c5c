#pragma once
// The index statistics of the store's database kept current. The engine
// takes them when an index is made (for a new store, on empty tables) and
// never again by itself; a store of years would keep plans chosen for a
// store of days. Once a week a workstation recounts them after its start,
// on a connection of its own, one index at a time, while the staff works:
// nothing waits for it, and the program's end stops it after the index it
// is on. The day of the last recount is the database's (the generator
// GEN_ESTATISTICAS holds it as a Julian day), so one workstation a week does it.
#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>

namespace vxdb {
class Database;
}

namespace estatisticas {

// Days between two recounts.
constexpr int kIntervaloDias = 7;

// Whether a recount is due on the database `hoje`, noting the day when it is.
// A database never recounted (a new store, or one just upgraded to this
// schema) only has its day noted: its first recount comes a week later.
bool devida(vxdb::Database &db, const QDate &hoje);
// Every active index of the store's tables recounted, each committed, until
// `parar` turns true. Answers the indexes recounted.
int recontar(vxdb::Database &db, const std::atomic<bool> &parar);

// The counts the main window's largest alerts read (ALERTASCONTAGEM, kept by
// their tables' triggers) made again from the tables once a day, by the
// first workstation to start that day: the rows of each change fold into one
// per alert and day. GEN_ALERTAS holds the day (Julian) of the last recount
// committed; until the first one the alerts count their tables themselves.
bool alertasDevida(vxdb::Database &db, const QDate &hoje);
// Recounts them in one snapshot transaction (another workstation recounting
// at the same time makes one of them fail: nothing is lost) and notes the day.
void recontarAlertas(vxdb::Database &db, const QDate &hoje);

// The items of the closed sales (ITENSVENDIDOS, kept by the triggers of the
// sales and their items) written for the sales made before the table, once:
// GEN_ITENSVENDIDOS turns 1 when they are. The sales and their items are
// reserved for it (the others read them, their writes wait): a workstation
// writing them at that moment makes it fail, and the next start tries
// again. Answers whether the table holds them.
bool prepararItensVendidos(vxdb::Database &db);

// At the start, on the program's connection: when a recount is due, it runs
// in the background on a connection of its own; returns at once.
void iniciar(vxdb::Database &db, const QString &banco, const QStringList &parametros);
// Asks a recount under way to stop after its current index, and waits for it.
void encerrar();

} // namespace estatisticas
