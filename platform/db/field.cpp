/*
 * Gives one column of a dataset's record its typed getters and setters. The field holds no value
 * itself: getters fetch it from the owning DataSet by m_index and convert it with the valueTo
 * functions. Every value setter ends in setValue(const vxdb::Value &), which passes the value
 * through normalize and hands the result to the dataset. The stored value therefore has the
 * column's own type, whichever setter was used.
 */
#include "field.h"

#include "dataset.h"
#include "dbvalue.h"

#include <limits>

namespace vxdb {

Field::Field(DataSet *owner, const QString &name, FieldType type, int size, int scale, int index,
             bool calculated)
    : m_owner(owner), m_name(name), m_type(type), m_size(size), m_scale(scale), m_index(index),
      m_calculated(calculated)
{
}

bool Field::IsText() const
{
    return m_type == FieldType::String || m_type == FieldType::FixedChar || m_type == FieldType::Memo;
}

bool Field::IsDateTime() const
{
    return m_type == FieldType::Date || m_type == FieldType::Time || m_type == FieldType::DateTime;
}

const Value &Field::value() const
{
    return m_owner->fieldValue(m_index);
}

// Normalizing comes first, so a value that cannot be converted throws before the dataset is
// touched.
void Field::setValue(const vxdb::Value &v)
{
    m_owner->setFieldValue(*this, normalize(v));
}

bool Field::IsNull() const
{
    return isNull(value());
}
void Field::Clear()
{
    setValue(vxdb::Value{});
}
QVariant Field::Value() const
{
    return valueToVariant(value());
}
void Field::setValue(const QVariant &v)
{
    // Picks the overload for vxdb::Value. The type is written qualified in this class because the
    // method Value() hides its name.
    setValue(variantToValue(v));
}
QVariant Field::OldValue() const
{
    return valueToVariant(m_owner->oldFieldValue(m_index));
}

QString Field::AsString() const
{
    return valueToString(value());
}
void Field::setAsString(const QString &v)
{
    setValue(vxdb::Value{v});
}

int Field::AsInteger() const
{
    const int64_t v = valueToInt64(value());
    // A larger number is refused rather than wrapped: 3000000000 throws here, while AsLargeInt
    // returns it.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v));
    return static_cast<int>(v);
}
void Field::setAsInteger(int v)
{
    setValue(vxdb::Value{int64_t(v)});
}
int64_t Field::AsLargeInt() const
{
    return valueToInt64(value());
}
void Field::setAsLargeInt(int64_t v)
{
    setValue(vxdb::Value{v});
}
double Field::AsFloat() const
{
    return valueToDouble(value());
}
void Field::setAsFloat(double v)
{
    setValue(vxdb::Value{v});
}
rtl::Currency Field::AsCurrency() const
{
    return valueToCurrency(value());
}
void Field::setAsCurrency(rtl::Currency v)
{
    // The raw integer counts ten-thousandths, so 12.50 is passed exactly as 125000 at scale 4; a
    // BCD field with 2 decimals then stores 1250.
    setValue(vxdb::Value{ScaledInt{v.raw(), 4}});
}
bool Field::AsBoolean() const
{
    return valueToBool(value());
}
void Field::setAsBoolean(bool v)
{
    setValue(vxdb::Value{v});
}
QDateTime Field::AsDateTime() const
{
    return valueToDateTime(value());
}
void Field::setAsDateTime(const QDateTime &v)
{
    // An invalid date-time stands for no value and is written as NULL; setAsDate and setAsTime do
    // the same.
    setValue(v.isValid() ? vxdb::Value{v} : vxdb::Value{});
}
QDate Field::AsDate() const
{
    return valueToDate(value());
}
void Field::setAsDate(const QDate &v)
{
    setValue(v.isValid() ? vxdb::Value{v} : vxdb::Value{});
}
QTime Field::AsTime() const
{
    return valueToTime(value());
}
void Field::setAsTime(const QTime &v)
{
    setValue(v.isValid() ? vxdb::Value{v} : vxdb::Value{});
}
QByteArray Field::AsBytes() const
{
    return valueToBytes(value());
}
void Field::setAsBytes(const QByteArray &v)
{
    setValue(vxdb::Value{v});
}

// Converts by m_type, not by the type that came in. The length of a text is not compared with
// m_size here.
vxdb::Value Field::normalize(const vxdb::Value &v) const
{
    if (isNull(v))
        return v;
    // A cleared input arrives as an empty or blank text, which means NULL for a number, date or
    // boolean. Texts and blobs skip this, as blanks can be real content there.
    if (!IsText() && m_type != FieldType::Blob) {
        if (auto s = std::get_if<QString>(&v); s && s->trimmed().isEmpty())
            return {};
    }
    // The result stays an int64_t for the small types too; only the range depends on the field.
    auto checkRange = [this](int64_t x, int64_t lo, int64_t hi) {
        if (x < lo || x > hi)
            throw rtl::EConvertError(
                QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                    .arg(x)
                    .arg(m_name)
                    .arg(lo)
                    .arg(hi));
        return vxdb::Value{x};
    };
    switch (m_type) {
    case FieldType::String:
    case FieldType::FixedChar:
        // Only a text of length zero counts, and only if the dataset asks for it; a single blank
        // is kept. Memo fields keep even the empty text.
        if (auto s = std::get_if<QString>(&v); s && s->isEmpty() && m_owner->EmptyStringIsNull())
            return {};
        return std::holds_alternative<QString>(v) ? v : vxdb::Value{valueToString(v)};
    case FieldType::Memo:
        return std::holds_alternative<QString>(v) ? v : vxdb::Value{valueToString(v)};
    case FieldType::SmallInt:
        return checkRange(valueToInt64(v), std::numeric_limits<int16_t>::min(),
                          std::numeric_limits<int16_t>::max());
    case FieldType::Integer:
        return checkRange(valueToInt64(v), std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max());
    case FieldType::LargeInt:
        return valueToInt64(v);
    case FieldType::Float:
        return valueToDouble(v);
    case FieldType::BCD:
        // Brings the value to the column's decimals: with m_scale 2, the text for 12.345 is stored
        // as 12.35.
        return valueToScaled(v, m_scale);
    case FieldType::Date:
        return valueToDate(v);
    case FieldType::Time:
        return valueToTime(v);
    case FieldType::DateTime:
        return valueToDateTime(v);
    case FieldType::Blob:
        return valueToBytes(v);
    case FieldType::Boolean:
        return valueToBool(v);
    }
    return v;
}

} // namespace vxdb
