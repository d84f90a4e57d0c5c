#include "database.h"

#include "fbapi.h"
#include "platform/rtl/cp1252.h"
#include "query.h"
#include "sqlcursor.h"

#include <algorithm>
#include <atomic>

using namespace Firebird;

namespace vxdb {

bool IsLockConflict(const EDatabaseError &e)
{
    return e.hasGdsCode(isc_deadlock) || e.hasGdsCode(isc_update_conflict) || e.hasGdsCode(isc_lock_timeout);
}

bool IsLockTimeout(const EDatabaseError &e)
{
    return e.hasGdsCode(isc_lock_timeout);
}

Failure FailureOf(const EDatabaseError &e)
{
    if (IsLockConflict(e))
        return Failure::Conflict;
    // An I/O error on the "lock" operation is the file held by another engine.
    const bool travado = e.message().contains(QLatin1String("\"lock\""), Qt::CaseInsensitive);
    if (e.hasGdsCode(isc_lock_conflict) || e.hasGdsCode(isc_shutdown) || e.hasGdsCode(isc_shutinprog) ||
        (e.hasGdsCode(isc_io_error) && travado))
        return Failure::InUse;
    // A connection that was open: the network error comes with the failed
    // read or write after it.
    if (e.hasGdsCode(isc_net_read_err) || e.hasGdsCode(isc_net_write_err) || e.hasGdsCode(isc_conn_lost) ||
        e.hasGdsCode(isc_att_shutdown))
        return Failure::Lost;
    if (e.hasGdsCode(isc_network_error) || e.hasGdsCode(isc_net_connect_err) ||
        e.hasGdsCode(isc_net_lookup_err) || e.hasGdsCode(isc_connect_reject) || e.hasGdsCode(isc_unavailable))
        return Failure::Unreachable;
    if (e.hasGdsCode(isc_login))
        return Failure::Login;
    // A write that failed on an open database: the disk is full (or gone).
    if (e.hasGdsCode(isc_io_write_err) ||
        e.message().contains(QLatin1String("No space left on device"), Qt::CaseInsensitive))
        return Failure::DiskFull;
    if (e.hasGdsCode(isc_io_error) || e.hasGdsCode(isc_io_open_err) || e.hasGdsCode(isc_io_access_err) ||
        e.hasGdsCode(isc_bad_db_format))
        return Failure::File;
    if (e.hasGdsCode(isc_cancelled))
        return Failure::Cancelled;
    if (e.hasGdsCode(isc_string_truncation))
        return Failure::TooLong;
    // Any other error of the server's (a statement it refused, a rule of the
    // database): codes of its own. Errors the program raises carry none.
    if (!e.gdsCodes().empty())
        return Failure::Refused;
    return Failure::Other;
}

namespace {
// Rows a retaining commit fetches ahead for a dataset before it gives up
// ending the transaction (see Transaction::CommitRetaining).
constexpr int kLinhasAdiante = 100;
// The pieces of work of every transaction, numbered once for the process.
std::atomic<uint64_t> etapas{0};
uint64_t novaEtapa()
{
    return etapas.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

// ---- Database --------------------------------------------------------------

Database::Database() = default;

Database::~Database()
{
    try {
        Close();
    } catch (...) {
        // Destruction must not throw; the server drops a lost attachment itself.
    }
    for (SqlCursor *ds : m_dataSets)
        ds->m_db = nullptr;
    for (Transaction *t : m_transactions)
        t->m_db = nullptr;
}

void Database::setDatabaseName(const QString &name)
{
    if (Connected())
        throw EDatabaseError(QStringLiteral("Não é possível trocar o banco de dados de uma conexão aberta"));
    m_name = name;
}

void Database::checkConnected() const
{
    if (!Connected())
        throw EDatabaseError(QStringLiteral("Banco de dados não conectado"));
}

QByteArray Database::dpb(bool creating, const QString &charset, int pageSize) const
{
    return fb::call([&](ThrowStatusWrapper *st) {
        IXpbBuilder *b = fb::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        try {
            bool dialect = false;
            for (const QString &line : m_params) {
                const QString t = line.trimmed();
                if (t.isEmpty())
                    continue;
                const qsizetype eq = t.indexOf(QLatin1Char('='));
                const QString name = (eq < 0 ? t : t.left(eq)).trimmed().toLower();
                const QByteArray value = rtl::toCp1252(eq < 0 ? QString() : t.mid(eq + 1).trimmed());
                if (name == QLatin1String("user_name") || name == QLatin1String("user"))
                    b->insertString(st, isc_dpb_user_name, value.constData());
                else if (name == QLatin1String("password"))
                    b->insertString(st, isc_dpb_password, value.constData());
                else if (name == QLatin1String("lc_ctype"))
                    b->insertString(st, isc_dpb_lc_ctype, value.constData());
                else if (name == QLatin1String("sql_role_name") || name == QLatin1String("role"))
                    b->insertString(st, isc_dpb_sql_role_name, value.constData());
                else if (name == QLatin1String("connect_timeout"))
                    // Seconds an attach waits for the server's answer.
                    b->insertInt(st, isc_dpb_connect_timeout, value.toInt());
                else if (name == QLatin1String("sql_dialect")) {
                    b->insertInt(st, isc_dpb_sql_dialect, value.toInt());
                    dialect = true;
                } else
                    throw EDatabaseError(QStringLiteral("Parâmetro de banco de dados desconhecido '%1'").arg(name));
            }
            if (!dialect)
                b->insertInt(st, isc_dpb_sql_dialect, 3);
            if (creating) {
                b->insertInt(st, isc_dpb_page_size, pageSize);
                b->insertString(st, isc_dpb_set_db_charset, rtl::toCp1252(charset).constData());
            }
            QByteArray out(reinterpret_cast<const char *>(b->getBuffer(st)),
                           static_cast<qsizetype>(b->getBufferLength(st)));
            b->dispose();
            return out;
        } catch (...) {
            b->dispose();
            throw;
        }
    });
}

void Database::attach(bool creating, const QString &charset, int pageSize)
{
    if (Connected())
        return;
    if (m_name.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("Falta o nome do banco de dados"));
    const QByteArray params = dpb(creating, charset, pageSize);
    const QByteArray name = rtl::toCp1252(m_name);
    m_att = fb::call([&](ThrowStatusWrapper *st) {
        const auto *buf = reinterpret_cast<const unsigned char *>(params.constData());
        const auto len = static_cast<unsigned>(params.size());
        return creating ? fb::provider()->createDatabase(st, name.constData(), len, buf)
                        : fb::provider()->attachDatabase(st, name.constData(), len, buf);
    });
}

void Database::Open()
{
    attach(false, QString(), 0);
}

void Database::CreateDatabase(const QString &defaultCharset, int pageSize)
{
    if (Connected())
        throw EDatabaseError(QStringLiteral("Não é possível criar um banco de dados sobre uma conexão aberta"));
    attach(true, defaultCharset, pageSize);
}

void Database::setStructureVersionSQL(const QString &sql)
{
    if (sql == m_versionSql)
        return;
    m_versionSql = sql;
    m_versionQuery.reset();
    forgetStructureVersion();
    // Kept without the version, they cannot be trusted with it.
    releasePreparedStatements(nullptr);
}

void Database::forgetStructureVersion()
{
    m_version = -1;
    m_versionUnreadable = false;
    m_versionReadIn = nullptr;
    m_versionReadAt = 0;
}

bool Database::keepsStatements(Transaction &t)
{
    if (m_versionSql.isEmpty())
        return true;
    if (m_versionUnreadable)
        return false;
    if (m_versionReadIn == &t && m_versionReadAt == t.m_work)
        return true;
    if (!m_versionQuery) {
        auto q = std::make_unique<Query>(this, &t);
        q->setSQL(m_versionSql);
        m_versionQuery = std::move(q);
    }
    auto &q = static_cast<Query &>(*m_versionQuery);
    q.setTransaction(&t);
    int64_t version = 0;
    try {
        q.Open();
        if (!q.Eof() && !q.Fields(0).IsNull())
            version = q.Fields(0).AsLargeInt();
        q.Close();
    } catch (const EDatabaseError &) {
        // A database without the version: nothing is kept.
        q.Close();
        m_versionUnreadable = true;
        releasePreparedStatements(nullptr);
        return false;
    }
    ++m_versionReads;
    if (version != m_version) {
        // Prepared against the structure as it was.
        if (m_version != -1)
            releasePreparedStatements(nullptr);
        m_version = version;
    }
    m_versionReadIn = &t;
    m_versionReadAt = t.m_work;
    return true;
}

void Database::CloseDataSets()
{
    const auto list = m_dataSets;
    for (SqlCursor *ds : list)
        ds->Close();
}

void Database::Close()
{
    if (!Connected())
        return;
    CloseDataSets();
    m_statementPool.clear();
    forgetStructureVersion();
    for (SqlCursor *ds : m_dataSets)
        ds->releaseStatements();
    for (Transaction *t : m_transactions) {
        if (t->InTransaction()) {
            try {
                t->end(false);
            } catch (const EDatabaseError &) {
                fb::release(t->m_tra);
            }
        }
    }
    IAttachment *att = m_att;
    m_att = nullptr;
    try {
        fb::call([&](ThrowStatusWrapper *st) { att->detach(st); });
    } catch (const EDatabaseError &) {
        att->release(); // a lost connection: drop our side anyway
    }
}

void Database::Reattach()
{
    for (SqlCursor *ds : m_dataSets) {
        ds->SqlCursor::closeSource();
        ds->releaseStatements();
    }
    m_statementPool.clear();
    forgetStructureVersion();
    for (Transaction *t : m_transactions) {
        fb::release(t->m_tra); // nothing of a lost connection can be committed
        t->m_work = novaEtapa();
    }
    if (IAttachment *att = std::exchange(m_att, nullptr))
        att->release();
    attach(false, QString(), 0);
}

void Database::CancelOperation()
{
    IAttachment *att = m_att;
    if (!att)
        return;
    try {
        fb::call([&](ThrowStatusWrapper *st) { att->cancelOperation(st, fb_cancel_raise); });
    } catch (const EDatabaseError &) {
        // nothing was running
    }
}

void ShutdownEngine()
{
    fb::shutdownProvider();
}

// ---- Transaction -----------------------------------------------------------

Transaction::Transaction(Database *db)
{
    setDefaultDatabase(db);
}

Transaction::~Transaction()
{
    if (InTransaction()) {
        try {
            end(false);
        } catch (...) {
            fb::release(m_tra);
        }
    }
    for (SqlCursor *c : m_cursors)
        c->m_openTransaction = nullptr;
    if (m_db && m_db->m_defaultTransaction == this)
        m_db->m_defaultTransaction = nullptr;
    setDefaultDatabase(nullptr);
}

void Transaction::setDefaultDatabase(Database *db)
{
    if (db == m_db)
        return;
    if (InTransaction())
        throw EDatabaseError(QStringLiteral("Não é possível trocar o banco de dados de uma transação ativa"));
    if (m_db)
        std::erase(m_db->m_transactions, this);
    m_db = db;
    if (m_db)
        m_db->m_transactions.push_back(this);
}

void Transaction::checkActive() const
{
    if (!InTransaction())
        throw EDatabaseError(QStringLiteral("A transação não está ativa"));
}

QByteArray Transaction::tpb() const
{
    return fb::call([&](ThrowStatusWrapper *st) {
        IXpbBuilder *b = fb::util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0);
        try {
            QStringList params = m_params;
            if (params.isEmpty())
                params = {QStringLiteral("concurrency"), QStringLiteral("write"), QStringLiteral("wait")};
            static const std::pair<const char *, unsigned char> tags[] = {
                {"read_committed", isc_tpb_read_committed},
                {"rec_version", isc_tpb_rec_version},
                {"no_rec_version", isc_tpb_no_rec_version},
                {"concurrency", isc_tpb_concurrency},
                {"consistency", isc_tpb_consistency},
                {"wait", isc_tpb_wait},
                {"nowait", isc_tpb_nowait},
                {"read", isc_tpb_read},
                {"write", isc_tpb_write},
            };
            for (const QString &p : params) {
                QString name = p.trimmed().toLower();
                if (name.isEmpty())
                    continue;
                // "lock_timeout=N": a wait for a locked row ends after N seconds.
                if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
                    const QString value = name.mid(eq + 1).trimmed();
                    name = name.left(eq).trimmed();
                    // "protected_read=TABLE": the table reserved at the start;
                    // others read it but write it only once this transaction ends.
                    if (name == QLatin1String("protected_read")) {
                        const QByteArray table = p.section(QLatin1Char('='), 1).trimmed().toUpper().toLatin1();
                        if (table.isEmpty())
                            throw EDatabaseError(QStringLiteral("Parâmetro de transação desconhecido '%1'").arg(p));
                        b->insertString(st, isc_tpb_lock_read, table.constData());
                        b->insertTag(st, isc_tpb_protected);
                        continue;
                    }
                    bool ok = false;
                    const int seconds = value.toInt(&ok);
                    if (name != QLatin1String("lock_timeout"))
                        throw EDatabaseError(QStringLiteral("Parâmetro de transação desconhecido '%1'").arg(name));
                    if (!ok || seconds < 1)
                        throw EDatabaseError(
                            QStringLiteral("Tempo de espera de bloqueio inválido '%1'").arg(value));
                    b->insertInt(st, isc_tpb_lock_timeout, seconds);
                    continue;
                }
                auto it = std::find_if(std::begin(tags), std::end(tags),
                                       [&](const auto &t) { return name == QLatin1String(t.first); });
                if (it == std::end(tags))
                    throw EDatabaseError(QStringLiteral("Parâmetro de transação desconhecido '%1'").arg(name));
                b->insertTag(st, it->second);
            }
            QByteArray out(reinterpret_cast<const char *>(b->getBuffer(st)),
                           static_cast<qsizetype>(b->getBufferLength(st)));
            b->dispose();
            return out;
        } catch (...) {
            b->dispose();
            throw;
        }
    });
}

void Transaction::StartTransaction()
{
    if (!m_db)
        throw EDatabaseError(QStringLiteral("Banco de dados não informado"));
    m_db->checkConnected();
    if (InTransaction())
        throw EDatabaseError(QStringLiteral("A transação já está ativa"));
    const QByteArray params = tpb();
    m_tra = fb::call([&](ThrowStatusWrapper *st) {
        return m_db->handle()->startTransaction(st, static_cast<unsigned>(params.size()),
                                                reinterpret_cast<const unsigned char *>(params.constData()));
    });
    m_work = novaEtapa();
}

void Transaction::closeCursors()
{
    const auto list = m_cursors;
    for (SqlCursor *c : list)
        c->Close();
}

void Transaction::end(bool commit)
{
    // Ended already by a retaining commit: what is left is closing the
    // datasets opened in it.
    if (!InTransaction()) {
        closeCursors();
        return;
    }
    closeCursors();
    fb::call([&](ThrowStatusWrapper *st) {
        if (commit)
            m_tra->commit(st);
        else
            m_tra->rollback(st);
    });
    m_tra = nullptr; // commit and rollback release the interface
    m_work = novaEtapa();
}

void Transaction::Commit()
{
    end(true);
}
void Transaction::Rollback()
{
    end(false);
}

void Transaction::CommitRetaining()
{
    // Ended by the last retaining commit and nothing run since: nothing to commit.
    if (!InTransaction())
        return;
    // A transaction carried on by a retaining commit keeps, for the server,
    // the oldest transaction that was active when it first started: while it
    // lives no version of a row changed since then can be collected, on any
    // connection, and rows that every sale changes (the products' stock)
    // grow a chain of old versions that slows every change of them. So it
    // commits and ends when no dataset opened in it still waits for rows from
    // the server; the few rows left of most (a record of one row has not met
    // its end) are fetched first, as scrolling would. The datasets stay as
    // they are, and the next statement starts a new transaction.
    bool cursorAberto = false;
    const auto lista = m_cursors;
    for (SqlCursor *c : lista) {
        if (!c->m_rs)
            continue;
        try {
            c->fetchAhead(kLinhasAdiante);
        } catch (const std::exception &) {
            // Read again by whoever scrolls; the transaction is kept for it.
        }
        cursorAberto = cursorAberto || c->m_rs != nullptr;
    }
    if (cursorAberto) {
        fb::call([&](ThrowStatusWrapper *st) { m_tra->commitRetaining(st); });
    } else {
        fb::call([&](ThrowStatusWrapper *st) { m_tra->commit(st); });
        m_tra = nullptr; // commit releases the interface
    }
    m_work = novaEtapa();
}

void Transaction::RollbackRetaining()
{
    if (!InTransaction())
        return;
    fb::call([&](ThrowStatusWrapper *st) { m_tra->rollbackRetaining(st); });
    m_work = novaEtapa();
}

// ---- UnitOfWork ------------------------------------------------------------

UnitOfWork::UnitOfWork(Transaction &t) : m_t(t), m_nested(t.m_unitDepth > 0)
{
    if (!m_t.InTransaction())
        m_t.StartTransaction();
    if (!m_nested)
        m_t.m_work = novaEtapa();
    ++m_t.m_unitDepth;
}

UnitOfWork::~UnitOfWork()
{
    --m_t.m_unitDepth;
    if (m_nested)
        return;
    if (!m_done)
        m_t.m_afterCommit.clear();
    if (m_done || !m_t.InTransaction())
        return;
    try {
        m_t.RollbackRetaining();
    } catch (...) {
        // The error that brought us here is the one the caller must see.
    }
}

void UnitOfWork::CommitRetaining()
{
    if (!m_nested)
        m_t.CommitRetaining();
    m_done = true;
    if (!m_nested)
        runAfterCommit();
}

void UnitOfWork::Commit()
{
    if (!m_nested)
        m_t.Commit();
    m_done = true;
    if (!m_nested)
        runAfterCommit();
}

void UnitOfWork::runAfterCommit()
{
    // Taken out first: the work may open units of its own.
    std::vector<std::function<void()>> work;
    work.swap(m_t.m_afterCommit);
    if (work.empty())
        return;
    // The change is committed: the work runs outside it, so its own units
    // commit by themselves.
    struct Reentra
    {
        Transaction &t;
        ~Reentra() { ++t.m_unitDepth; }
    } reentra{m_t};
    --m_t.m_unitDepth;
    for (auto &w : work)
        w();
}

void Transaction::RunAfterCommit(std::function<void()> work)
{
    if (m_unitDepth == 0) {
        work();
        return;
    }
    m_afterCommit.push_back(std::move(work));
}

} // namespace vxdb
