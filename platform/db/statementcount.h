#pragma once
// Statements sent to the server by every query and dataset of the process:
// each open of a cursor and each execution counts one; fetching rows and
// preparing count nothing. Tests and benchmarks read it before and after a
// routine to see how many round trips the routine costs.
#include <QString>

#include <functional>

namespace vxdb {

quint64 StatementsRun();

// Called after each statement the process sends (the open of a cursor or an
// execution, failed ones too) with its text and the nanoseconds the server
// took to answer; benchmarks use it to see where the time of a routine goes.
// Set from the main thread before the statements run; an empty function
// stops it.
using StatementObserver = std::function<void(const QString &sql, qint64 ns)>;
void SetStatementObserver(StatementObserver observer);

} // namespace vxdb
