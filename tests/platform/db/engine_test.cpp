// The embedded engine's shut-down. It is final for the process that does it,
// so the shut-down runs in a child run of this test program (the disabled
// test below, started with its database's path) and the test proper reads
// what the child left on disk.
#include "platform/db/vxdb.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const char *const kDbVar = "VX_ENGINE_TEST_DB";

void openAs(vxdb::Database &db, vxdb::Transaction &tr, const QString &path)
{
    db.setDatabaseName(path);
    db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    tr.setDefaultDatabase(&db);
    db.setDefaultTransaction(&tr);
}

// Run only by EngineTest below: writes, closes, shuts the engine down twice
// and finds a new connection refused with the layer's error.
TEST(EngineChild, DISABLED_WritesThenShutsTheEngineDown)
{
    const QString path = qEnvironmentVariable(kDbVar);
    ASSERT_FALSE(path.isEmpty());
    vxdb::Database db;
    vxdb::Transaction tr;
    openAs(db, tr, path);
    db.CreateDatabase();
    vxdb::Query q(&db);
    q.setSQL(QStringLiteral("create table T (N integer)"));
    q.ExecSQL();
    tr.Commit();
    q.setSQL(QStringLiteral("insert into T values (42)"));
    q.ExecSQL();
    tr.Commit();
    db.Close();

    vxdb::ShutdownEngine();
    vxdb::ShutdownEngine(); // nothing left to do
    EXPECT_THROW(db.Open(), vxdb::EDatabaseError);
    EXPECT_FALSE(db.Connected());
}

TEST(EngineTest, ShutDownLeavesTheDataOnDiskAndRefusesNewConnections)
{
    auto dir = testutil::tempDir();
    ASSERT_TRUE(dir->isValid());
    const QString path = dir->filePath(QStringLiteral("ENGINE.FDB"));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDbVar), path);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=EngineChild.DISABLED_WritesThenShutsTheEngineDown")});
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << qPrintable(out);
    ASSERT_EQ(child.exitCode(), 0) << qPrintable(out);
    ASSERT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << qPrintable(out);

    vxdb::Database db;
    vxdb::Transaction tr;
    openAs(db, tr, path);
    db.Open();
    vxdb::Query q(&db);
    q.setSQL(QStringLiteral("select N from T"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.Fields(0).Value().toInt(), 42);
    q.Close();
    db.Close();
}

} // namespace
