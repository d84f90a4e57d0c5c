#pragma once
// Connection and transaction components. A connection string without a host
// ("/path/DB.FDB") opens the file through the embedded engine; "host:path" or
// "host/port:path" goes to a server over TCP.
#include "dbtypes.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace vxdb {

class SqlCursor;
class Transaction;
struct PreparedStatement;

class Database
{
  public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &DatabaseName() const { return m_name; }
    void setDatabaseName(const QString &name);
    // Parameter lines "name=value": user_name, password, lc_ctype, sql_role_name.
    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }
    // Never prompts for a login; kept for the components' contract.
    bool LoginPrompt() const { return false; }

    Transaction *DefaultTransaction() const { return m_defaultTransaction; }
    void setDefaultTransaction(Transaction *t) { m_defaultTransaction = t; }

    bool Connected() const { return m_att != nullptr; }
    void setConnected(bool v) { v ? Open() : Close(); }
    void Open();
    // Closes the datasets, rolls back open transactions, detaches.
    void Close();
    // Opens the connection anew after it was lost (the server went away, or
    // the connection was dropped for want of an answer), keeping every
    // dataset as it is, its rows and any edit in progress: what the lost
    // connection held (open cursors, prepared statements, transactions) is
    // let go, a dataset that had not read all its rows reads no more, and the
    // transactions start again at their next use. Raises when the server
    // cannot be reached; the connection is then closed.
    void Reattach();
    // Stops the statement this connection is running, from another thread:
    // its fetch raises EDatabaseError. Nothing when nothing runs.
    void CancelOperation();
    // Creates the database file named by DatabaseName (page size 8192,
    // default character set WIN1252) and leaves it connected.
    void CreateDatabase(const QString &defaultCharset = QStringLiteral("WIN1252"), int pageSize = 8192);
    // Closes every open dataset of this connection.
    void CloseDataSets();
    // Datasets and queries attached to this connection.
    const std::vector<SqlCursor *> &DataSets() const { return m_dataSets; }
    int DataSetCount() const { return static_cast<int>(m_dataSets.size()); }

    Firebird::IAttachment *handle() const { return m_att; }
    void checkConnected() const;

    // Statements kept prepared for the connection: a query that keeps its
    // statements (SqlCursor::setKeepPrepared) and runs a text one such query
    // ran before on this connection takes the statement prepared then instead
    // of preparing it again, unless a cursor is open on it. The latest
    // StatementPoolSize texts are kept; all go when the connection closes and
    // before a change of the database's structure runs through it, and are
    // prepared again on their next use.
    static constexpr int StatementPoolSize = 128;
    int PooledStatementCount() const { return static_cast<int>(m_statementPool.size()); }
    // The statement that reads the version of the database's structure: one
    // row of one integer (no row reads as 0) that every committed change of
    // structure moves, whatever connection made it. Kept statements hold the
    // triggers and procedures they were prepared with, so with this statement
    // set they are taken only while it reads what it read when they were
    // kept: the first kept statement of a unit of work (or, outside units, of
    // each start or commit of the transaction) reads it, and a new version
    // lets every prepared statement of the connection go. When it cannot be
    // read, nothing is kept. Unset, kept statements follow only the changes
    // made through this connection.
    void setStructureVersionSQL(const QString &sql);
    // Times the version was read since the connection opened.
    int StructureVersionReads() const { return m_versionReads; }

  private:
    friend class SqlCursor;
    friend class Transaction;
    QByteArray dpb(bool creating, const QString &charset, int pageSize) const;
    void attach(bool creating, const QString &charset, int pageSize);
    // Lets go of every prepared statement of the connection but `keep` and
    // those under an open cursor.
    void releasePreparedStatements(const PreparedStatement *keep);
    // Whether statements may be kept and taken for work on t (see
    // setStructureVersionSQL); reads the version when t's work has not yet.
    bool keepsStatements(Transaction &t);
    void forgetStructureVersion();

    QString m_name;
    QStringList m_params;
    Transaction *m_defaultTransaction = nullptr;
    Firebird::IAttachment *m_att = nullptr;
    std::vector<SqlCursor *> m_dataSets;
    std::vector<Transaction *> m_transactions;
    std::vector<std::shared_ptr<PreparedStatement>> m_statementPool; // oldest use first
    QString m_versionSql;
    std::unique_ptr<SqlCursor> m_versionQuery;
    int64_t m_version = -1; // as read; -1 not yet
    bool m_versionUnreadable = false;
    const Transaction *m_versionReadIn = nullptr;
    uint64_t m_versionReadAt = 0; // the work of m_versionReadIn it was read for
    int m_versionReads = 0;
};

class Transaction
{
  public:
    explicit Transaction(Database *db = nullptr);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    Database *DefaultDatabase() const { return m_db; }
    void setDefaultDatabase(Database *db);
    // "read_committed", "rec_version", "no_rec_version", "concurrency",
    // "consistency", "wait", "nowait", "read", "write", and "lock_timeout=N"
    // (with "wait": a wait for a locked row ends after N seconds with a lock
    // time-out). Empty: concurrency, write, wait.
    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }

    bool InTransaction() const { return m_tra != nullptr; }
    bool Active() const { return InTransaction(); }
    void StartTransaction();
    // Commit and Rollback end the transaction and close its datasets; the
    // retaining forms keep every dataset open and positioned. A retaining
    // commit ends the transaction too when no dataset in it is left waiting
    // for rows (the next statement starts another); the retaining forms do
    // nothing when no transaction is active.
    void Commit();
    void Rollback();
    void CommitRetaining();
    void RollbackRetaining();

    Firebird::ITransaction *handle() const { return m_tra; }
    void checkActive() const;
    // Units of work open on this transaction (see UnitOfWork).
    int UnitDepth() const { return m_unitDepth; }
    // Work that must follow the commit of the change being made (prints,
    // questions): with a unit of work open it waits for the outermost unit to
    // commit and is dropped when that unit rolls back; with none it runs now.
    void RunAfterCommit(std::function<void()> work);
    // The work waiting for the outermost unit's commit, in order.
    const std::vector<std::function<void()>> &PendingAfterCommit() const { return m_afterCommit; }

  private:
    friend class Database;
    friend class SqlCursor;
    friend class UnitOfWork;
    QByteArray tpb() const;
    void closeCursors();
    void end(bool commit);

    Database *m_db = nullptr;
    QStringList m_params;
    Firebird::ITransaction *m_tra = nullptr;
    std::vector<SqlCursor *> m_cursors;
    int m_unitDepth = 0;
    // Moves at each start, commit or rollback and at each outermost unit of
    // work: a piece of work that may see other connections' changes anew.
    uint64_t m_work = 0;
    std::vector<std::function<void()>> m_afterCommit;
};

// One database change: starts the transaction when it is not active and, unless
// committed, rolls back (retaining) when it goes out of scope, so an error can
// never leave half a save behind. The retaining forms keep every open dataset
// open and positioned.
// Units nest: a unit opened while another holds the same transaction joins it
// and neither commits nor rolls back; the outermost unit decides for all, so a
// rule that posts several rows (each through a routine with its own unit)
// saves all of them or none.
class UnitOfWork
{
  public:
    explicit UnitOfWork(Transaction &t);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    void CommitRetaining();
    void Commit();
    // Whether this unit joined an outer one.
    bool Nested() const { return m_nested; }

  private:
    void runAfterCommit();

    Transaction &m_t;
    bool m_nested = false;
    bool m_done = false;
};

// Shuts the client library's provider down, so the embedded engine flushes its
// caches and closes its files. Done once by itself when the program ends (when
// the application object goes, or at exit without one); call it earlier only
// after every database is closed. It is final for the process: the client
// library cannot attach again afterwards, so a later Open or CreateDatabase
// raises EDatabaseError. A second call does nothing.
void ShutdownEngine();

} // namespace vxdb
