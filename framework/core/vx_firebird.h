#pragma once
// Maintenance of the database file through the Firebird tools, run as
// separate processes on the machine that holds the file: compaction (backup
// and restore), emptying (metadata-only backup restored), creating a database
// from a script, and the in-use test. The credentials reach the tools through
// their environment (ISC_USER / ISC_PASSWORD), never on a command line or in
// a script file.
#include <QString>
#include <QStringList>
#include <functional>

extern QString FirebirdUser;
extern QString FirebirdPassword;

// gbak argument templates; "[DATABASENAME]" and "[BACKUPNAME]" are replaced
// by the files, each one argument whatever it contains.
extern const QStringList kGbakCompactBackup;
extern const QStringList kGbakCompactRestore;
extern const QStringList kGbakClearBackup;
extern const QStringList kGbakClearRestore;

// Runs gbak and waits for it. True when it ended normally with exit code 0;
// its output (messages included) goes to output when given.
bool ExecuteGBAK(const QString &Database, const QString &Backup, const QStringList &Arguments,
                 QString *output = nullptr);
// True when some process (this one included) has the file open as a
// database: the engine holds a lock on it. False for a missing file.
bool IsFileInUse(const QString &File);
bool DatabaseInUse(const QString &File);
QString TestVersion(int Major, int Minor);
QString TestVersionNew(int Major, int Minor);
// Folder of the tools with a trailing "/", or empty (the search path).
QString firebird_path();
// Each returns whether the work was done; failures were shown.
bool firebird_compact(const QString &Database);
bool firebird_cleardatabase(const QString &Database, bool DropOld);
bool firebird_executescript(const QString &ScriptFile);
bool firebird_createdatabase(const QString &Database, const QString &ScriptFile);

namespace vxfirebird {
// The script with every line that contains "CREATE DATABASE" (any case)
// replaced by the create line of the given file, with the given default
// character set; other bytes unchanged.
QByteArray rewriteCreateDatabase(const QByteArray &script, const QString &database,
                                 const QString &charset = QStringLiteral("NONE"));
// The one routine that makes a database from a schema script, for the
// program (firebird_createdatabase and the first start's working database)
// and the tests: the create line is rewritten to name `database`, a private
// copy of the script runs through isql and stops at the first failing
// statement; its isql log lies beside the program when keepLog. The database
// is marked with schemaStamp of the script. On failure a
// database it began is removed and `message` (when given) says why, in the
// words firebird_createdatabase shows; nothing is shown.
bool createDatabaseFromScript(const QString &database, const QString &scriptFile,
                              const QString &charset = QStringLiteral("NONE"), QString *message = nullptr,
                              bool keepLog = true);
// The mark a database made from a script keeps as its description
// (RDB$DATABASE.RDB$DESCRIPTION): a digest of the script's bytes. A database
// carrying the mark of the script beside the program has its schema.
QString schemaStamp(const QByteArray &script);
// The mark of a script file; empty when it cannot be read.
QString schemaStampOfFile(const QString &scriptFile);
// Removes the empty isql logs beside the program: a run stopped while isql
// worked leaves its log without a line. Logs with text stay.
void removeEmptyScriptLogs();
// Folder standing for "/" in the fixed tool folders (tests); empty resets.
void setSystemRoot(const QString &root);
// Called with each tool process once it started (tests use it to stop one).
void setProcessStartedHook(
    std::function<void(qint64 pid, const QString &program, const QStringList &args)> hook);
} // namespace vxfirebird
