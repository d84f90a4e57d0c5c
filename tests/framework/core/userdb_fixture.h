/*
 * Runs the user control, its login dialog and the log against a real Firebird database, with
 * nobody at the screen. SetUp opens a private copy of the database, hands it to the shared
 * database manager and replaces the global hooks; TearDown puts the globals back, because they
 * outlive the fixture. A test queues answers in logins, adds rows through addUser or exec, runs
 * the code under test, then checks rows, value, shownSections and terminated. The SQL helpers go
 * through the same manager and transaction as the rest of the fixture.
 */
#pragma once
// A program folder holding a working database made from db/DBEMPRESA.sql,
// opened through the database manager, with the user control and the log
// given the application's table and column names.
#include "settings_fixture.h"
#include "testutil.h"

#include "tests/db/fbtestdb.h"
#include "vx_cripto.h"
#include "vx_database.h"
#include "vx_log.h"
#include "vx_usercontrol.h"

#include <QCoreApplication>
#include <QCryptographicHash>

// The login window, answering from a script: each showing takes the next entry;
// past the end it is cancelled.
struct ScriptedLogin : TVXUserLoginDialog
{
    struct Entry
    {
        QString user, password;
        bool ok = true;
    };
    std::vector<Entry> *script = nullptr;
    QStringList *sections = nullptr; // the section of every showing
    // Replaced by each Execute; UserName and Password read it, so they mean something only after a
    // showing.
    Entry cur;

    // Records the section first, then uses the new length of that list as the position in the
    // script. With two entries, the first showing gives n = 1 and takes index 0; the third gives n
    // = 3, which is past the end, so it returns false with null texts. Clearing the section list
    // therefore starts the script again from its first entry.
    bool Execute() override
    {
        *sections << SettingsSection;
        const auto n = static_cast<size_t>(sections->size());
        cur = n <= script->size() ? (*script)[n - 1] : Entry{QString(), QString(), false};
        return cur.ok;
    }
    QString UserName() const override { return cur.user; }
    QString Password() const override { return cur.password; }
};

class UserDbTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        const QString file = path(QStringLiteral("DBEMPRESA.FDB"));
        const QString error = copyWorkingDatabase(file);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        db.setDatabaseName(file);
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        db.Open();
        tr.setDefaultDatabase(&db);
        // Read committed lets this long-lived transaction see what others commit meanwhile;
        // rec_version reads the last committed version of a row instead of stopping at a pending
        // change.
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                    << QStringLiteral("wait");
        db.setDefaultTransaction(&tr);
        TVXDBManager *m = VXDBManager();
        m->Database = &db;
        m->Transaction = &tr;
        // Must be saved before the next line replaces it, since TearDown restores this copy. The
        // replacement only counts calls, so the test program keeps running and a test can check
        // the count.
        savedTerminate = m->TerminateApplication;
        m->TerminateApplication = [this] { ++terminated; };

        UserControlSettings = applicationSettings();
        LogSettings = applicationLog();
        ClearModules();
        for (const char *id : {"VEN", "PDVCOMABR", "ESTAT", "VENDES", "CLI"})
            AddModule(QString::fromLatin1(id), QStringLiteral("GRUPO - ") + QString::fromLatin1(id), true);
        // Every dialog made here points at the fixture's own lists, so entries added after SetUp
        // are still seen and the position carries over from one dialog to the next.
        CreateUserLoginDialog = [this] {
            auto d = std::make_unique<ScriptedLogin>();
            d->script = &logins;
            d->sections = &shownSections;
            return d;
        };
    }

    // The order matters: the user table is closed while its settings and database are still in
    // place, the transaction ends before the database closes, and the base class comes last
    // because the database file was created under its folder. The hooks that capture this fixture
    // must not survive it.
    void TearDown() override
    {
        CloseUserTable();
        CreateUserLoginDialog = nullptr;
        ShowUserAdminWindow = nullptr;
        ShowMessengerWindow = nullptr;
        ClearMessages();
        UserControlSettings = {};
        LogSettings = {};
        ClearModules();
        UserDataCase = nullptr;
        CurrentUserCode = 0;
        CurrentUserName.clear();
        CurrentEmployeeCode = 0;
        PermissionText.clear();
        BlocksText.clear();
        TVXDBManager *m = VXDBManager();
        m->TerminateApplication = savedTerminate;
        m->Database = nullptr;
        m->Transaction = nullptr;
        // CommitRetaining in exec leaves the transaction active, so it is usually still open here.
        if (tr.InTransaction())
            tr.Commit();
        db.Close();
        ProgramFolderTest::TearDown();
    }

    // These names must match the reference script and also the INSERT in addUser, which spells out
    // the same table and columns.
    static TUserControlSettings applicationSettings()
    {
        TUserControlSettings s;
        s.Table = QStringLiteral("USUARIOS");
        s.Generator = QStringLiteral("GEN_USUARIOS_ID");
        s.CodeField = QStringLiteral("USU_CODIGO");
        s.NameField = QStringLiteral("USU_NOME");
        s.LoginField = QStringLiteral("USU_LOGNOME");
        s.PasswordField = QStringLiteral("USU_LOGSENHA");
        s.PermissionsField = QStringLiteral("USU_PERMISSOESNEW");
        s.OldPermissionsField = QStringLiteral("USU_PERMISSOES");
        s.MessageField = QStringLiteral("USU_MENSAGEM");
        s.BlocksField = QStringLiteral("USU_BLOQUEIOS");
        s.EmployeeField = QStringLiteral("FUN_CODIGO");
        s.EmployeeNameField = QStringLiteral("FUN_NOME");
        s.EmployeeKeyField = QStringLiteral("FUN_CODIGO");
        s.EmployeeTable = QStringLiteral("FUNCIONARIOS");
        s.EmployeeWhere = QStringLiteral("WHERE FUN_ATIVO=0");
        s.EmployeeLabel = QStringLiteral("Funcionário");
        return s;
    }

    static TLogSettings applicationLog()
    {
        TLogSettings s;
        s.LogEnabled = true;
        s.LogTable = QStringLiteral("LOG");
        s.LogGenerator = QStringLiteral("GEN_LOG_ID");
        s.LogCodeField = QStringLiteral("LOG_CODIGO");
        s.LogDateField = QStringLiteral("LOG_DATA");
        s.LogTimeField = QStringLiteral("LOG_HORA");
        s.LogUserField = QStringLiteral("LOG_USER");
        s.LogOperField = QStringLiteral("LOG_OPER");
        s.LogDetaField = QStringLiteral("LOG_DETA");
        return s;
    }

    // Runs a statement with text parameters :P1, :P2 ... and commits it.
    void exec(const QString &sql, const QStringList &params = {})
    {
        auto q = VXDBManager()->OpenQuery(sql, false);
        for (int i = 0; i < params.size(); ++i) {
            vxdb::Param &p = q->ParamByName(QStringLiteral("P%1").arg(i + 1));
            // A null QString is stored as SQL NULL, while an empty but non-null one goes through
            // setAsString. Index 0 of the list fills :P1.
            if (params[i].isNull())
                p.Clear();
            else
                p.setAsString(params[i]);
        }
        q->ExecSQL();
        tr.CommitRetaining();
    }

    // Rows of a select, each column as text (null as a null QString).
    QList<QStringList> rows(const QString &sql)
    {
        auto q = VXDBManager()->OpenQuery(sql, true);
        QList<QStringList> out;
        for (; !q->Eof(); q->Next()) {
            QStringList row;
            for (int i = 0; i < q->FieldCount(); ++i)
                row << (q->Fields(i).IsNull() ? QString() : q->Fields(i).AsString());
            out << row;
        }
        return out;
    }

    // First column of the first row; no rows and a NULL column both give a null QString, so the
    // two can't be told apart here.
    QString value(const QString &sql) { return rows(sql).value(0).value(0); }

    static QString scrambled(const QString &text) { return Encripta(text, vxusercontrol::UserControlKey()); }

    // A clear permission text with the given codes' values.
    static QString permissions(const std::vector<std::pair<QString, bool>> &codes)
    {
        // Each pass feeds the text so far back in and gets it with one more code set. An empty
        // list leaves it null, which addUser stores as NULL.
        QString text;
        for (const auto &[id, allowed] : codes)
            text = SaveConfigText(text, QStringLiteral("MODULOS"), id, allowed);
        return text;
    }

    // Adds a user row; storedPassword goes in as given (a hash or a scrambled text).
    int addUser(const QString &name, const QString &login, const QString &storedPassword,
                const QString &clearPermissions = QString(), const QString &oldPermissions = QString())
    {
        const int code = value(QStringLiteral("SELECT GEN_ID(GEN_USUARIOS_ID, 1) FROM RDB$DATABASE")).toInt();
        // Only the numeric code is placed in the SQL itself; the texts travel as parameters, so
        // quotes in a name need no escaping. The login and both permission texts are scrambled
        // here, so callers pass them clear.
        exec(QStringLiteral("INSERT INTO USUARIOS (USU_CODIGO, USU_NOME, USU_LOGNOME, USU_LOGSENHA, "
                            "USU_PERMISSOESNEW, USU_PERMISSOES) VALUES (%1, :P1, :P2, :P3, :P4, :P5)")
                 .arg(code),
             {name, scrambled(login), storedPassword,
              clearPermissions.isNull() ? QString() : scrambled(clearPermissions),
              oldPermissions.isNull() ? QString() : scrambled(oldPermissions)});
        return code;
    }

    // A password hash cheap enough for fixtures (the count is part of the text).
    static QString quickHash(const QString &password) { return vxusercontrol::HashPassword(password, 1000); }

    // A copy of the working database made from the reference script (kept
    // once per script version, see fbtest::workingDatabase).
    static QString copyWorkingDatabase(const QString &path)
    {
        return fbtest::workingDatabase(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")), path);
    }

    // Declared before tr, so that on destruction the transaction goes first and the database it
    // refers to goes after it.
    vxdb::Database db;
    vxdb::Transaction tr;
    std::vector<ScriptedLogin::Entry> logins;
    QStringList shownSections;
    int terminated = 0;
    std::function<void()> savedTerminate;
};
