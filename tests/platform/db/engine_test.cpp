// The embedded engine's shut-down: the data written before it is on disk
// when the engine is started again.
#include "dbfixture.h"

namespace {

class EngineTest : public DbFixture
{
};

TEST_F(EngineTest, ShutDownClosesTheFilesAndAConnectionStartsItAgain)
{
    run({QStringLiteral("create table T (N integer)")});
    run({QStringLiteral("insert into T values (42)")});
    db.Close();
    vxdb::ShutdownEngine();
    vxdb::ShutdownEngine(); // a second call has nothing left to do

    db.Open();
    EXPECT_EQ(fresh(QStringLiteral("select N from T")).toInt(), 42);
    db.Close();
}

} // namespace
