// The database manager: connection settings, the connect loop, generated SQL,
// writes with retaining commit and rollback, and the value readers, on
// databases created in a temporary program folder through the embedded engine.
#include "settings_fixture.h"

#include "cp1252.h"
#include "vx_cripto.h"
#include "vx_database.h"

#include <QFileInfo>

using namespace vxdb;

namespace {

// A scripted connection dialog: each showing returns the next entry.
struct FakeDialog : TVXDBConnectDialog
{
    // One answer the user could give. With ok left false the entry stands for a cancelled dialog,
    // so a default-built Entry is a cancel with empty settings. The field order matters, because
    // the tests fill entries by position: ok, server, path, port, user, password, useConfig.
    struct Entry
    {
        bool ok = false;
        QString server, path, port, user, password;
        bool useConfig = false;
    };
    // Script and counter are borrowed from the fixture and not owned. They have to live outside
    // the dialog, because the factory builds a new FakeDialog on each call and the next one must
    // go on where the last one stopped.
    std::vector<Entry> *script;
    int *shown;
    Entry cur;

    bool Execute() override
    {
        // The counter serves as the index before it is raised, so the first showing reads entry 0
        // and leaves 1 in it. The index is not checked: a test must script an entry for each
        // showing it causes. The entry is copied into cur, from which the getters answer
        // afterwards.
        cur = (*script)[static_cast<size_t>((*shown)++)];
        return cur.ok;
    }
    QString Server() const override { return cur.server; }
    QString Path() const override { return cur.path; }
    QString Port() const override { return cur.port; }
    QString User() const override { return cur.user; }
    QString Password() const override { return cur.password; }
    bool UseConfig() const override { return cur.useConfig; }
};

// Fixture that wires a manager to a real Database and Transaction but replaces the two things a
// test cannot let happen: a dialog waiting for a user, and the end of the process. Tests script
// the dialog through script, then read shown and terminated to see how the connect loop went.
// Settings and databases lie below path(), in the temporary program folder.
class ManagerTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // These parameters are only a starting point. The embedded first-run test expects the
        // manager to have put its own password in their place and the character set third in the
        // list.
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=x");
        // Database and transaction must each name the other as default. Queries such as the Query
        // list(&db) further down are given the database alone and reach tr through it.
        tr.setDefaultDatabase(&db);
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                    << QStringLiteral("wait");
        db.setDefaultTransaction(&tr);
        m.Database = &db;
        m.Transaction = &tr;
        m.DatabaseFile = QStringLiteral("DBEMPRESA.FDB");
        // Counts the request instead of ending the process, so a test can tell a cancelled start
        // (1) from a successful one (0).
        m.TerminateApplication = [this] { ++terminated; };
        // A new dialog for each call, with all of them pointing to the same script and counter.
        // Three calls therefore return entries 0, 1 and 2 and leave shown at 3.
        m.CreateConnectDialog = [this] {
            auto d = std::make_unique<FakeDialog>();
            d->script = &script;
            d->shown = &shown;
            return d;
        };
    }

    // Creates an empty database file (and leaves it closed).
    void createDatabase(const QString &file)
    {
        // The database file goes into a subfolder such as Dados, which a fresh program folder need
        // not have yet, so the parent folder is made first.
        QDir().mkpath(QFileInfo(file).absolutePath());
        Database d;
        d.setDatabaseName(file);
        d.Params() << QStringLiteral("user_name=SYSDBA");
        d.CreateDatabase();
    }

    // Opens a fresh database with a small schema through the manager.
    void openSchema()
    {
        // Folder and file name have to match m.DatabaseFile below Dados. That is the place where
        // the manager finds a database without any settings file, so ConnectDatabase succeeds here
        // without a scripted dialog.
        const QString file = path(QStringLiteral("Dados/DBEMPRESA.FDB"));
        createDatabase(file);
        // A failing ASSERT returns from this helper only. The calling test would carry on, so the
        // first reported failure is the one to look at.
        ASSERT_TRUE(m.ConnectDatabase(false));
        auto q = m.OpenQuery(QString(), false);
        // The schema is shaped by the tests: UNIQUE on CFB_DESCRICAO makes a duplicate post fail,
        // CFB_TAXA has four decimals for the value 1,2345, CFB_BANCO is what the join to BANCO
        // uses, and the generator supplies the key values.
        for (const char *sql :
             {"CREATE TABLE CONFIGBOLETO (CFB_CODIGO INTEGER NOT NULL PRIMARY KEY, CFB_DESCRICAO VARCHAR(40) "
              "NOT NULL UNIQUE, CFB_TAXA NUMERIC(15,4), CFB_DATA DATE, CFB_BANCO INTEGER)",
              "CREATE TABLE BANCO (BAN_CODIGO INTEGER NOT NULL PRIMARY KEY, BAN_NOME VARCHAR(40))",
              "CREATE GENERATOR GEN_CONFIGBOLETO_ID"}) {
            q->setSQL(QString::fromLatin1(sql));
            q->ExecSQL();
        }
        // Firebird carries out DDL when the transaction commits, so the tables can be used by
        // other statements only after this.
        tr.Commit();
    }

    // The settings file is compared as decoded Windows-1252 text, line ends included, so a change
    // in key order or encoding shows up in the tests.
    QString iniText() const
    {
        return rtl::fromCp1252(testutil::readFile(path(QStringLiteral("tervalo.ini"))));
    }

    // Column definitions for a dataset on CONFIGBOLETO joined to BANCO. The first three belong to
    // the main table and are written; BAN_NOME comes from the join and is only read. Label,
    // currency flag and display format are there so that a test can find them again on the opened
    // fields.
    TVXDBFieldDefs boletoDefs() const
    {
        TVXDBFieldDefs defs(4);
        defs[0].FieldName = QStringLiteral("CFB_CODIGO");
        defs[0].TableName = QStringLiteral("CONFIGBOLETO");
        defs[1].FieldName = QStringLiteral("CFB_DESCRICAO");
        defs[1].TableName = QStringLiteral("CONFIGBOLETO");
        defs[1].DisplayLabel = QStringLiteral("Descrição");
        defs[2].FieldName = QStringLiteral("CFB_TAXA");
        defs[2].TableName = QStringLiteral("configboleto"); // names compare without case
        defs[2].Currency = true;
        defs[2].DisplayFormat = QStringLiteral("#,##0.00");
        defs[3].FieldName = QStringLiteral("BAN_NOME");
        defs[3].TableName = QStringLiteral("BANCO");
        return defs;
    }

    // The order of declaration counts: members are destroyed in reverse, so the manager goes
    // before the transaction and the database whose addresses it holds.
    Database db;
    Transaction tr;
    TVXDBManager m;
    std::vector<FakeDialog::Entry> script;
    int shown = 0;
    int terminated = 0;
};

} // namespace

// Both string helpers work without an open connection. ConnectionString joins server, port and
// path, and a port of blanks counts as no port, so no slash is written. With an empty server the
// path is returned alone and the port is dropped. GetDatabasePath goes the other way and takes the
// path back out of the name set on the database.
TEST(VXDBManagerStrings, ConnectionStringAndDatabasePath)
{
    const QString path = QStringLiteral("D:\\Dados\\DBEMPRESA.FDB");
    EXPECT_EQ(TVXDBManager::ConnectionString(QStringLiteral("server"), QStringLiteral("3051"), path),
              QStringLiteral("server/3051:D:\\Dados\\DBEMPRESA.FDB"));
    EXPECT_EQ(TVXDBManager::ConnectionString(QStringLiteral("server"), QStringLiteral(" "), path),
              QStringLiteral("server:D:\\Dados\\DBEMPRESA.FDB"));
    EXPECT_EQ(
        TVXDBManager::ConnectionString(QString(), QStringLiteral("3051"), QStringLiteral("/dados/X.FDB")),
        QStringLiteral("/dados/X.FDB")); // no server: the embedded engine

    TVXDBManager m;
    Database db;
    m.Database = &db;
    // The colon is ambiguous, since it ends the server part but also follows a drive letter. From
    // server:D:\Dados\X.FDB only the part up to the first colon goes, which leaves D:\Dados\X.FDB.
    // In C:\Dados\X.FDB the first colon belongs to the drive, so the whole text stays, and a path
    // without a colon stays too.
    struct Case
    {
        const char *conn, *path;
    } cases[] = {
        {"server:D:\\Dados\\X.FDB", "D:\\Dados\\X.FDB"},
        {"C:\\Dados\\X.FDB", "C:\\Dados\\X.FDB"},
        {"10.0.0.1/3051:/srv/X.FDB", "/srv/X.FDB"},
        {"/home/loja/Dados/X.FDB", "/home/loja/Dados/X.FDB"},
    };
    for (const Case &c : cases) {
        db.setDatabaseName(QString::fromLatin1(c.conn));
        EXPECT_EQ(m.GetDatabasePath(), QString::fromLatin1(c.path)) << c.conn;
    }
}

// The first argument after the program name may replace the given settings file, in the form
// cfg=path with the prefix in either case. In the last check -x stands in that place, so the CFG
// argument behind it is ignored and the given file is returned.
TEST(VXDBManagerStrings, SettingsFileFromCfgArgument)
{
    const QStringList prog{QStringLiteral("tervalo")};
    EXPECT_EQ(TVXDBManager::SettingsFileOf(QStringLiteral("/x/a.ini"),
                                           prog + QStringList{QStringLiteral("cfg=/conf/loja.ini")}),
              QStringLiteral("/conf/loja.ini"));
    EXPECT_EQ(TVXDBManager::SettingsFileOf(QString(), prog + QStringList{QStringLiteral("CfG=/c.ini")}),
              QStringLiteral("/c.ini"));
    EXPECT_EQ(
        TVXDBManager::SettingsFileOf(QStringLiteral("/x/a.ini"),
                                     prog + QStringList{QStringLiteral("-x"), QStringLiteral("CFG=/b")}),
        QStringLiteral("/x/a.ini")); // only the first argument counts
}

// There is neither a settings file nor a database below Dados, so the manager has nothing to try
// and must ask. A cancel leaves no trace: the settings file is not created, and the next start is
// a first run again.
TEST_F(ManagerTest, FirstRunWithoutSettingsShowsTheDialogAtOnce)
{
    EXPECT_EQ(m.SettingsFile(), path(QStringLiteral("tervalo.ini")));
    EXPECT_FALSE(m.HasConnectionSettings(m.SettingsFile()));
    // resize adds one default Entry, whose ok is false.
    script.resize(1); // cancelled
    EXPECT_FALSE(m.ConnectDatabase(false));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(terminated, 1); // cancelled with no connection: the program ends
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("tervalo.ini"))));
}

// The counterpart of the test before: the database lies in the expected place, so the connection
// is made without a dialog and the settings found are written for the next start.
TEST_F(ManagerTest, FirstRunWithTheDatabaseUnderDadosConnectsEmbedded)
{
    const QString file = path(QStringLiteral("Dados/DBEMPRESA.FDB"));
    createDatabase(file);
    ASSERT_TRUE(m.ConnectDatabase(false));
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(db.DatabaseName(), file);
    // Only the first three parameters are compared, because their order is fixed here; whatever
    // else the manager may add is left open.
    EXPECT_EQ(db.Params().mid(0, 3),
              QStringList({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=quillbern"),
                           QStringLiteral("lc_ctype=win1252")}));
    EXPECT_EQ(m.ConnectionInfo->User, QStringLiteral("SYSDBA"));
    EXPECT_EQ(m.ConnectionInfo->Server, QString());
    // The file records the path but not the user and password actually used: USUARIO and SENHA
    // stay empty and USACONFIG is 0, which stands for the built-in login. The keys are expected in
    // exactly this order with CRLF line ends.
    EXPECT_EQ(iniText(), QStringLiteral("[IBCONFIG]\r\nIP=\r\nLOCAL=") + file +
                             QStringLiteral("\r\nUSUARIO=\r\nSENHA=\r\nPORTA=\r\nUSACONFIG=0\r\n"));
    // The attachment looks itself up in the server's monitoring table. MON$REMOTE_PROTOCOL is NULL
    // for a connection made inside the process, so a count of 1 proves the embedded engine, while
    // a connection over the network would give 0.
    EXPECT_EQ(
        m.GetValueInteger(QStringLiteral("N"), QStringLiteral("SELECT COUNT(*) N FROM MON$ATTACHMENTS A "
                                                              "WHERE A.MON$REMOTE_PROTOCOL IS NULL AND "
                                                              "A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")),
        1); // no server in between
}

TEST_F(ManagerTest, DialogReturnsUntilAConnectionSucceeds)
{
    const QString good = path(QStringLiteral("Outro/LOJA.FDB"));
    createDatabase(good);
    // The first two entries name files that do not exist, so each of those attempts fails and
    // brings the dialog back. The last two entries leave out useConfig, which then keeps its
    // default of false.
    script = {{true, QString(), path(QStringLiteral("nada1.fdb")), QString(), QStringLiteral("ana"),
               QStringLiteral("s1"), true},
              {true, QString(), path(QStringLiteral("nada2.fdb")), QString(), QString(), QString()},
              {true, QString(), good, QString(), QString(), QString()}};
    EXPECT_TRUE(m.ConnectDatabase(true));
    EXPECT_EQ(shown, 3);
    // One error message for each failed attempt and none for the third, which connects. The
    // message has to name the file, so that the user can see which path was wrong.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].first, QStringLiteral("Erro ao conectar"));
    EXPECT_TRUE(dialogs[0].second.contains(QStringLiteral("nada1.fdb"))) << dialogs[0].second.toStdString();
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(terminated, 0);
    // What the user typed is stored, user and password scrambled.
    const QString ini = path(QStringLiteral("tervalo.ini"));
    // Of the three paths typed, the one that worked is left in the settings.
    EXPECT_EQ(LoadConfigFile(ini, QStringLiteral("IBCONFIG"), QStringLiteral("LOCAL"), QString()).toString(),
              good);
}

// Follows one settings file through two openings. With USACONFIG on, the stored user and password
// are used; with it off they are passed over, although they are still in the file.
TEST_F(ManagerTest, AdvancedSettingsUseTheStoredUser)
{
    const QString file = path(QStringLiteral("Dados/DBEMPRESA.FDB"));
    createDatabase(file);
    const QString ini = path(QStringLiteral("tervalo.ini"));
    // The caller hands over user and password already scrambled. SaveConnectionSettings does not
    // do it, and the plain password must not be found in the file afterwards.
    m.SaveConnectionSettings(QString(), file, QString(),
                             Encripta(QStringLiteral("GERENTE"), VXDBSettingsKey()),
                             Encripta(QStringLiteral("s3nh@"), VXDBSettingsKey()), true, ini);
    EXPECT_FALSE(iniText().contains(QStringLiteral("s3nh@")));
    ASSERT_TRUE(m.OpenFromSettings(ini));
    EXPECT_EQ(db.Params()[0], QStringLiteral("user_name=GERENTE"));
    EXPECT_EQ(m.ConnectionInfo->Password, QStringLiteral("s3nh@"));

    // Advanced settings off: SYSDBA with the default password, which a
    // setting may replace.
    SaveConfigFile(ini, QStringLiteral("IBCONFIG"), QStringLiteral("USACONFIG"), false);
    SaveConfigFile(ini, QStringLiteral("IBCONFIG"), QStringLiteral("SENHAPADRAO"),
                   Encripta(QStringLiteral("outra"), VXDBSettingsKey()));
    // The second opening reads the file again although the database is still connected from the
    // first one. GERENTE is still stored, so SYSDBA here shows that the switch decides and not the
    // presence of a user.
    ASSERT_TRUE(m.OpenFromSettings(ini));
    EXPECT_EQ(m.ConnectionInfo->User, QStringLiteral("SYSDBA"));
    EXPECT_EQ(m.ConnectionInfo->Password, QStringLiteral("outra"));
}

// Faults in the settings file itself come out as exceptions, unlike a failed connection, which the
// connect loop turns into a message and another showing of the dialog.
TEST_F(ManagerTest, SettingsErrorsReachTheCaller)
{
    const QString ini = path(QStringLiteral("tervalo.ini"));
    // The value is plain text and not the output of Encripta, so it cannot be unscrambled when the
    // settings are read.
    SaveConfigFile(ini, QStringLiteral("IBCONFIG"), QStringLiteral("USUARIO"), QStringLiteral("não cifrado"));
    EXPECT_THROW(m.OpenFromSettings(ini), rtl::EConvertError);

    // The file starts over, because the bad USUARIO would raise before the missing key is reached.
    // The new one has IP but no LOCAL, and being read-only it refuses the entry that opening tries
    // to add.
    QFile::remove(ini);
    writeBytes(QStringLiteral("tervalo.ini"), "[IBCONFIG]\r\nIP=\r\n");
    QFile::setPermissions(ini, QFileDevice::ReadOwner);
    EXPECT_THROW(m.OpenFromSettings(ini), rtl::Exception); // LOCAL cannot be written
    EXPECT_THROW(m.SaveConnectionSettings(QString(), QString(), QString(), QString(), QString(), false, ini),
                 rtl::Exception);
    EXPECT_FALSE(db.Connected());
}

// Compares the generated statements character by character. No connection is made: the second
// argument of CreateDataSet is false, so the dataset is built but not opened.
TEST_F(ManagerTest, GeneratedSqlTexts)
{
    TVXDBFieldDefs defs(3);
    defs[0].FieldName = QStringLiteral("CFB_CODIGO");
    defs[0].TableName = QStringLiteral("CONFIGBOLETO");
    defs[1].FieldName = QStringLiteral("CFB_DESCRICAO");
    defs[1].TableName = QStringLiteral("CONFIGBOLETO");
    // defs[2] has no name: skipped everywhere
    auto ds =
        m.CreateDataSet(defs, false, QStringLiteral("CFB_CODIGO"), QStringLiteral("CONFIGBOLETO"), QString(),
                        QString(), QString(), QString(), QStringLiteral("ORDER BY CFB_DESCRICAO"),
                        QStringLiteral("GEN_CONFIGBOLETO_ID"));
    EXPECT_EQ(ds->InsertSQL(), QStringLiteral("INSERT INTO CONFIGBOLETO (CFB_CODIGO, CFB_DESCRICAO) VALUES "
                                              "(:CFB_CODIGO, :CFB_DESCRICAO)"));
    // The key is among the columns set, and the row is found by its :OLD_ value, the one from
    // before the edit. That is what lets an edit change the key itself.
    EXPECT_EQ(ds->ModifySQL(),
              QStringLiteral("UPDATE CONFIGBOLETO SET CFB_CODIGO = :CFB_CODIGO, CFB_DESCRICAO = "
                             ":CFB_DESCRICAO WHERE CFB_CODIGO = :OLD_CFB_CODIGO"));
    EXPECT_EQ(ds->DeleteSQL(), QStringLiteral("DELETE FROM CONFIGBOLETO WHERE CFB_CODIGO = :OLD_CFB_CODIGO"));
    // The spaces are part of the expected text. The join follows the table name directly, then
    // come the condition, two more clauses and the ordering, each with one space before it. With
    // the first four empty, four spaces remain before ORDER BY. It also means a caller's join text
    // must begin with its own space, as the one below does.
    EXPECT_EQ(ds->SelectSQL(),
              QStringLiteral("SELECT CONFIGBOLETO.CFB_CODIGO, CONFIGBOLETO.CFB_DESCRICAO FROM "
                             "CONFIGBOLETO    ORDER BY CFB_DESCRICAO"));
    EXPECT_EQ(ds->RefreshSQL(),
              QStringLiteral("SELECT CONFIGBOLETO.CFB_CODIGO, CONFIGBOLETO.CFB_DESCRICAO FROM "
                             "CONFIGBOLETO WHERE CFB_CODIGO = :OLD_CFB_CODIGO   ORDER BY "
                             "CFB_DESCRICAO"));
    EXPECT_TRUE(ds->ForcedRefresh());
    // The generator is tied to the key field given in the call, so new rows receive their key from
    // it.
    EXPECT_EQ(ds->GeneratorName(), QStringLiteral("GEN_CONFIGBOLETO_ID"));
    EXPECT_EQ(ds->GeneratorField(), QStringLiteral("CFB_CODIGO"));

    // A joined column and a bare one stand only in the select list; a key that
    // is not a main-table column leaves the WHERE empty.
    TVXDBFieldDefs log(3);
    log[0].FieldName = QStringLiteral("LOG_DATA");
    log[0].TableName = QStringLiteral("LOG");
    log[1].FieldName = QStringLiteral("USU_NOME");
    log[1].TableName = QStringLiteral("USUARIOS");
    log[2].FieldName = QStringLiteral("TOTAL");
    log[2].Kind = 2;
    ds = m.CreateDataSet(log, false, QStringLiteral("LOG_ID"), QStringLiteral("LOG"),
                         QStringLiteral(" LEFT JOIN USUARIOS ON USU_ID = LOG_USU"),
                         QStringLiteral("WHERE LOG_DATA > :D"), QString(), QString(), QString(),
                         QStringLiteral(" "));
    // USU_NOME belongs to another table and TOTAL to none, so of the three columns only LOG_DATA
    // can be written.
    EXPECT_EQ(ds->InsertSQL(), QStringLiteral("INSERT INTO LOG (LOG_DATA) VALUES (:LOG_DATA)"));
    EXPECT_EQ(ds->ModifySQL(), QStringLiteral("UPDATE LOG SET LOG_DATA = :LOG_DATA WHERE "));
    EXPECT_EQ(ds->DeleteSQL(), QStringLiteral("DELETE FROM LOG WHERE "));
    EXPECT_EQ(ds->SelectSQL(),
              QStringLiteral("SELECT LOG.LOG_DATA, USUARIOS.USU_NOME, TOTAL FROM LOG LEFT JOIN "
                             "USUARIOS ON USU_ID = LOG_USU WHERE LOG_DATA > :D   "));
    // The refresh text adds the key condition to the caller's own with AND. LOG_ID is not among
    // the columns, so nothing follows the AND except the four separating spaces.
    EXPECT_TRUE(ds->RefreshSQL().contains(QStringLiteral("WHERE LOG_DATA > :D AND    ")));
    // A generator name made of blanks counts as none.
    EXPECT_TRUE(ds->GeneratorName().isEmpty());
}

TEST_F(ManagerTest, WritesCommitRetainingAndRollBackOnError)
{
    openSchema();
    auto ds = m.CreateDataSet(
        boletoDefs(), true, QStringLiteral("CFB_CODIGO"), QStringLiteral("CONFIGBOLETO"),
        QStringLiteral(" LEFT JOIN BANCO ON BAN_CODIGO = CFB_BANCO"), QString(), QString(), QString(),
        QStringLiteral("ORDER BY CFB_DESCRICAO"), QStringLiteral("GEN_CONFIGBOLETO_ID"));
    // The dataset was created with true and is open already, so its fields can be read here.
    // CFB_TAXA has its settings although its definition names the table in lower case.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CFB_DESCRICAO")).DisplayLabel(), QStringLiteral("Descrição"));
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("CFB_TAXA")).Currency());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CFB_TAXA")).DisplayFormat(), QStringLiteral("#,##0.00"));

    // A second cursor that depends on the same default transaction. A full commit would close it,
    // so it tells whether the manager keeps the transaction going. It is moved off the first row
    // so that a cursor closed and opened again would stand elsewhere.
    Query list(&db);
    list.setSQL(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"));
    list.Open();
    list.Next();
    const int pos = list.RecNo();

    for (const char *d : {"Banco A", "Banco B"}) {
        ds->Insert();
        ds->FieldByName(QStringLiteral("CFB_DESCRICAO")).setAsString(QString::fromLatin1(d));
        // The text is read with a comma as decimal separator, and its four decimals fit
        // NUMERIC(15,4) exactly.
        ds->FieldByName(QStringLiteral("CFB_TAXA")).setAsString(QStringLiteral("1,2345"));
        m.PostDataSet(ds.get());
    }
    // The test never sets the key. The generator begins at 0 and hands out 1 for Banco A and 2 for
    // Banco B, on which the dataset still stands.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CFB_CODIGO")).AsInteger(), 2);
    EXPECT_TRUE(list.Active()); // retaining: other cursors stay open where they were
    EXPECT_EQ(list.RecNo(), pos);

    ds->Insert();
    // Repeats a description that is under a UNIQUE constraint, so the server refuses the row.
    ds->FieldByName(QStringLiteral("CFB_DESCRICAO")).setAsString(QStringLiteral("Banco A"));
    EXPECT_THROW(m.PostDataSet(ds.get()), EDatabaseError);
    // After the failure the dataset is still in insert state with the typed values, so a user
    // could correct them and post again. The transaction is active as well, ready for the next
    // statement.
    EXPECT_EQ(ds->State(), DataSetState::Insert);
    EXPECT_TRUE(tr.InTransaction());
    // The refused row has to be dropped before the dataset can move to another record.
    ds->Cancel();

    ASSERT_TRUE(ds->Locate(QStringLiteral("CFB_DESCRICAO"), QStringLiteral("Banco A")));
    m.DeleteRecord(ds.get());
    // Two rows were stored and one deleted; the refused duplicate left nothing behind. The
    // argument is placed after FROM as it stands, which is why the next call can append a WHERE to
    // the table name.
    EXPECT_EQ(m.GetRecordCount(QStringLiteral("CONFIGBOLETO")), 1);
    EXPECT_EQ(m.GetRecordCount(QStringLiteral("CONFIGBOLETO WHERE CFB_CODIGO = 1")), 0);

    MemDataSet mem; // in-memory datasets are not written
    mem.AddFieldDef(QStringLiteral("A"), FieldType::Integer);
    mem.CreateDataSet();
    mem.Insert();
    m.PostDataSet(&mem);
    // A real post would have put the dataset back into browse state. Still being in insert state
    // proves that PostDataSet did not touch it.
    EXPECT_EQ(mem.State(), DataSetState::Insert);
}

TEST_F(ManagerTest, ValueReaders)
{
    openSchema();
    // The false keeps the statement from being run at once, so the one query can be executed for
    // each row with new parameter values.
    auto q =
        m.OpenQuery(QStringLiteral("INSERT INTO CONFIGBOLETO (CFB_CODIGO, CFB_DESCRICAO, CFB_DATA) VALUES "
                                   "(:C, :D, :T)"),
                    false);
    // CFB_TAXA is left out of the insert and is NULL in all three rows. The invalid QDate of row
    // 17 is stored as NULL too, which the list test below relies on.
    struct Row
    {
        int c;
        const char *d;
        QDate t;
    } rows[] = {{15, "ABC", QDate(2024, 3, 5)}, {16, "O'Brien", QDate(2024, 5, 3)}, {17, "abc", QDate()}};
    for (const Row &r : rows) {
        q->ParamByName(QStringLiteral("C")).setAsInteger(r.c);
        q->ParamByName(QStringLiteral("D")).setAsString(QString::fromLatin1(r.d));
        q->ParamByName(QStringLiteral("T")).setAsDate(r.t);
        q->ExecSQL();
    }
    const QString one =
        QStringLiteral("SELECT CFB_DESCRICAO, CFB_TAXA, CFB_CODIGO FROM CONFIGBOLETO WHERE CFB_CODIGO "
                       "= 17");
    EXPECT_EQ(m.GetValueInteger(QStringLiteral("CFB_DESCRICAO"), one), 0); // "abc" is no integer
    EXPECT_EQ(m.GetValueInteger(QStringLiteral("CFB_CODIGO"), one), 17);
    // NULL becomes 0.0 for the typed reader, while the variant reader keeps it as null. A caller
    // that has to tell NULL from zero needs GetValueVariant.
    EXPECT_EQ(m.GetValueFloat(QStringLiteral("CFB_TAXA"), one), 0.0);
    EXPECT_TRUE(m.GetValueVariant(QStringLiteral("CFB_TAXA"), one).isNull());
    // The added condition is never true, so the query returns no row at all. That also reads as
    // null, but a field name the query does not have is an error.
    EXPECT_TRUE(m.GetValueVariant(QStringLiteral("CFB_CODIGO"), one + QStringLiteral(" AND 1 = 0")).isNull());
    EXPECT_THROW(m.GetValueVariant(QStringLiteral("NADA"), one), EDatabaseError);
    // A filter made of blanks means no filter. Each value is followed by CRLF, the last one
    // included.
    EXPECT_EQ(
        m.GetValueList(QStringLiteral("CFB_DESCRICAO"), QStringLiteral("CONFIGBOLETO"), QStringLiteral("  ")),
        QStringLiteral("ABC\r\nO'Brien\r\nabc\r\n"));
    // The filter leaves rows 16 and 17. Row 16 holds 3 May 2024, written day first, and row 17 has
    // no date and adds no line, not even an empty one.
    EXPECT_EQ(m.GetValueList(QStringLiteral("CFB_DATA"), QStringLiteral("CONFIGBOLETO"),
                             QStringLiteral("CFB_CODIGO > 15")),
              QStringLiteral("03/05/2024\r\n")); // NULL left out
    // An empty field name takes the column the query returns. Here the caller supplies the whole
    // statement, so the order of the lines is the caller's as well.
    EXPECT_EQ(
        m.GetValueListSQL(QString(), QStringLiteral("SELECT CFB_CODIGO FROM CONFIGBOLETO ORDER BY 1 DESC")),
        QStringLiteral("17\r\n16\r\n15\r\n"));

    // Detail counts: numbers unquoted, texts quoted, dates in a form the
    // server reads whatever the regional format.
    MemDataSet master;
    master.AddFieldDef(QStringLiteral("ID"), FieldType::Integer);
    master.AddFieldDef(QStringLiteral("NOME"), FieldType::String, 20);
    master.AddFieldDef(QStringLiteral("DIA"), FieldType::Date);
    master.CreateDataSet();
    master.Insert();
    master.FieldByName(QStringLiteral("ID")).setAsInteger(15);
    master.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("O'Brien"));
    master.FieldByName(QStringLiteral("DIA")).setAsDate(QDate(2024, 3, 5));
    master.Post();
    // Counts the rows of CONFIGBOLETO whose detail column equals the value in the master's current
    // record. The three calls differ only in the type of that value: 15 finds row 15, O'Brien
    // finds row 16 although its apostrophe would end a plain SQL literal, and 5 March 2024 finds
    // row 15.
    auto count = [&](const char *detail, const char *masterField) {
        return m.CountDetailRecords(QStringLiteral("*"), QStringLiteral("CONFIGBOLETO"),
                                    QString::fromLatin1(detail), QString::fromLatin1(masterField), &master);
    };
    EXPECT_EQ(count("CFB_CODIGO", "ID"), 1);
    EXPECT_EQ(count("CFB_DESCRICAO", "NOME"), 1);
    EXPECT_EQ(count("CFB_DATA", "DIA"), 1);
}
