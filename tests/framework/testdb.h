#pragma once
// The framework tests' real database: a new WIN1252 file opened by SYSDBA,
// with the transaction the program itself uses as its default.
#include "platform/db/vxdb.h"

#include <QString>

namespace testdb {

inline void create(vxdb::Database &db, vxdb::Transaction &tr, const QString &fileName)
{
    db.setDatabaseName(fileName);
    db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    db.CreateDatabase();
    if (!db.Connected())
        db.Open();
    tr.setDefaultDatabase(&db);
    tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version") << QStringLiteral("wait");
    db.setDefaultTransaction(&tr);
}

} // namespace testdb
