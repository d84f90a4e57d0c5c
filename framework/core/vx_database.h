#pragma once
// The one database manager of the program: the connection settings, the
// connect loop, the datasets and queries on the program's connection, the
// writes with their retaining commit and rollback, and the single-value reads.
#include "platform/db/vxdb.h"

#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

// Key under which user and password of the connection are scrambled in the
// settings file (shared with the connection dialog).
QString VXDBSettingsKey();
// Seconds a write waits for a row another workstation holds before it gives
// up with a lock time-out (and the save is tried again): the transaction's
// default, and what IBCONFIG/ESPERABLOQUEIO of the settings file holds when
// it is missing or not a whole number from 1 to 3600.
constexpr int VXDBDefaultLockTimeout = 5;
// Puts the lock wait "lock_timeout=<seconds>" into a waiting transaction's
// parameters, in place of the one it had; it counts from the next start.
void VXDBSetLockTimeout(vxdb::Transaction &transaction, int seconds);
// The lock wait a transaction's parameters hold; VXDBDefaultLockTimeout when none.
int VXDBLockTimeout(const vxdb::Transaction &transaction);
// Seconds the program waits for an answer of the server (a save, the
// connection test, an attach) before it gives the wait up and drops the
// connection: the default, and what IBCONFIG/ESPERASERVIDOR of the settings
// file holds when it is missing or not a whole number from 5 to 3600. A
// save's wait for rows another workstation holds is not cut by it: a save
// waits at least the lock wait and two seconds.
constexpr int VXDBDefaultServerWait = 15;

// The SYSDBA password used when the advanced settings are off: the settings
// file's IBCONFIG/SENHAPADRAO (scrambled like SENHA), else the server's default.
QString VXDBDefaultPassword(const QString &settingsFile);

// What a user reads when the database cannot be opened: a Portuguese line
// saying what failed and what to check, then the database library's own text.
QString VXDBConnectErrorText(const std::exception &e);
// What a user reads for any other error: for an error of the server that
// says what happened (server unreachable, connection lost, wrong password,
// database missing or in use, rows held by another workstation, operation
// interrupted) a Portuguese line first, then the database library's own
// text; any other error's text as it is.
QString VXDBErrorText(const std::exception &e);

class TVXDBConnectionInfo
{
  public:
    QString User;
    QString Password; // in clear; never written anywhere
    QString Port;
    QString Server;
    QString DatabasePath;
};

class TVXDBFieldDef
{
  public:
    QString FieldName;
    QString DisplayLabel;
    QString TableName;
    QString DisplayFormat;
    bool Currency = false;
    int Kind = 0; // 0: TABLE.FIELD in the select; 2: the bare name
};
using TVXDBFieldDefs = std::vector<TVXDBFieldDef>;

// The select text a dataset had at start-up.
class TVXDBMemorySQL
{
  public:
    QString Name; // the dataset's component name
    QString SQL;
};

// A SELECT cut into its clauses, each starting with its keyword and running
// up to the next one (blanks and line breaks included); empty when absent.
class TVXDBSelectSQL
{
  public:
    QString Select;
    QString From;
    QString Where;
    QString Order;
    QString Having;
    QString Group;
};

// One value copied from a record, as text.
class TVXDBFieldValue
{
  public:
    QString Value;
};

// The connection dialog as the connect loop sees it. The window lives in the
// window layer and is handed in through TVXDBManager::CreateConnectDialog; it
// keeps what the user typed from one showing to the next.
class TVXDBConnectDialog
{
  public:
    virtual ~TVXDBConnectDialog() = default;
    QString IniFile;
    QString DatabaseFile;
    vxdb::Database *Database = nullptr;
    // Shows the dialog modally (themed); true when closed with "Conectar".
    virtual bool Execute() = 0;
    virtual QString Server() const = 0;
    virtual QString Path() const = 0;
    virtual QString Port() const = 0;
    virtual QString User() const = 0;
    virtual QString Password() const = 0;
    virtual bool UseConfig() const = 0;
};

class TVXDBManager
{
  public:
    TVXDBManager();
    ~TVXDBManager();
    TVXDBManager(const TVXDBManager &) = delete;
    TVXDBManager &operator=(const TVXDBManager &) = delete;

    vxdb::Database *Database = nullptr;       // not owned
    vxdb::Transaction *Transaction = nullptr; // not owned
    QString DatabaseFile;
    QString IniFile;
    TVXDBConnectionInfo *ConnectionInfo;
    std::vector<TVXDBMemorySQL> MemorySQL;
    std::vector<TVXDBFieldValue> FieldValues;
    QString RecordState; // the state kept last, of whichever dataset

    // The window layer's connection dialog; without one the loop cannot ask
    // and gives up as a cancel would.
    std::function<std::unique_ptr<TVXDBConnectDialog>()> CreateConnectDialog;
    // Asks the application to end (the dialog was cancelled with no connection).
    std::function<void()> TerminateApplication;

    // ---- connection ----
    bool ConnectDatabase(bool ShowDialog);
    void CloseDatabase();
    QString GetDatabasePath() const;
    bool HasConnectionSettings(const QString &settingsFile) const;
    bool OpenFromSettings(const QString &settingsFile);
    void SaveConnectionSettings(const QString &server, const QString &path, const QString &port,
                                const QString &user, const QString &password, bool useConfig,
                                const QString &settingsFile);
    // The settings file a connection reads: IniFile, else the program INI
    // file; a first argument "CFG=<file>" (any case) wins over both.
    QString SettingsFile() const;
    static QString SettingsFileOf(const QString &iniFile, const QStringList &arguments);
    // "host/port:path", "host:path", or the bare path for the embedded engine.
    static QString ConnectionString(const QString &server, const QString &port, const QString &path);

    // ---- datasets and values ----
    std::unique_ptr<vxdb::SqlDataSet> CreateDataSet(const TVXDBFieldDefs &FieldDefs, bool Open,
                                                    const QString &KeyField, const QString &TableName,
                                                    const QString &Joins, const QString &Where,
                                                    const QString &Having, const QString &GroupBy,
                                                    const QString &OrderBy, const QString &Generator);
    std::unique_ptr<vxdb::Query> OpenQuery(const QString &SQL, bool Open);
    // Post and delete run as one unit of work with a commit (retaining). When
    // no outer unit is open and the server reports that another workstation
    // holds or changed the same rows, the unit is rolled back and the save
    // runs again from the record as it was, after a short pause, as long as
    // the transaction's lock wait lasts: the tries share it, a wait that
    // would pass what is left of it is cut, so the clerk waits at most the
    // lock wait. Then the error is "Outro terminal está
    // alterando os mesmos registros. Tente salvar novamente." with the record
    // still in edit. Inside an outer unit the error goes on to it.
    // A server that gives no answer for ServerWait seconds (a wait for rows:
    // the lock wait and two seconds, when longer) has the connection
    // dropped: the save ends with NoAnswerText() of the seconds it waited,
    // the record still in edit, nothing of it confirmed.
    void PostDataSet(vxdb::DataSet *DataSet);
    void DeleteRecord(vxdb::DataSet *DataSet);
    // When the connection is lost while the save's commit is on its way
    // (the server went away), the save may have been committed or not. The connection is opened again (Database::Reattach)
    // and the record's check, when it has one, reads whether the stored
    // values are the ones posted: saved, the clerk is told so once
    // (ReportSaved) and the save ends well; not saved, the record is back in
    // edit as typed and the error says so. Without a check, or when the
    // server cannot be reached, the error says the outcome is unknown and the
    // record is left as posted, to be read again when the connection is back.
    // A save on a lost connection opens it again first.
    // When the server gives no answer to the commit within ServerWait and
    // does not answer a new connection at once either, the save ends with
    // AnswerLostText() of the seconds the save waited (a server that
    // answers at once gets the check of a lost connection): nothing is tried
    // again, the record stays as posted, and the check runs as soon as the server
    // answers again (a connection tried from a thread of its own, the check
    // on this thread): the outcome goes to ReportSaved, the work the save
    // left for after its commit runs only when it was saved, and a record
    // found not saved is back in edit as typed when it is still as posted.
    // Until then every save is refused with PendingCheckText(), so none is
    // made twice.
    static constexpr int SaveAttempts = 5;
    int ServerWait = VXDBDefaultServerWait;
    static QString NoAnswerText(int seconds);
    static QString AnswerLostText(int seconds);
    // How long a save whose commit got no answer waits for the server to
    // answer a new connection before it ends with AnswerLostText(), in ms.
    static constexpr int kCheckAtOnce = 1000;
    static QString PendingCheckText();
    // Whether a save whose commit lost its answer waits for its check.
    bool LostSavePending() const { return m_pending != nullptr; }
    // Runs the waiting check when the server answers again; true when it ran
    // (or none waits). The program's connection watch calls it too.
    bool CheckLostSave();
    // The record's check: Fields (";"-separated) of Table read by KeyField.
    // A dataset without one is checked by what its own statements write: the
    // row of its table under the posted key, with every column the insert or
    // modify text writes as posted (a new record not found was not saved).
    void SetSaveCheck(const vxdb::DataSet *DataSet, const QString &Table, const QString &KeyField,
                      const QString &Fields);
    // Tells the clerk a save found saved after its commit lost its answer,
    // and the outcome of a check run after the save ended; without one the
    // text goes to the error handler's dialog under "Aviso".
    std::function<void(const QString &)> ReportSaved;
    // The try the current save is at: 1 on the first, more on a save run
    // again after a conflict; 0 outside a save. A rule that asks the user
    // before a post need not ask again on a later try of the same save.
    int SaveAttempt() const { return m_saveAttempt; }
    QVariant GetValueVariant(const QString &FieldName, const QString &SQL);
    double GetValueFloat(const QString &FieldName, const QString &SQL);
    int GetValueInteger(const QString &FieldName, const QString &SQL);
    int GetRecordCount(const QString &From);
    QString GetValueList(const QString &FieldName, const QString &TableName, const QString &Condition);
    QString GetValueListSQL(const QString &FieldName, const QString &SQL);
    int CountDetailRecords(const QString &CountExpression, const QString &DetailTable,
                           const QString &DetailField, const QString &MasterField,
                           vxdb::DataSet *MasterDataSet);

    // ---- scripts, metadata and statistics series ----
    // Statements separated by "^" (SET TERM changes it). Unless Bare, runs in
    // the manager's transaction and commits retaining; on an error rolls back
    // retaining and raises the error again.
    void ExecuteScript(const QString &Script, bool Bare);
    // The same, but an error is shown ("Erro ao executar comando SQL") instead of raised.
    void ExecuteScriptMsg(const QString &Script, const QString &Context);
    void SetTriggersActive(bool Active);
    bool TableExists(const QString &Name);
    bool FieldExists(const QString &Table, const QString &Field);
    int GetFieldSize(const QString &Table, const QString &Field, bool Segment);
    int GenID(const QString &Generator, int Step);
    QString GetCharset();
    void FillCurvaABC(const QString &SQL, const QString &ItemField, const QString &ValueField,
                      const QString &PercField, const QString &ValueAcumField, const QString &PercAcumField,
                      const QString &PositionField, vxdb::DataSet *DataSet);
    void FillEvolucao(const QString &SQL, const QString &PeriodField, const QString &ValueField,
                      const QString &PercPrevField, const QString &PercFirstField, vxdb::DataSet *DataSet,
                      bool Cumulative);

    // ---- select texts and record snapshots ----
    static QString GetDataSetSQL(vxdb::DataSet *DataSet);
    // The parameters of a data set that runs a statement; null for others.
    static vxdb::ParamList *GetDataSetParams(vxdb::DataSet *DataSet);
    static void SetDataSetSQL(vxdb::DataSet *DataSet, const QString &SQL);
    static void SetDataSetSQLLines(vxdb::DataSet *DataSet, const QString &Line1, const QString &Line2,
                                   const QString &Line3, const QString &Line4);
    void SaveMemorySQL();
    QString GetMemorySQL(const QString &Name) const;
    static TVXDBSelectSQL SplitSelectSQL(const QString &SQL);
    static QString BuildSQL(const QString &Select, const QString &From, const QString &Where,
                            const QString &Having, const QString &Order, const QString &Group);
    static void AddWhere(vxdb::DataSet *DataSet, const QString &Condition);
    static int PosUpper(const QString &Sub, const QString &Text);
    void CopyRecordValues(vxdb::DataSet *DataSet, const QStringList &Except);
    void PasteRecordValues(vxdb::DataSet *DataSet, const QStringList &Except);
    void DuplicateRecord(vxdb::DataSet *DataSet, bool Post);
    // The state is kept per dataset: a sub-record saved while its head is in
    // edit keeps its own without replacing the head's.
    void SaveRecordState(vxdb::DataSet *DataSet, const QString &Fields);
    bool RecordChanged(vxdb::DataSet *DataSet, const QString &Fields) const;

  private:
    struct SaveCheck
    {
        QString table, key;
        QStringList fields;
        // The key's and the fields' columns as the statements name them
        // (quoted where needed); the same as key and fields when set by hand.
        QString keyColumn;
        QStringList columns;
    };
    // The check a save of the dataset gets: the one set for it, else the one
    // its own statements give (the table, the key of the modify text and the
    // columns the insert or modify text writes); none when they give none.
    std::optional<SaveCheck> saveCheckOf(vxdb::DataSet *dataSet, bool inserting) const;
    std::map<const vxdb::DataSet *, SaveCheck> m_saveChecks;
    bool m_connectionLost = false;
    const void *m_lostConnection = nullptr; // the attachment that was lost
    // The posted values a check compares: the key as an SQL literal, the
    // checked fields' values.
    struct Posted
    {
        QString key;
        std::vector<vxdb::Value> values;
    };
    static Posted postedOf(vxdb::DataSet *dataSet, const SaveCheck &check);
    // Whether the stored record has the posted values; raises when it
    // cannot be read.
    bool storedAsPosted(const SaveCheck &check, const Posted &posted);
    // A save whose commit got no answer, waiting for the server to answer.
    struct PendingSave;
    std::unique_ptr<PendingSave> m_pending;
    std::unique_ptr<QTimer> m_checkTimer;
    // The waiting check: run when the server answers (true when it ran); a
    // record found not saved raises during a save and is told otherwise.
    bool checkPending(bool duringSave);
    void waitForAnswer(vxdb::DataSet *dataSet, const SaveCheck &check, const vxdb::DataSet::EditSnapshot &record,
                       const std::vector<std::function<void()>> &afterCommit);
    void tell(const QString &text);
    // A save whose commit lost its answer: found saved (told, then the work
    // the save left for after its commit, `afterCommit`, runs), not saved
    // (restored to edit, raised), or unknown (raised).
    void lostCommit(vxdb::DataSet *dataSet, const std::optional<SaveCheck> &check,
                    const std::function<void()> &restore,
                    const std::vector<std::function<void()>> &afterCommit);
    std::map<const vxdb::DataSet *, QString> m_recordStates;
    int m_saveAttempt = 0;
    void checkComponents() const;
    void writeDataSet(vxdb::DataSet *dataSet, bool deleting);
};

// The manager every unit uses; created on first use, freed at exit.
TVXDBManager *VXDBManager();
