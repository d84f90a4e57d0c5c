#pragma once
// A fresh database in a temporary folder, opened through the embedded engine,
// with one read-committed transaction as the program uses it.
#include "platform/db/vxdb.h"
#include "testutil.h"

#include <gtest/gtest.h>

class DbFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir->isValid());
        db.setDatabaseName(dir->filePath(QStringLiteral("TESTE.FDB")));
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        db.CreateDatabase();
        tr.setDefaultDatabase(&db);
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                    << QStringLiteral("wait");
        db.setDefaultTransaction(&tr);
    }

    // Runs statements and commits them (DDL needs a hard commit to be visible).
    void run(const QStringList &statements)
    {
        vxdb::Query q(&db);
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

    std::unique_ptr<QTemporaryDir> dir = testutil::tempDir();
    vxdb::Database db;
    vxdb::Transaction tr;
};
