#pragma once
// What the grid tests share: one embedded database for the whole test program
// (creating one takes seconds), made on first use in a temporary folder, with
// a small sales table and a table of 1,000 numbered lines; and a program
// folder of its own for "grids.ini".
#include "platform/db/vxdb.h"
#include "testdb.h"
#include "testutil.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace gridtest {

struct Database
{
    std::unique_ptr<QTemporaryDir> dir = testutil::tempDir();
    vxdb::Database db;
    vxdb::Transaction tr;

    Database()
    {
        testdb::create(db, tr, dir->filePath(QStringLiteral("GRADE.FDB")));
        run({QStringLiteral("CREATE TABLE VENDA (VEN_CODIGO INTEGER NOT NULL PRIMARY KEY,"
                            " VEN_CLIENTE VARCHAR(40), VEN_DATA DATE, VEN_VALOR NUMERIC(15,2),"
                            " VEN_STATUS CHAR(1), VEN_OBS VARCHAR(60))"),
             QStringLiteral(
                 "CREATE TABLE LINHA (LIN_NUMERO INTEGER NOT NULL PRIMARY KEY, LIN_TEXTO VARCHAR(30))")});
        run({QStringLiteral("INSERT INTO VENDA VALUES (1, 'Ana & Cia <Ltda>', '2024-03-05', 1234.50, 'A',"
                            " 'entrega \"urgente\"')"),
             QStringLiteral("INSERT INTO VENDA VALUES (2, 'José Açaí', '1999-12-31', -10, 'F', NULL)"),
             QStringLiteral("INSERT INTO VENDA VALUES (3, 'O''Brien; Filhos', NULL, 0, 'X',"
                            " '<script>alert(1)</script>')")});
        vxdb::Query block(&db);
        block.setParamCheck(false);
        block.setSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN"
                                    " WHILE (I <= 1000) DO BEGIN"
                                    " INSERT INTO LINHA VALUES (:I, 'Linha ' || :I); I = I + 1; END END"));
        block.ExecSQL();
        tr.Commit();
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

    std::unique_ptr<vxdb::Query> query(const QString &sql)
    {
        auto q = std::make_unique<vxdb::Query>(&db);
        q->setSQL(sql);
        q->Open();
        return q;
    }
};

// The program's one database, made on first use.
Database &database();

// A program folder in a temporary directory (for "grids.ini"), the error
// dialogs of the settings routines recorded.
class GridTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder->isValid());
        vxinifile::setProgramPath(folder->filePath(QStringLiteral("tervalo")));
        vxinifile::setRetryDelay(0);
        vxtrataerros::setErrorDialog(
            [this](const QString &, const QString &message) { errors.append(message); });
    }

    void TearDown() override
    {
        vxdialog::connectErrorDialog();
        vxinifile::setProgramPath(QString());
        vxinifile::setRetryDelay(1000);
    }

    QString path(const QString &name) const { return folder->filePath(name); }

    std::unique_ptr<QTemporaryDir> folder = testutil::tempDir();
    QStringList errors;
};

} // namespace gridtest
