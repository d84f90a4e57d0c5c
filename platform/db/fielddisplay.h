#pragma once
// The display format a dataset gives one of its fields each time it makes
// its fields (at every opening), before anything shows them: what the
// persistent fields of a form declare once and every opening keeps.
#include <QString>

namespace vxdb {

class DataSet;

// Kept for the dataset's life; a field open now takes it at once. An empty
// format removes it.
void SetFieldDisplayFormat(DataSet &ds, const QString &field, const QString &format);

} // namespace vxdb
