#pragma once
// A manager on a fresh database in the temporary program folder, opened
// through the embedded engine with the program's read-committed transaction.
#include "settings_fixture.h"
#include "vx_database.h"

class ManagerDbTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        db.setDatabaseName(path(QStringLiteral("TESTE.FDB")));
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        db.CreateDatabase();
        tr.setDefaultDatabase(&db);
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                    << QStringLiteral("wait");
        db.setDefaultTransaction(&tr);
        m.Database = &db;
        m.Transaction = &tr;
    }

    // Runs statements and commits them hard (DDL).
    void run(const QStringList &statements)
    {
        vxdb::Query q(&db);
        q.setParamCheck(false);
        for (const QString &s : statements) {
            q.setSQL(s);
            q.ExecSQL();
        }
        tr.Commit();
    }

    // First column of the first row, seen from a separate transaction.
    QVariant fresh(const QString &sql)
    {
        vxdb::Transaction other(&db);
        other.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version");
        vxdb::Query q(&db, &other);
        q.setSQL(sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }

    vxdb::Database db;
    vxdb::Transaction tr;
    TVXDBManager m;
};
