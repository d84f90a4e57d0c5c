#pragma once
// What queries and SQL datasets share: the connection and transaction they run
// on, named parameters (":NAME" in the SQL text), prepared statements and the
// cursor that feeds the dataset's buffer.
#include "database.h"
#include "dataset.h"

namespace Firebird {
class IResultSet;
class IStatement;
} // namespace Firebird

namespace vxdb {

namespace fb {
struct Column;
}
class PackedMessages;

// Replaces every :NAME outside quotes and comments by '?' and lists the names
// in order (upper-cased; a name may repeat).
QString convertParams(const QString &sql, QStringList &names);

class Param
{
  public:
    explicit Param(const QString &name) : m_name(name) {}
    const QString &Name() const { return m_name; }
    const vxdb::Value &value() const { return m_value; }
    void setValue(const vxdb::Value &v) { m_value = v; }
    void setValue(const QVariant &v);
    bool IsNull() const { return isNull(m_value); }
    void Clear() { m_value = {}; }
    QString AsString() const;
    void setAsString(const QString &v) { m_value = v; }
    void setAsInteger(int v) { m_value = int64_t(v); }
    void setAsLargeInt(int64_t v) { m_value = v; }
    void setAsFloat(double v) { m_value = v; }
    void setAsCurrency(rtl::Currency v) { m_value = ScaledInt{v.raw(), 4}; }
    void setAsDate(const QDate &v);
    void setAsDateTime(const QDateTime &v);
    void setAsTime(const QTime &v);
    void setAsBytes(const QByteArray &v) { m_value = v; }

  private:
    QString m_name;
    vxdb::Value m_value;
};

class ParamList
{
  public:
    int Count() const { return static_cast<int>(m_items.size()); }
    Param &operator[](int i) { return m_items[static_cast<size_t>(i)]; }
    Param *FindParam(const QString &name);
    Param &ParamByName(const QString &name); // throws "Parameter 'X' not found"
    // Rebuilds the list for new names, keeping the values of names that stay.
    void reset(const QStringList &names);

  private:
    std::vector<Param> m_items;
};

class SqlCursor : public DataSet
{
  public:
    SqlCursor();
    ~SqlCursor() override;

    bool EmptyStringIsNull() const override { return true; }

    Database *database() const { return m_db; }
    void setDatabase(Database *db);
    // The transaction the cursor runs in; unset means the connection's default.
    Transaction *transaction() const;
    void setTransaction(Transaction *t) { m_transaction = t; }

    // When off, ":NAME" is left to the server (PSQL blocks, procedure and
    // trigger bodies) and the statement has no named parameters. On by default;
    // set it before the SQL text.
    bool ParamCheck() const { return m_paramCheck; }
    void setParamCheck(bool v);

    // Forgets prepared statements (the connection is closing or the SQL changed).
    void releaseStatements();

    // When on, the statements this query prepares stay prepared for the
    // connection after it goes, and it takes one a query that kept it left
    // (see Database::StatementPoolSize). For the statements a routine sends
    // again and again, such as a sale's completion: a statement kept sees a
    // change of structure made through another connection only when the
    // connection reads the structure's version (see
    // Database::setStructureVersionSQL). Off by default.
    bool KeepPrepared() const { return m_keepPrepared; }
    void setKeepPrepared(bool v) { m_keepPrepared = v; }

  protected:
    using Prepared = PreparedStatement;
    // Resolves a parameter name to its value for a statement.
    using Resolver = std::function<Value(const QString &name)>;

    Prepared &prepare(const QString &sql);
    // Opens the statement as the dataset's cursor and describes its columns.
    std::vector<FieldDef> openCursor(const QString &sql, const Resolver &resolve);
    // Runs a statement that returns at most one row (writes, EXECUTE PROCEDURE,
    // RETURNING, singleton selects); the row goes to out when given. Returns
    // whether there was a row.
    bool execute(const QString &sql, const Resolver &resolve, std::vector<fb::Column> *cols = nullptr,
                 Record *out = nullptr, int *rowsAffected = nullptr);
    // The transaction to run in, started when it is not active.
    Transaction &activeTransaction();

    bool fetchRow(Record &rec) override;
    std::shared_ptr<PackedRows> packedRows() const override;
    const unsigned char *fetchPacked() override;
    void closeSource() override;

  private:
    friend class Database;
    friend class Transaction;
    std::vector<Value> bind(const Prepared &p, const Resolver &resolve) const;

    Database *m_db = nullptr;
    Transaction *m_transaction = nullptr;
    Transaction *m_openTransaction = nullptr; // the one the open cursor runs in
    bool m_paramCheck = true;
    bool m_keepPrepared = false;
    void closeResultSet(bool release);
    // The next row into m_row; false at the end, when the cursor is closed.
    bool fetchMessage();

    std::vector<std::shared_ptr<Prepared>> m_prepared;
    Firebird::IResultSet *m_rs = nullptr;
    std::shared_ptr<Prepared> m_rsStatement; // the statement m_rs was opened on
    std::vector<fb::Column> m_cols;
    std::vector<unsigned char> m_row;
    std::vector<unsigned char> m_previousRow; // the message of the row fetched before
    std::vector<Value> m_lastTexts;           // its texts, shared by equal texts of the next row
    std::shared_ptr<PackedMessages> m_packed; // the rows kept packed, null with blob columns
};

} // namespace vxdb
