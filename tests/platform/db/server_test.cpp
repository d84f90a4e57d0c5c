// The TCP path: a private Firebird server on 127.0.0.1 (own configuration,
// port, security database and lock folder in a temporary folder), started and
// stopped by the test.
#include "platform/db/vxdb.h"
#include "privateserver.h"
#include "testutil.h"

#include <gtest/gtest.h>

using namespace vxdb;

using vxtest::PrivateServer;

TEST(FirebirdServer, ConnectsOverTcpOnLoopback)
{
    PrivateServer server;
    const QString why = server.start();
    if (!why.isEmpty())
        GTEST_SKIP() << "no private Firebird server: " << why.toStdString();

    Database db;
    db.setDatabaseName(server.connectionString(QStringLiteral("REDE.FDB")));
    db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=") + server.password
                << QStringLiteral("lc_ctype=WIN1252");
    db.CreateDatabase();
    Transaction tr(&db);
    tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                << QStringLiteral("wait");
    db.setDefaultTransaction(&tr);

    Query q(&db);
    q.setSQL(QStringLiteral("CREATE TABLE T (NOME VARCHAR(20))"));
    q.ExecSQL();
    tr.Commit();
    q.setSQL(QStringLiteral("INSERT INTO T VALUES (:N)"));
    q.ParamByName(QStringLiteral("N")).setAsString(QStringLiteral("Conexão"));
    q.ExecSQL();
    tr.CommitRetaining();
    q.setSQL(
        QStringLiteral("SELECT T.NOME, A.MON$REMOTE_PROTOCOL, A.MON$REMOTE_ADDRESS FROM T, MON$ATTACHMENTS A"
                       " WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("Conexão"));
    EXPECT_EQ(q.Fields(1).AsString().trimmed(), QStringLiteral("TCPv4"));
    EXPECT_TRUE(q.Fields(2).AsString().startsWith(QStringLiteral("127.0.0.1/")))
        << q.Fields(2).AsString().toStdString();
    db.Close();

    // A wrong password is refused with the server's message.
    db.Params()[1] = QStringLiteral("password=wrong");
    try {
        db.Open();
        FAIL() << "a wrong password was accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("password"), Qt::CaseInsensitive))
            << e.message().toStdString();
    }
}
