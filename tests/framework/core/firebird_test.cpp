// The Firebird tools run as processes: compaction and emptying through gbak,
// creating a database from a script through isql, the in-use test and the
// tools folder.
#include "settings_fixture.h"
#include "testutil.h"

#include "platform/db/vxdb.h"
#include "vx_firebird.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QStandardPaths>
#include <csignal>

using namespace vxdb;

namespace {

// Gives each test a database path in the fixture's program folder, known credentials and a tools
// lookup that is kept away from the installed system. Tests fill the database with
// createWithData(), run a tool function on it, then compare dump(), leftovers() and the recorded
// dialogs with the state before.
class FirebirdTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // GTEST_SKIP returns from here and the test body is not run, but TearDown still is. The
        // base set-up has therefore already been done at this point.
        if (QStandardPaths::findExecutable(QStringLiteral("gbak")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty())
            GTEST_SKIP() << "gbak or isql-fb missing (firebird3.0-utils)";
        // This folder does not exist yet, so no version installed on the machine is found and
        // firebird_path() falls back to the search path until a test creates folders.
        vxfirebird::setSystemRoot(path(QStringLiteral("root")));
        FirebirdUser = QStringLiteral("SYSDBA");
        // A distinctive text, so that finding it in a file can only mean the credentials were
        // written there.
        FirebirdPassword = QStringLiteral("senha-nao-aparece-7731");
        file = path(QStringLiteral("Dados/LOJA.FDB"));
        QDir().mkpath(path(QStringLiteral("Dados")));
    }
    void TearDown() override
    {
        // The hooks capture local variables of the test by reference, so none may outlive it. The
        // root and credentials are global too and would leak into later tests.
        vxfirebird::setProcessStartedHook(nullptr);
        vxfirebird::setSystemRoot(QString());
        FirebirdUser.clear();
        FirebirdPassword.clear();
        ProgramFolderTest::TearDown();
    }

    // A database with rows of every kind and some garbage from deletions.
    void createWithData()
    {
        Database db;
        db.setDatabaseName(file);
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        db.CreateDatabase();
        Transaction tr(&db);
        Query q(&db, &tr);
        q.setSQL(QStringLiteral("CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), "
                                "PRECO NUMERIC(15,4), DIA DATE, MOMENTO TIMESTAMP, OBS BLOB SUB_TYPE TEXT)"));
        q.ExecSQL();
        q.setSQL(QStringLiteral("CREATE GENERATOR GEN_P_ID"));
        q.ExecSQL();
        // Firebird needs the new table committed before rows can be inserted into it.
        tr.Commit();
        q.setSQL(QStringLiteral("INSERT INTO P VALUES (:ID, :NOME, :PRECO, :DIA, :MOMENTO, :OBS)"));
        for (int i = 1; i <= 400; ++i) {
            q.ParamByName(QStringLiteral("ID")).setAsInteger(i);
            q.ParamByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Produto ação nº %1 €").arg(i));
            q.ParamByName(QStringLiteral("PRECO")).setAsCurrency(rtl::Currency::fromRaw(i * 12345));
            q.ParamByName(QStringLiteral("DIA")).setAsDate(QDate(2024, 1, 1).addDays(i));
            q.ParamByName(QStringLiteral("MOMENTO"))
                .setAsDateTime(QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9, i % 1000)));
            // Rows divisible by 3 get a NULL blob, the others a text of i characters, so lengths
            // from 1 to 400 and missing values both pass through backup and restore.
            if (i % 3)
                q.ParamByName(QStringLiteral("OBS")).setAsString(QString(i, QLatin1Char('x')));
            else
                q.ParamByName(QStringLiteral("OBS")).Clear();
            q.ExecSQL();
        }
        // Removes 100 of the 400 rows; the tests count on the remaining 300.
        q.setSQL(QStringLiteral("DELETE FROM P WHERE MOD(ID, 4) = 0"));
        q.ExecSQL();
        // Moves the generator to 77, a value unrelated to the row count, so that its survival can
        // be checked on its own.
        q.setSQL(QStringLiteral("SELECT GEN_ID(GEN_P_ID, 77) FROM RDB$DATABASE"));
        q.Open();
        tr.Commit();
    }

    // Every row of a query, every column as text.
    QStringList dump(const QString &sql, const QString &db = QString())
    {
        // Connection, transaction and query are local to the call, so a tool function run
        // afterwards does not find the database in use by this helper.
        Database d;
        d.setDatabaseName(db.isEmpty() ? file : db);
        d.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        d.Open();
        Transaction tr(&d);
        Query q(&d, &tr);
        q.setSQL(sql);
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) {
            QStringList cols;
            // A visible marker keeps NULL distinct from an empty text.
            for (int i = 0; i < q.FieldCount(); ++i)
                cols << (q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString());
            rows << cols.join(QLatin1Char('|'));
        }
        return rows;
    }

    QByteArray hashOf(const QString &f)
    {
        QFile in(f);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256);
    }

    QStringList leftovers()
    {
        // Sorted by name, so the result can be compared with a literal list; it reveals backup
        // files left behind as well as missing databases.
        QStringList names = QDir(path(QStringLiteral("Dados"))).entryList(QDir::Files, QDir::Name);
        return names;
    }

    // No file written by the tools holds the password.
    void expectPasswordNowhere()
    {
        // The program folder is searched with its subfolders, the temporary folder at its top
        // level only. Just .txt and .sql files are read, which are the kinds used for logs and
        // scripts, and files that can't be opened are passed over.
        for (const QString &folder : {path(QString()), QDir::tempPath()}) {
            QDirIterator it(folder, QDir::Files,
                            folder == QDir::tempPath() ? QDirIterator::NoIteratorFlags
                                                       : QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                if (!f.endsWith(QLatin1String(".txt")) && !f.endsWith(QLatin1String(".sql")))
                    continue;
                QFile in(f);
                if (in.open(QIODevice::ReadOnly)) {
                    EXPECT_FALSE(in.readAll().contains(FirebirdPassword.toUtf8())) << f.toStdString();
                }
            }
        }
    }

    QString file;
    // The fixed order lets two dumps be compared as plain lists.
    const QString all = QStringLiteral("SELECT * FROM P ORDER BY ID");
};

TEST_F(FirebirdTest, CompactionKeepsEveryRow)
{
    createWithData();
    const QStringList before = dump(all);
    ASSERT_EQ(before.size(), 300);
    std::vector<QStringList> started;
    // Records the arguments of each started process in order; they are examined after the run.
    vxfirebird::setProcessStartedHook(
        [&](qint64, const QString &, const QStringList &args) { started.push_back(args); });

    ASSERT_TRUE(firebird_compact(file)) << (dialogs.empty() ? "" : dialogs[0].second.toStdString());
    EXPECT_TRUE(dialogs.empty());
    // The compacted database takes over the name and the original stays beside it as .old, with
    // the same rows.
    EXPECT_EQ(leftovers(), (QStringList{"LOJA.FDB", "LOJA.old"}));
    EXPECT_EQ(dump(all), before);
    EXPECT_EQ(dump(all, path(QStringLiteral("Dados/LOJA.old"))), before);
    EXPECT_EQ(dump(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")), QStringList{"16384"});
    // A step of 0 reads the generator without moving it.
    EXPECT_EQ(dump(QStringLiteral("SELECT GEN_ID(GEN_P_ID, 0) FROM RDB$DATABASE")), QStringList{"77"});
    // Two gbak runs, the credentials never among the arguments.
    ASSERT_EQ(started.size(), 2u);
    for (const QStringList &args : started) {
        EXPECT_FALSE(args.contains(FirebirdPassword));
        EXPECT_FALSE(args.contains(QStringLiteral("-pas")));
    }
    // Backup comes first, then restore. Just the leading options are compared, because file paths
    // follow them.
    EXPECT_EQ(started[0].mid(0, 2), (QStringList{"-b", "-v"}));
    EXPECT_EQ(started[1].mid(0, 4), (QStringList{"-rep", "-p", "16384", "-use_"}));
}

TEST_F(FirebirdTest, KilledGbakLeavesTheOriginalInPlace)
{
    createWithData();
    const QStringList before = dump(all);
    // First the backup, then the restore is killed as soon as it starts.
    for (const char *stage : {"-b", "-rep"}) {
        SCOPED_TRACE(stage);
        dialogs.clear();
        // The first argument tells the two gbak runs apart: in the "-rep" round the backup is left
        // to finish and the restore is killed. Both rounds use the same database, which works
        // because the first failure leaves it intact.
        vxfirebird::setProcessStartedHook([stage](qint64 pid, const QString &, const QStringList &args) {
            if (args.first() == QLatin1String(stage))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        });
        EXPECT_FALSE(firebird_compact(file));
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].first, QStringLiteral("Erro"));
        EXPECT_TRUE(
            dialogs[0].second.startsWith(QStringLiteral("Não foi possível compactar o banco de dados!")));
        // Neither a partial backup nor a half-restored database may remain, and the original must
        // not have been renamed to .old.
        EXPECT_EQ(leftovers(), QStringList{"LOJA.FDB"});
        EXPECT_EQ(dump(all), before);
    }
}

TEST_F(FirebirdTest, DatabaseInUseIsRefusedBeforeAnythingIsTouched)
{
    // A file that does not exist counts as not in use.
    EXPECT_FALSE(IsFileInUse(path(QStringLiteral("Dados/NADA.FDB"))));
    createWithData();
    EXPECT_FALSE(DatabaseInUse(file));
    Database db;
    db.setDatabaseName(file);
    db.Params() << QStringLiteral("user_name=SYSDBA");
    // The test's own connection is what makes the database busy.
    db.Open();
    EXPECT_TRUE(DatabaseInUse(file));
    int started = 0;
    vxfirebird::setProcessStartedHook([&](qint64, const QString &, const QStringList &) { ++started; });
    // Taken while the connection is open, so that opening it does not count as a change; the
    // comparison then covers just the two refused calls.
    const QByteArray hash = hashOf(file);
    EXPECT_FALSE(firebird_compact(file));
    EXPECT_FALSE(firebird_cleardatabase(file, true));
    EXPECT_EQ(hashOf(file), hash);
    // The refusal comes before any process is started, which is why no backup can be lying around
    // either.
    EXPECT_EQ(started, 0);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0], std::make_pair(QStringLiteral("Erro"), QStringLiteral("Banco de dados em uso !")));
    EXPECT_EQ(leftovers(), QStringList{"LOJA.FDB"});
    db.Close();
    EXPECT_FALSE(DatabaseInUse(file));
}

TEST_F(FirebirdTest, ClearDatabaseKeepsTheSchemaWithoutRows)
{
    createWithData();
    // With false the old database is kept as .old and still holds its 300 rows.
    ASSERT_TRUE(firebird_cleardatabase(file, false));
    EXPECT_EQ(leftovers(), (QStringList{"LOJA.FDB", "LOJA.old"}));
    EXPECT_EQ(dump(QStringLiteral("SELECT COUNT(*) FROM P")), QStringList{"0"});
    EXPECT_EQ(dump(QStringLiteral("SELECT COUNT(*) FROM P"), path(QStringLiteral("Dados/LOJA.old"))),
              QStringList{"300"});
    // With true no .old remains, not even the one left by the call above.
    ASSERT_TRUE(firebird_cleardatabase(file, true));
    EXPECT_EQ(leftovers(), QStringList{"LOJA.FDB"});
}

TEST_F(FirebirdTest, MissingGbakChangesNothing)
{
    createWithData();
    // This folder takes precedence over the search path, where SetUp did find gbak, so the tool is
    // looked for in an empty place.
    QDir().mkpath(path(QStringLiteral("FirebirdVtx/bin"))); // the own tools folder, empty
    EXPECT_FALSE(firebird_compact(file));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].second.contains(QStringLiteral("gbak não foi encontrado!")));
    EXPECT_EQ(leftovers(), QStringList{"LOJA.FDB"});
}

TEST_F(FirebirdTest, ToolsFolder)
{
    // Folders are added from the lowest to the highest precedence and none is removed, so each
    // step shows that the new one beats all before it. The order of these calls is therefore part
    // of the test. Between FirebirdVtx folders, one with "bin" beats one without, even if the
    // latter lies beside the program.
    auto mk = [this](const QString &f) { QDir().mkpath(path(f)); };
    EXPECT_EQ(firebird_path(), QString()); // the search path
    mk(QStringLiteral("root/opt/firebird_2_5/bin"));
    EXPECT_EQ(firebird_path(), path(QStringLiteral("root/opt/firebird_2_5/bin/")));
    mk(QStringLiteral("root/opt/firebird_3_0"));
    EXPECT_EQ(firebird_path(), path(QStringLiteral("root/opt/firebird_3_0/"))); // newest, no "bin"
    mk(QStringLiteral("root/opt/FirebirdVtx"));
    EXPECT_EQ(firebird_path(), path(QStringLiteral("root/opt/FirebirdVtx/")));
    mk(QStringLiteral("FirebirdVtx"));
    EXPECT_EQ(firebird_path(), path(QStringLiteral("FirebirdVtx/")));
    mk(QStringLiteral("root/opt/FirebirdVtx/bin"));
    EXPECT_EQ(firebird_path(), path(QStringLiteral("root/opt/FirebirdVtx/bin/")));
    mk(QStringLiteral("FirebirdVtx/bin"));
    EXPECT_EQ(firebird_path(), path(QStringLiteral("FirebirdVtx/bin/")));
}

// Works on text alone, so it needs neither the fixture nor the installed tools.
TEST(FirebirdScript, CreateLineRewritten)
{
    const QByteArray script = "create database 'x.fdb';\r\n"
                              "SET NAMES WIN1252;\r\n"
                              "  CREATE TABLE T (A VARCHAR(10)); -- 'create database' here too\r\n"
                              "INSERT INTO T VALUES ('Create Database');\r\n";
    const QByteArray line = "CREATE DATABASE '/d/O''Neil/X.FDB' PAGE_SIZE 16384 DEFAULT CHARACTER SET NONE;";
    EXPECT_EQ(vxfirebird::rewriteCreateDatabase(script, QStringLiteral("/d/O'Neil/X.FDB")),
              line + "\r\nSET NAMES WIN1252;\r\n" + line + "\r\n" + line + "\r\n");
    EXPECT_EQ(
        vxfirebird::rewriteCreateDatabase("SET SQL DIALECT 3;\nCREATE DATABASE 'a';\nX;", "/b"),
        QByteArray(
            "SET SQL DIALECT 3;\nCREATE DATABASE '/b' PAGE_SIZE 16384 DEFAULT CHARACTER SET NONE;\nX;"));
}

TEST_F(FirebirdTest, CreateDatabaseFromScript)
{
    // The reference script's header: the create line, then the default
    // character set the columns take.
    const QByteArray script = "SET SQL DIALECT 3;\n"
                              "SET NAMES WIN1252;\n"
                              "create database 'DBEMPRESA.FDB';\n"
                              "ALTER DATABASE SET DEFAULT CHARACTER SET WIN1252;\n"
                              "CREATE TABLE T (ID INTEGER, NOME VARCHAR(20));\n"
                              "COMMIT;\n"
                              "SET TERM ^ ;\n"
                              "CREATE PROCEDURE P RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END^\n"
                              "SET TERM ; ^\n"
                              "INSERT INTO T VALUES (1, 'a;b');\n"
                              "COMMIT;\n"
                              "SELECT COUNT(*) FROM T;\n";
    writeBytes(QStringLiteral("DBEMPRESA.sql"), script);
    const QString ref = path(QStringLiteral("Dados/REFERENCIA.FDB"));
    // The log's name has no milliseconds: a run at 10:00:05.800 reads back as 10:00:05, which is
    // before the clock value taken just ahead of it. The subtracted second makes up for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(firebird_createdatabase(ref, path(QStringLiteral("DBEMPRESA.sql"))))
        << (dialogs.empty() ? "" : dialogs[0].second.toStdString());
    EXPECT_EQ(dump(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"), ref),
              QStringList{"WIN1252"});
    // The column's own character set is checked as well, since it is fixed when the table is
    // created and would not follow a later change of the default.
    EXPECT_EQ(
        dump(QStringLiteral("SELECT TRIM(C.RDB$CHARACTER_SET_NAME) FROM RDB$RELATION_FIELDS RF "
                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                            "JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                            "WHERE RF.RDB$FIELD_NAME = 'NOME'"),
             ref),
        QStringList{"WIN1252"});
    // Reads the row and the procedure together: "a;b" arrived unsplit, and the 1 after the bar is
    // the value P returns.
    EXPECT_EQ(dump(QStringLiteral("SELECT NOME, (SELECT X FROM P) FROM T"), ref), QStringList{"a;b|1"});
    EXPECT_EQ(dump(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE"), ref), QStringList{"16384"});
    // The delivered script is left as it was; the isql log, which holds what
    // the script printed, lies beside the program.
    QFile in(path(QStringLiteral("DBEMPRESA.sql")));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), script);
    const QStringList logs = QDir(path(QString())).entryList({"isql_log_*.txt"}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    // Named by the day and the time of the run: hours, seconds, then minutes.
    const QDateTime named = QDateTime::fromString(logs[0].mid(9, 20), QStringLiteral("dd-MM-yyyy--HH-ss-mm"));
    ASSERT_TRUE(named.isValid()) << logs[0].toStdString();
    EXPECT_GE(named, before.addSecs(-1)) << logs[0].toStdString();
    EXPECT_LE(named, QDateTime::currentDateTime()) << logs[0].toStdString();
    expectPasswordNowhere();
}

// The start-up's reference database from the delivered schema script: the
// create line says NONE, the script sets WIN1252 before the first column.
TEST_F(FirebirdTest, ReferenceDatabaseFromTheDeliveredScript)
{
    const QByteArray script = testutil::readFile(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")));
    // Stops here if the source file could not be read, instead of failing later with a misleading
    // script error.
    ASSERT_FALSE(script.isEmpty());
    // The tool gets a copy in the program folder, so the source tree is not touched.
    writeBytes(QStringLiteral("DBEMPRESA.sql"), script);
    const QString ref = path(QStringLiteral("Dados/REFERENCIA.FDB"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(firebird_createdatabase(ref, path(QStringLiteral("DBEMPRESA.sql"))))
        << (dialogs.empty() ? "" : dialogs[0].second.toStdString());
    EXPECT_EQ(dump(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"), ref),
              QStringList{"WIN1252"});
    // Relation names are unique, so a count of 4 means that all four tables exist.
    EXPECT_EQ(dump(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN "
                                  "('USUARIOS', 'LOG', 'CMDSQL', 'ACTIONS')"),
                   ref),
              QStringList{"4"});
    EXPECT_EQ(testutil::readFile(path(QStringLiteral("DBEMPRESA.sql"))), script);
    // The delivered script prints nothing: no empty log is left beside the program.
    EXPECT_TRUE(QDir(path(QString())).entryList({"isql_log_*.txt"}, QDir::Files).isEmpty());
}

// A run stopped while isql wrote nothing yet leaves an empty log beside the
// program: the next start removes it, and keeps the logs that say something.
TEST_F(FirebirdTest, TheNextStartRemovesTheEmptyLogOfAStoppedRun)
{
    writeBytes(QStringLiteral("isql_log_03-05-2026--10-41-07.txt"), QByteArray());
    writeBytes(QStringLiteral("isql_log_02-05-2026--09-12-30.txt"), "Statement failed, SQLSTATE = 42S01\n");
    // Empty but differently named: removal must depend on the name as well as on the size.
    writeBytes(QStringLiteral("outro_log.txt"), QByteArray());
    vxfirebird::removeEmptyScriptLogs();
    EXPECT_EQ(QDir(path(QString())).entryList({"*.txt"}, QDir::Files, QDir::Name),
              QStringList({"isql_log_02-05-2026--09-12-30.txt", "outro_log.txt"}));
}

TEST_F(FirebirdTest, FailingScriptReportsAndLeavesNoDatabase)
{
    // The third statement fails because T already exists. By then the database file has been
    // created, so the failure path has something to delete.
    writeBytes(QStringLiteral("RUIM.sql"), "CREATE DATABASE 'x';\nCREATE TABLE T (A INTEGER);\n"
                                           "CREATE TABLE T (A INTEGER);\nCREATE TABLE U (B INTEGER);\n");
    const QString ref = path(QStringLiteral("Dados/RUIM.FDB"));
    EXPECT_FALSE(firebird_createdatabase(ref, path(QStringLiteral("RUIM.sql"))));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, QStringLiteral("Erro"));
    EXPECT_TRUE(dialogs[0].second.contains(QLatin1String("Erro ao executar o script ")))
        << dialogs[0].second.toStdString();
    EXPECT_FALSE(QFile::exists(ref));

    // Cleared so that the count below covers just the second call, where the script itself is
    // missing.
    dialogs.clear();
    EXPECT_FALSE(firebird_createdatabase(ref, path(QStringLiteral("NADA.sql"))));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].second.endsWith(QStringLiteral("NADA.sql não foi encontrado!")));
}

} // namespace
