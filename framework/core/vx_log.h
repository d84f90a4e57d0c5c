#pragma once
// The operations log: one row per noteworthy operation of a user, with the
// workstation's date and time, the user's name, the operation and its details.
// The application hands over the table and column names at start-up.
#include "platform/db/vxdb.h"

#include <QString>
#include <memory>

struct TLogSettings
{
    bool LogEnabled = false; // entries are written only while set
    QString LogTable;
    QString LogGenerator;
    QString LogCodeField;
    QString LogDateField;
    QString LogTimeField;
    QString LogUserField;
    QString LogOperField;
    QString LogDetaField;
};
extern TLogSettings LogSettings;

// Writes one entry; operation and details are cut to their columns' sizes.
// Database errors reach the caller.
void LogAdd(const QString &user, const QString &operation, const QString &details);

// Deletes the entries dated more than days before the server's current date.
void LogPurge(int days);

namespace vxlog {

// The dataset over the log table, built from the log's field list ("Código",
// "Data", "Hora", "Usuário", "Operação", "Detalhes") with its key and generator.
std::unique_ptr<vxdb::SqlDataSet> createLogDataSet(bool open, const QString &where);

} // namespace vxlog
