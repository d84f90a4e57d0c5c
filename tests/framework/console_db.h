#pragma once
// One real database for the lookup dialog and SQL console tests, created on
// first use: a contacts table and the table of saved commands with its
// generator. The database manager uses it while a ConsoleTest runs.
#include "platform/db/vxdb.h"
#include "testdb.h"
#include "testutil.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_trataerros.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace consoledb {

struct Db
{
    std::unique_ptr<QTemporaryDir> dir = testutil::tempDir();
    vxdb::Database db;
    vxdb::Transaction tr;

    Db()
    {
        testdb::create(db, tr, dir->filePath(QStringLiteral("CONSOLE.FDB")));
        run({QStringLiteral("CREATE TABLE CONTATOS (CON_CODIGO INTEGER NOT NULL PRIMARY KEY,"
                            " CON_NOME VARCHAR(40), CON_CIDADE VARCHAR(30))"),
             QStringLiteral("CREATE TABLE CMDSQL (CMD_CODIGO INTEGER NOT NULL PRIMARY KEY,"
                            " CMD_DESCRICAO VARCHAR(100), CMD_SQL BLOB SUB_TYPE TEXT)"),
             QStringLiteral("CREATE GENERATOR GEN_CMDSQL_ID")});
    }

    void run(const QStringList &statements)
    {
        vxdb::Query q(&db);
        for (const QString &s : statements) {
            q.setSQL(s);
            q.ExecSQL();
        }
        tr.Commit();
    }

    QVariant value(const QString &sql)
    {
        vxdb::Query q(&db);
        q.setSQL(sql);
        q.Open();
        const QVariant v = q.IsEmpty() ? QVariant() : q.Fields(0).Value();
        q.Close();
        return v;
    }
};

inline Db &instance()
{
    static Db db;
    return db;
}

// Fresh contacts and no saved commands before each test; error messages of
// the units without windows are recorded.
class ConsoleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Db &d = instance();
        if (d.tr.InTransaction())
            d.tr.Commit();
        d.run({QStringLiteral("DELETE FROM CONTATOS"), QStringLiteral("DELETE FROM CMDSQL")});
        d.run({QStringLiteral("INSERT INTO CONTATOS VALUES (1, 'MARIA SILVA', 'CAMPINAS')"),
               QStringLiteral("INSERT INTO CONTATOS VALUES (2, 'Mariana Souza', 'SANTOS')"),
               QStringLiteral("INSERT INTO CONTATOS VALUES (3, 'JOSÉ PEREIRA', 'MARÍLIA')"),
               QStringLiteral("INSERT INTO CONTATOS VALUES (4, 'PEDRO D''AMARO', 'SOROCABA')"),
               QStringLiteral("INSERT INTO CONTATOS VALUES (5, 'ANA LIMA', 'JUNDIAÍ')")});
        VXDBManager()->Database = &d.db;
        VXDBManager()->Transaction = &d.tr;
    }

    void TearDown() override
    {
        VXDBManager()->Database = nullptr;
        VXDBManager()->Transaction = nullptr;
        Db &d = instance();
        if (d.tr.InTransaction())
            d.tr.Commit();
    }

    Db &db() { return instance(); }
};

} // namespace consoledb
