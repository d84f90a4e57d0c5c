#pragma once
// A large store for the benchmarks of the application: the reference schema
// (db/DBEMPRESA.sql) with many products and customers, the settings row, one
// employee and the three tax tables the product list joins. Later benchmarks
// make theirs with the same call and add the rows they need.
#include <QString>
#include <QStringList>

namespace vxdb {
class Database;
class Transaction;
} // namespace vxdb

namespace benchstore {

struct Sizes
{
    int products = 100000;
    int customers = 50000;
    // Cash-book entries: four in five paid, the rest open; credits and
    // debits over six accounts, five categories and four payment forms, most
    // with a customer.
    int cashEntries = 0;
};

// Makes the store at `path` (a new file). Returns the error, empty when it worked.
QString Make(const QString &path, const Sizes &sizes = Sizes());

// Opens a store's file on the embedded engine as SYSDBA in WIN1252, with
// the transaction as the connection's default.
void Open(vxdb::Database &db, vxdb::Transaction &tr, const QString &path);

// Runs the statements on the store at `path`, each committed.
void Run(const QString &path, const QStringList &statements);

// Folder of the source tree (for db/DBEMPRESA.sql).
QString SourcePath(const QString &relative);

} // namespace benchstore
