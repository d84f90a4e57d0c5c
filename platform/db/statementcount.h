#pragma once
// Statements sent to the server by every query and dataset of the process:
// each open of a cursor and each execution counts one; fetching rows and
// preparing count nothing. Tests and benchmarks read it before and after a
// routine to see how many round trips the routine costs.
#include <QtGlobal>

namespace vxdb {

quint64 StatementsRun();

} // namespace vxdb
