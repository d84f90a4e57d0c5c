#pragma once
// Test-only access to a Firebird database file through the embedded engine,
// without the program's own database layer: create a database from a script
// with isql-fb, read the catalogue, prepare statements and run simple ones.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace fbtest {

// A Firebird error, with the engine's full message.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Makes the database `databasePath` from the script through the program's own
// routine (vxfirebird::createDatabaseFromScript), with the create line's
// default character set `charset`: NONE is the program's reference database,
// WIN1252 a working one. Returns the error; empty when it was made cleanly.
QString createFromScript(const QString &scriptPath, const QString &databasePath, const QString &charset);

class Database
{
public:
    explicit Database(const QString &path); // attaches as SYSDBA with WIN1252, the code page of its statements and texts
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Every row of a select, each column converted to text (null: a null QString).
    // Blob columns are not supported.
    QList<QStringList> rows(const QString &sql);

    // Prepares the statement (without running it) and returns the names of
    // its result columns. Throws Error when the database refuses it.
    QStringList prepare(const QString &sql);

    // Runs one statement in its own transaction and commits it.
    void execute(const QString &sql);

private:
    friend class Transaction;
    struct Impl;
    Impl *d;
};

// An explicit read-committed read-write transaction of one attachment, for
// tests that interleave the work of two connections. With `wait` a statement
// that meets a row locked by another transaction waits for it; without, it
// fails at once. Rolled back when destroyed uncommitted.
class Transaction
{
public:
    Transaction(Database &db, bool wait);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void execute(const QString &sql); // throws Error
    QList<QStringList> rows(const QString &sql);
    void commit();
    void rollback();

private:
    Database &db_;
    void *tra_ = nullptr;
};

// Creates the database of the schema script `scriptPath` at `path`. The
// database made from a given script is cached in the test folder (ctest runs
// each test in a process of its own) and copied. Test databases are written
// without forced writes (nothing a test checks survives a power cut); a
// benchmark that times the disk turns them on again with setForcedWrites.
// Returns the errors, if any.
QString workingDatabase(const QString &scriptPath, const QString &path);

// A copy at `path` of the database that `make` writes to the file it is
// given, made once for the contents of the files `inputs` (and `tag`, which
// tells apart two makers of the same files) and kept in the test folder for
// every later test. `make` returns its errors; so does this.
QString cachedDatabase(const QString &tag, const QStringList &inputs,
                       const std::function<QString(const QString &)> &make, const QString &path);

// Turns the forced writes of a database file on or off (SYSDBA, embedded).
QString setForcedWrites(const QString &path, bool on);

// One column of the schema's column list (db/columns.txt).
struct ListedColumn
{
    QString name;
    QString type; // as written in the list: INTEGER, VARCHAR(50), NUMERIC(18,2), ...
    bool notNull = false;
};

struct ListedTable
{
    QString name, prefix, key, generator; // generator empty for UUID and item keys
    QList<ListedColumn> columns;
};

// Reads the column list; throws Error on a line it cannot read.
QList<ListedTable> readColumnList(const QString &path);

} // namespace fbtest
