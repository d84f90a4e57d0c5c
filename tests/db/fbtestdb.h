#pragma once
// Test-only access to a Firebird database file through the embedded engine,
// without the program's own database layer: create a database from a script
// with isql-fb, read the catalogue, prepare statements and run simple ones.
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace fbtest {

// A Firebird error, with the engine's full message.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Runs the script through isql-fb after replacing its CREATE DATABASE line by
// `createLine` (as the program does before running its reference script).
// Returns isql's error output; empty when the database was created cleanly.
QString createFromScript(const QString &scriptPath, const QString &createLine);

// The CREATE DATABASE line the program's start-up writes for its reference
// database (character set NONE), and the one for a working database.
QString referenceCreateLine(const QString &databasePath);
QString workingCreateLine(const QString &databasePath);

class Database
{
public:
    explicit Database(const QString &path); // attaches as SYSDBA with WIN1252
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
    struct Impl;
    Impl *d;
};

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
