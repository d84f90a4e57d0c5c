#pragma once
// Statements read on a connection of their own, in a thread, while a window
// shows: a list's totals line and its alert counts pass over a whole table,
// which on a store of years takes longer than the list's first screen. The
// connection reads in a read-only committed transaction and ends with the job.
#include "platform/db/vxdb.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace vxbackground {

using Params = std::vector<std::pair<QString, vxdb::Value>>;

struct Statement
{
    QString sql;
    Params params;
};

// The first row a statement gave: its column names and values (none when it
// gave no row). A statement that failed is marked; the others still read.
struct Row
{
    bool failed = false;
    bool empty = true;
    QStringList names;
    std::vector<vxdb::Value> values;

    // The value of a column by name (as a field lookup finds it) as a number,
    // a null or no row reading 0; false when there is no such column or the
    // value is no number.
    bool number(const QString &name, double *value) const;
};

class Job
{
  public:
    // True when the statements have been read (or the job failed or was
    // stopped); waits up to ms for it.
    bool wait(int ms);
    // Stops the statement being read; the job ends as soon as the engine lets it.
    void cancel();
    // After the end: the connection could not be made, or the job was stopped.
    bool failed() const;
    bool cancelled() const;
    // After the end: one row per statement, in their order (empty when failed).
    const std::vector<Row> &rows() const;

    struct State;
    std::shared_ptr<State> state;
};

// Starts reading the statements on a new connection to the same database
// with the same connection parameters.
Job start(const vxdb::Database &db, std::vector<Statement> statements);
// Stops the jobs still reading and waits for their connections to end;
// called before the program's database is closed.
void endAll();

// The parameters of a query, by name, as a job reads them.
Params paramsOf(vxdb::Query &q);
void setParams(vxdb::Query &q, const Params &params);

} // namespace vxbackground
