/*
 * Prepares SQL, binds its parameters and either opens a result set for row-by-row fetching or
 * executes the statement at once. Named parameters become "?" marks, and the list of their names,
 * in order, drives the binding. Prepared statements are shared between the query that uses them, a
 * pool on the connection and the cursor open on them; a statement marked as open is passed over by
 * other queries. Rows without blobs can be stored packed and decoded later, while rows with blobs
 * are decoded while their transaction is open. An open cursor stays registered with its
 * transaction until closeSource or the destructor removes it.
 */
#include "sqlcursor.h"
#include "statementcount.h"

#include "dbvalue.h"
#include "fbapi.h"
#include "platform/rtl/cp1252.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>

using namespace Firebird;

namespace vxdb {

namespace {
std::atomic<quint64> statementsRun{0};
StatementObserver statementObserver;

// Counts a statement sent and, with an observer, times its answer.
struct SentStatement
{
    // Held by reference: the text must outlive this object.
    const QString &sql;
    QElapsedTimer clock;
    explicit SentStatement(const QString &text) : sql(text)
    {
        // Relaxed order is enough, as the count guards no other data.
        statementsRun.fetch_add(1, std::memory_order_relaxed);
        if (statementObserver)
            clock.start();
    }
    ~SentStatement()
    {
        // An observer set after the constructor ran finds the clock not started and is not called
        // for this statement. Being in the destructor, the report is also made when the statement
        // throws.
        if (statementObserver && clock.isValid())
            statementObserver(sql, clock.nsecsElapsed());
    }
};

// Appends the values of message msg to rec. Codes, states and names repeat
// from row to row: a text of the same bytes as in prev (the message read
// before, or null) shares the string read then, kept in texts, instead of
// being decoded and stored again.
void readRow(const std::vector<fb::Column> &cols, const unsigned char *msg, const unsigned char *prev,
             std::vector<Value> &texts, IAttachment *att, ITransaction *tra, Record &rec)
{
    // Slot i keeps the text last decoded for column i and must belong to the same row as prev. For
    // the texts "SP", "SP", "RJ" in successive rows, the first and third are decoded and the
    // second shares the first's value.
    texts.resize(cols.size());
    for (size_t i = 0; i < cols.size(); ++i) {
        const fb::Column &c = cols[i];
        if (!fb::isText(c)) {
            rec.push_back(fb::readColumn(c, msg, att, tra));
            continue;
        }
        if (!prev || !fb::sameColumn(c, msg, prev))
            texts[i] = fb::readColumn(c, msg, att, tra);
        rec.push_back(texts[i]);
    }
}

} // namespace

// The rows of a cursor without blobs, kept packed in blocks that grow as the
// rows come, and decoded through a message of the statement's layout.
class PackedMessages final : public PackedRows
{
  public:
    PackedMessages(std::vector<fb::Column> cols, unsigned messageLength)
        : m_cols(std::move(cols)), m_maxRow(fb::packedRowSize(m_cols)), m_messageLength(messageLength)
    {
    }

    // Returns where the packed row lies. Later calls may grow the vector of blocks, but that moves
    // only the pointers, so addresses already given stay valid for the object's life.
    const unsigned char *add(const unsigned char *msg)
    {
        // The packed size is known only after packing, so the room left is compared with the
        // largest a row can take.
        if (m_blocks.empty() || m_blockSize - m_used < m_maxRow) {
            // Small for the many queries of a few rows, larger as a fetch goes on.
            constexpr size_t kFirst = 4096, kLargest = 1 << 20;
            // Blocks go 4096, 8192, 16384 and so on up to 1048576 bytes. A row that may need more,
            // say 2000000, gets blocks of its own maximum size.
            m_blockSize = std::max(m_maxRow, m_blocks.empty() ? kFirst : std::min(2 * m_blockSize, kLargest));
            m_blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(m_blockSize));
            m_used = 0;
        }
        unsigned char *row = m_blocks.back().get() + m_used;
        m_used += fb::packRow(m_cols, msg, row);
        return row;
    }

    // Const for callers, yet it changes the mutable buffers, so calls on one object must not
    // overlap. Rows may be decoded in any order: texts are compared with the row decoded last,
    // whichever it was.
    void unpack(const unsigned char *bytes, Record &rec) const override
    {
        // Allocated at the first decoding, so rows that are stored but not read back cost no
        // buffers.
        if (m_message.empty()) {
            m_message.assign(m_messageLength, 0);
            m_previous.assign(m_messageLength, 0);
        }
        fb::unpackRow(m_cols, bytes, m_message.data());
        // No connection or transaction is passed: openCursor creates this store only for rows
        // without blobs, which lets them be decoded after the cursor has closed.
        readRow(m_cols, m_message.data(), m_hasPrevious ? m_previous.data() : nullptr, m_lastTexts, nullptr,
                nullptr, rec);
        m_message.swap(m_previous);
        m_hasPrevious = true;
    }

  private:
    // Must stay declared before m_maxRow, whose initialiser reads it.
    const std::vector<fb::Column> m_cols;
    const size_t m_maxRow;
    const unsigned m_messageLength;
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    size_t m_blockSize = 0;
    size_t m_used = 0;
    // The row decoded last, whose equal texts the next one shares.
    mutable std::vector<unsigned char> m_message, m_previous;
    mutable bool m_hasPrevious = false;
    mutable std::vector<Value> m_lastTexts;
};

quint64 StatementsRun()
{
    return statementsRun.load(std::memory_order_relaxed);
}

void SetStatementObserver(StatementObserver observer)
{
    statementObserver = std::move(observer);
}

// Gives one name for each "?", in order and with repeats, because bind() fills the marks by
// position. "A = :x OR B = :X" becomes "A = ? OR B = ?" with the names X, X.
QString convertParams(const QString &sql, QStringList &names)
{
    names.clear();
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    auto isNameChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        // A doubled quote needs no case of its own: 'it''s' is copied as 'it' and then 's'. Text
        // left unclosed is copied to the end unchanged.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            // Only a letter or underscore after the colon starts a name, so the "1:2" of an array
            // slice is copied as it is.
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            // Upper case makes :id and :ID one parameter, which the exact comparison in
            // ParamList::reset relies on.
            names << sql.mid(i + 1, j - i - 1).toUpper();
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// ---- parameters ------------------------------------------------------------

void Param::setValue(const QVariant &v)
{
    m_value = variantToValue(v);
}
QString Param::AsString() const
{
    return valueToString(m_value);
}
void Param::setAsDate(const QDate &v)
{
    // An invalid date is stored as the empty value; the two setters below do the same.
    m_value = v.isValid() ? Value{v} : Value{};
}
void Param::setAsDateTime(const QDateTime &v)
{
    m_value = v.isValid() ? Value{v} : Value{};
}
void Param::setAsTime(const QTime &v)
{
    m_value = v.isValid() ? Value{v} : Value{};
}

// The pointer leads into the list and is good only until the next reset() replaces it.
Param *ParamList::FindParam(const QString &name)
{
    for (Param &p : m_items)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param &ParamList::ParamByName(const QString &name)
{
    if (Param *p = FindParam(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

// Repeated names collapse here to one parameter, so the names X, X give a single X whose value
// bind() uses twice.
void ParamList::reset(const QStringList &names)
{
    std::vector<Param> items;
    for (const QString &n : names) {
        if (std::any_of(items.begin(), items.end(), [&](const Param &p) { return p.Name() == n; }))
            continue;
        Param p(n);
        // FindParam still searches the old list, which is why the new one is built aside and moved
        // in last.
        if (Param *old = FindParam(n))
            p.setValue(old->value());
        items.push_back(std::move(p));
    }
    m_items = std::move(items);
}

// ---- cursor ----------------------------------------------------------------

struct PreparedStatement
{
    // The text before conversion. The pool matches it together with paramCheck, since the same
    // text converted and unconverted makes different statements.
    QString sql;
    bool paramCheck = true;
    // One entry for each "?", empty when paramCheck is off.
    QStringList names;
    IStatement *stmt = nullptr;
    unsigned type = 0;
    std::vector<fb::Column> out;
    unsigned outLength = 0;
    // The cursor whose result set is open on the statement: a statement
    // holds one at a time, so no other query may use it meanwhile.
    const SqlCursor *openBy = nullptr;
    ~PreparedStatement()
    {
        // Runs when the last holder lets go: a query's list, the connection's pool or the cursor
        // open on the statement.
        if (stmt)
            stmt->release();
    }
};

void Database::releasePreparedStatements(const PreparedStatement *keep)
{
    // Dropping the pool's references frees only statements that no query still holds; the loop
    // then makes the queries let go of theirs, except those with an open cursor.
    m_statementPool.clear();
    for (SqlCursor *ds : m_dataSets)
        std::erase_if(ds->m_prepared, [keep](const std::shared_ptr<PreparedStatement> &p) {
            return p.get() != keep && !p->openBy;
        });
}

SqlCursor::SqlCursor() = default;

SqlCursor::~SqlCursor()
{
    // Close() would call back into this half-destroyed object's events; only
    // the server resources need letting go here.
    closeResultSet(true);
    // The transaction and the database hold bare pointers to this cursor, so both must forget it
    // before it is gone.
    if (m_openTransaction)
        std::erase(m_openTransaction->m_cursors, this);
    m_prepared.clear();
    if (m_db)
        std::erase(m_db->m_dataSets, this);
}

void SqlCursor::setDatabase(Database *db)
{
    if (db == m_db)
        return;
    if (Active())
        throw EDatabaseError(QStringLiteral("Não é possível trocar o banco de dados de uma tabela aberta"));
    // Prepared statements belong to the connection they were made on and can't follow the query to
    // another.
    releaseStatements();
    if (m_db)
        std::erase(m_db->m_dataSets, this);
    m_db = db;
    if (m_db)
        m_db->m_dataSets.push_back(this);
}

Transaction *SqlCursor::transaction() const
{
    if (m_transaction)
        return m_transaction;
    return m_db ? m_db->DefaultTransaction() : nullptr;
}

void SqlCursor::setParamCheck(bool v)
{
    if (v == m_paramCheck)
        return;
    Close();
    // prepare() searches this query's own list by text alone, so statements made under the other
    // setting have to go.
    releaseStatements();
    m_paramCheck = v;
}

void SqlCursor::releaseStatements()
{
    m_prepared.clear();
}

// Starts the transaction when needed, so opening or executing can begin without an explicit start.
Transaction &SqlCursor::activeTransaction()
{
    if (!m_db)
        throw EDatabaseError(QStringLiteral("Banco de dados não informado"));
    m_db->checkConnected();
    Transaction *t = transaction();
    if (!t)
        throw EDatabaseError(QStringLiteral("Transaction not assigned"));
    if (!t->InTransaction())
        t->StartTransaction();
    return *t;
}

// The reference stays good while the statement is in m_prepared. The search goes from this query's
// own list to the connection's pool and only then to the server.
SqlCursor::Prepared &SqlCursor::prepare(const QString &sql)
{
    // A query that keeps its statements learns first whether the structure
    // changed since they were prepared (which lets them go).
    const bool keep = m_keepPrepared && m_db->keepsStatements(activeTransaction());
    for (auto &p : m_prepared)
        if (p->sql == sql && !p->openBy)
            return *p;
    if (sql.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("Empty query"));
    Transaction &t = activeTransaction();
    // Prepared before on this connection, by this query or another.
    auto &pool = m_db->m_statementPool;
    for (auto it = pool.begin(); keep && it != pool.end(); ++it) {
        if ((*it)->sql != sql || (*it)->paramCheck != m_paramCheck || (*it)->openBy)
            continue;
        // The copy keeps the statement alive through the erase. Moving it to the back leaves at
        // the front the entry that has gone longest without being added or taken from the pool,
        // which is the one dropped when the pool overflows.
        std::shared_ptr<Prepared> p = *it;
        pool.erase(it);
        pool.push_back(p);
        m_prepared.push_back(p);
        return *p;
    }
    auto p = std::make_shared<Prepared>();
    p->sql = sql;
    p->paramCheck = m_paramCheck;
    const QByteArray text = rtl::toCp1252(m_paramCheck ? convertParams(sql, p->names) : sql);
    fb::call([&](ThrowStatusWrapper *st) {
        p->stmt = m_db->handle()->prepare(st, t.handle(), 0, text.constData(), 3,
                                          IStatement::PREPARE_PREFETCH_METADATA);
        p->type = p->stmt->getType(st);
        IMessageMetadata *meta = p->stmt->getOutputMetadata(st);
        // The metadata is reference counted, so both the normal and the failing path must release
        // it.
        try {
            p->out = fb::describe(meta);
            p->outLength = meta->getMessageLength(st);
        } catch (...) {
            meta->release();
            throw;
        }
        meta->release();
    });
    // A change of structure runs once: it is not kept.
    if (keep && p->type != isc_info_sql_stmt_ddl) {
        pool.push_back(p);
        // Eviction drops the pool's reference only; a query still holding the statement goes on
        // using it.
        if (pool.size() > static_cast<size_t>(Database::StatementPoolSize))
            pool.erase(pool.begin());
    }
    m_prepared.push_back(p);
    return *m_prepared.back();
}

// Resolves a repeated name once for each mark, so that the values line up with the "?" positions.
std::vector<Value> SqlCursor::bind(const Prepared &p, const Resolver &resolve) const
{
    std::vector<Value> values;
    values.reserve(static_cast<size_t>(p.names.size()));
    for (const QString &n : p.names)
        values.push_back(resolve(n));
    return values;
}

std::vector<FieldDef> SqlCursor::openCursor(const QString &sql, const Resolver &resolve)
{
    Transaction &t = activeTransaction();
    Prepared &p = prepare(sql);
    if (p.type != isc_info_sql_stmt_select && p.type != isc_info_sql_stmt_select_for_upd)
        throw EDatabaseError(QStringLiteral("The statement is not a SELECT and cannot be opened"));
    fb::InputMessage in;
    in.build(p.stmt, bind(p, resolve), m_db->handle(), t.handle());
    std::vector<FieldDef> defs;
    for (const auto &c : p.out)
        defs.push_back(fb::fieldDefOf(c));
    // Created after preparing and binding, so neither counts in the time reported.
    SentStatement sent(sql);
    m_rs = fb::call([&](ThrowStatusWrapper *st) {
        IMessageMetadata *out = p.stmt->getOutputMetadata(st);
        try {
            IResultSet *rs = p.stmt->openCursor(st, t.handle(), in.metadata(), in.data(), out, 0);
            out->release();
            return rs;
        } catch (...) {
            out->release();
            throw;
        }
    });
    // prepare() returned a bare reference; this finds its shared owner, so the statement outlives
    // its removal from m_prepared while the cursor is open.
    for (const auto &own : m_prepared)
        if (own.get() == &p)
            m_rsStatement = own;
    // Marked only after the open succeeded, so a failed one leaves the statement free for reuse.
    p.openBy = this;
    m_cols = p.out;
    m_row.assign(p.outLength, 0);
    // Blob ids are read in the open transaction: rows with blobs are read at once.
    const bool blobs =
        std::any_of(m_cols.begin(), m_cols.end(), [](const fb::Column &c) { return c.type == SQL_BLOB; });
    m_packed = blobs ? nullptr : std::make_shared<PackedMessages>(m_cols, p.outLength);
    m_previousRow.clear();
    m_lastTexts.clear();
    m_openTransaction = &t;
    t.m_cursors.push_back(this);
    return defs;
}

// With release set, the result set is let go without asking the server to close it; otherwise a
// close is tried first, with release as the fallback. A second call finds nothing left to do.
void SqlCursor::closeResultSet(bool release)
{
    if (m_rs) {
        if (release) {
            fb::release(m_rs);
        } else {
            try {
                fb::call([&](ThrowStatusWrapper *st) { m_rs->close(st); });
                // A successful close also frees the interface, so releasing it again would be an
                // error.
                m_rs = nullptr;
            } catch (const EDatabaseError &) {
                fb::release(m_rs);
            }
        }
    }
    if (m_rsStatement) {
        // Done even when closing failed, or prepare() would pass over this statement from then on.
        m_rsStatement->openBy = nullptr;
        m_rsStatement.reset();
    }
}

bool SqlCursor::fetchRow(Record &rec)
{
    if (!fetchMessage())
        return false;
    const unsigned char *prev = m_previousRow.empty() ? nullptr : m_previousRow.data();
    readRow(m_cols, m_row.data(), prev, m_lastTexts, m_db->handle(), m_openTransaction->handle(), rec);
    m_row.swap(m_previousRow);
    // After the first row the swap leaves m_row empty: with 40-byte messages the sizes are 0 and
    // 40, so it is allocated anew. From the second row on the two buffers just trade places.
    if (m_row.size() != m_previousRow.size())
        m_row.assign(m_previousRow.size(), 0);
    return true;
}

// Null means either the end of the rows or a cursor with blobs; packedRows() tells which, being
// null for blobs. The bytes returned belong to the packed store and last as long as it does.
const unsigned char *SqlCursor::fetchPacked()
{
    if (!m_packed || !fetchMessage())
        return nullptr;
    return m_packed->add(m_row.data());
}

bool SqlCursor::fetchMessage()
{
    // Reaching the end closes the result set, so further calls return false here.
    if (!m_rs)
        return false;
    if (fb::fetchNext(m_rs, m_row.data()) == IStatus::RESULT_OK)
        return true;
    m_previousRow.clear();
    m_lastTexts.clear();
    // Everything is in the buffer: let the server free the cursor now.
    closeResultSet(false);
    return false;
}

// Shared ownership lets a holder go on decoding rows after closeSource has dropped the cursor's
// own reference.
std::shared_ptr<PackedRows> SqlCursor::packedRows() const
{
    return m_packed;
}

void SqlCursor::closeSource()
{
    m_packed.reset();
    m_previousRow.clear();
    m_lastTexts.clear();
    closeResultSet(false);
    if (m_openTransaction) {
        std::erase(m_openTransaction->m_cursors, this);
        m_openTransaction = nullptr;
    }
}

// Returns whether a row came back. Without one, out is left untouched; rowsAffected is written
// only for statements other than SELECT.
bool SqlCursor::execute(const QString &sql, const Resolver &resolve, std::vector<fb::Column> *cols,
                        Record *out, int *rowsAffected)
{
    Transaction &t = activeTransaction();
    Prepared &p = prepare(sql);
    // Statements prepared against the structure being changed would hold
    // its objects in use; they are prepared again when next run.
    if (p.type == isc_info_sql_stmt_ddl)
        m_db->releasePreparedStatements(&p);
    fb::InputMessage in;
    in.build(p.stmt, bind(p, resolve), m_db->handle(), t.handle());
    if (cols)
        *cols = p.out;
    const bool select = p.type == isc_info_sql_stmt_select || p.type == isc_info_sql_stmt_select_for_upd;
    std::vector<unsigned char> row(p.outLength, 0);
    bool got = false;
    SentStatement sent(sql);
    fb::call([&](ThrowStatusWrapper *st) {
        IMessageMetadata *meta = p.stmt->getOutputMetadata(st);
        try {
            if (select) {
                // First row only; the cursor is closed at once.
                IResultSet *rs = p.stmt->openCursor(st, t.handle(), in.metadata(), in.data(), meta, 0);
                try {
                    got = rs->fetchNext(st, row.data()) == IStatus::RESULT_OK;
                    rs->close(st);
                } catch (...) {
                    // Reached also when close() itself fails, as the result set is then still
                    // held.
                    rs->release();
                    throw;
                }
            } else {
                p.stmt->execute(st, t.handle(), in.metadata(), in.data(), meta,
                                row.empty() ? nullptr : row.data());
                // A statement that is not a SELECT but has output columns, such as a procedure
                // call, delivers its single row straight into the buffer.
                got = !p.out.empty();
                if (rowsAffected)
                    *rowsAffected = static_cast<int>(p.stmt->getAffectedRecords(st));
            }
        } catch (...) {
            meta->release();
            throw;
        }
        meta->release();
    });
    if (got && out) {
        out->assign(p.out.size(), Value{});
        // Blob columns need the transaction that produced the row, so the values are read here,
        // before the caller can end it.
        for (size_t i = 0; i < p.out.size(); ++i)
            (*out)[i] = fb::readColumn(p.out[i], row.data(), m_db->handle(), t.handle());
    }
    return got;
}

} // namespace vxdb
