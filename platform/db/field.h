#pragma once
// A column of a dataset's current record, with its typed views. A field reads
// the record the dataset is on (or the one being edited) and writes only while
// the dataset is in edit or insert state (calculated fields: while the dataset
// computes them).
#include "dbtypes.h"
#include "platform/rtl/currency.h"

#include <QVariant>
#include <functional>

namespace vxdb {

class DataSet;

class Field
{
  public:
    Field(DataSet *owner, const QString &name, FieldType type, int size, int scale, int index,
          bool calculated);
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    DataSet *dataSet() const { return m_owner; }
    const QString &FieldName() const { return m_name; }
    FieldType DataType() const { return m_type; }
    int Size() const { return m_size; }   // characters of a text column
    int Scale() const { return m_scale; } // decimals of a BCD column
    int Index() const { return m_index; } // position in the record
    bool Calculated() const { return m_calculated; }
    bool IsText() const;     // string, fixed char or memo
    bool IsDateTime() const; // date, time or date-time
    bool IsBlob() const { return m_type == FieldType::Memo || m_type == FieldType::Blob; }

    // Display settings the screens read; the dataset does not use them.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &v) { m_displayLabel = v; }
    const QString &DisplayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &v) { m_displayFormat = v; }
    bool Currency() const { return m_currency; }
    void setCurrency(bool v) { m_currency = v; }
    bool Visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }

    bool IsNull() const;
    void Clear();
    const vxdb::Value &value() const;
    void setValue(const vxdb::Value &v);
    QVariant Value() const;
    void setValue(const QVariant &v);
    // Value before the current edit (the value read from the database).
    QVariant OldValue() const;

    QString AsString() const;
    void setAsString(const QString &v);
    int AsInteger() const;
    void setAsInteger(int v);
    int64_t AsLargeInt() const;
    void setAsLargeInt(int64_t v);
    double AsFloat() const;
    void setAsFloat(double v);
    rtl::Currency AsCurrency() const;
    void setAsCurrency(rtl::Currency v);
    bool AsBoolean() const;
    void setAsBoolean(bool v);
    QDateTime AsDateTime() const;
    void setAsDateTime(const QDateTime &v);
    QDate AsDate() const;
    void setAsDate(const QDate &v);
    QTime AsTime() const;
    void setAsTime(const QTime &v);
    QByteArray AsBytes() const; // blobs; texts in WIN1252
    void setAsBytes(const QByteArray &v);

    // Raised after the field's value changed through one of the setters.
    std::function<void(Field &)> OnChange;

    // The value converted to this field's type (NULL stays NULL; an empty text
    // is NULL for every type but texts). Throws rtl::EConvertError.
    vxdb::Value normalize(const vxdb::Value &v) const;

  private:
    friend class DataSet; // renumbers calculated fields on each open
    DataSet *m_owner;
    QString m_name;
    FieldType m_type;
    int m_size;
    int m_scale;
    int m_index;
    bool m_calculated;
    QString m_displayLabel;
    QString m_displayFormat;
    bool m_currency = false;
    bool m_visible = true;
};

} // namespace vxdb
