#pragma once
// Basic types of the database components: values, field kinds, states and
// the error every component raises.
#include "platform/rtl/exceptions.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <algorithm>
#include <cstdint>
#include <variant>
#include <vector>

namespace vxdb {

// An exact decimal: value * 10^-scale (NUMERIC and DECIMAL columns).
struct ScaledInt
{
    int64_t value = 0;
    int scale = 0;
    bool operator==(const ScaledInt &) const = default;
};

// One column value of a record; monostate is NULL. Texts are decoded from the
// connection's WIN1252 when read; memo blobs are QString, binary blobs QByteArray.
using Value = std::variant<std::monostate, bool, int64_t, double, ScaledInt, QString, QByteArray, QDate,
                           QTime, QDateTime>;
using Record = std::vector<Value>;

inline bool isNull(const Value &v)
{
    return std::holds_alternative<std::monostate>(v);
}

enum class FieldType {
    String,    // VARCHAR
    FixedChar, // CHAR
    SmallInt,
    Integer,
    LargeInt,
    Float, // FLOAT, DOUBLE PRECISION
    BCD,   // NUMERIC / DECIMAL with decimals
    Date,
    Time,
    DateTime,
    Memo, // text blob
    Blob, // binary blob
    Boolean,
};

// Column description a dataset builds its fields from.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    int scale = 0;
};

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

// Errors of the database components and of the server. For a server error
// the message is the server's own text; gdsCode is its primary error code and
// gdsCodes every error code of the server's status, the primary first.
class EDatabaseError : public rtl::Exception
{
  public:
    explicit EDatabaseError(const QString &message, int gdsCode = 0, int sqlCode = 0)
        : rtl::Exception(message), m_gdsCode(gdsCode), m_sqlCode(sqlCode)
    {
        if (gdsCode != 0)
            m_gdsCodes.push_back(gdsCode);
    }
    EDatabaseError(const QString &message, std::vector<int> gdsCodes)
        : rtl::Exception(message), m_gdsCode(gdsCodes.empty() ? 0 : gdsCodes.front()), m_sqlCode(0),
          m_gdsCodes(std::move(gdsCodes))
    {
    }
    int gdsCode() const { return m_gdsCode; }
    int sqlCode() const { return m_sqlCode; }
    const std::vector<int> &gdsCodes() const { return m_gdsCodes; }
    bool hasGdsCode(int code) const
    {
        return std::find(m_gdsCodes.begin(), m_gdsCodes.end(), code) != m_gdsCodes.end();
    }

  private:
    int m_gdsCode;
    int m_sqlCode;
    std::vector<int> m_gdsCodes;
};

// Whether the server refused a change because another transaction holds or
// changed the same rows: an update conflict, a deadlock or a lock wait that
// ran out. The whole unit of work may be rolled back and run again.
bool IsLockConflict(const EDatabaseError &e);
// Whether it was a lock wait that ran out (the other transaction still holds the rows).
bool IsLockTimeout(const EDatabaseError &e);

// What went wrong, as far as a user can act on it: the server could not be
// reached (host or port), the connection to it was lost (or dropped for want
// of an answer), the database file could not be opened, the user name and
// password were refused, the database is in use (locked by another process
// or shut down), another transaction holds or changed the same rows (see
// IsLockConflict), the operation was cancelled, a text was longer than its
// column holds, the server could not write the database (a full disk,
// mostly), or the server refused the operation for another reason.
enum class Failure { Unreachable, Lost, File, Login, InUse, Conflict, Cancelled, TooLong, DiskFull, Refused, Other };
Failure FailureOf(const EDatabaseError &e);

} // namespace vxdb
