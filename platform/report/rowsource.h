#pragma once
// Where a report reads its records. The engine walks a row source from its
// first row; it never depends on the database layer (an adapter over the
// database dataset lives beside it).
#include <QList>
#include <QStringList>
#include <QVariant>

namespace vxreport {

class RowSource
{
  public:
    virtual ~RowSource() = default;
    // Moves to the first row; false when there is none.
    virtual bool first() = 0;
    // Moves one row on; false at the end, leaving the last row current.
    virtual bool next() = 0;
    // Moves one row back; false at the first row.
    virtual bool prior() = 0;
    virtual bool hasField(const QString &name) const = 0;
    // Value of a field on the current row; a null QVariant for null.
    // Unknown names raise EReportError.
    virtual QVariant value(const QString &name) const = 0;
    // Display format the source attaches to a field (used when a data text has none).
    virtual QString displayFormat(const QString &) const { return {}; }
    // The text the source itself shows for a field of the current row, when
    // it has one (a data text without a mask prints it); a null text for none.
    virtual QString displayText(const QString &) const { return {}; }
    // Called while a report walks the source (the screen's controls stop following).
    virtual void disableControls() {}
    virtual void enableControls() {}
};

// Rows held in memory: a list of column names and rows of values in that order.
class MemoryRowSource : public RowSource
{
  public:
    MemoryRowSource() = default;
    explicit MemoryRowSource(const QStringList &columns) : m_columns(columns) {}
    void setColumns(const QStringList &columns) { m_columns = columns; }
    void addRow(const QVariantList &values) { m_rows.append(values); }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int currentRow() const { return m_cur; }
    void setDisplayFormat(const QString &column, const QString &format);

    bool first() override;
    bool next() override;
    bool prior() override;
    bool hasField(const QString &name) const override;
    QVariant value(const QString &name) const override;
    QString displayFormat(const QString &name) const override;

  private:
    int columnIndex(const QString &name) const;

    QStringList m_columns;
    QList<QVariantList> m_rows;
    QHash<QString, QString> m_formats;
    int m_cur = -1;
};

// The error raised for a field the source does not have.
[[noreturn]] void throwUnknownField(const QString &name);

} // namespace vxreport
