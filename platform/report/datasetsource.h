#pragma once
// The database dataset as a report's row source. Kept in the header so the
// engine itself does not link the database layer; whoever uses it does.
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/formatsettings.h"
#include "rowsource.h"

namespace vxreport {

class DataSetRowSource : public RowSource
{
  public:
    explicit DataSetRowSource(vxdb::DataSet &dataSet) : m_ds(dataSet) {}

    vxdb::DataSet &dataSet() const { return m_ds; }

    bool first() override
    {
        m_ds.First();
        return !m_ds.Eof();
    }
    bool next() override
    {
        m_ds.Next();
        return !m_ds.Eof();
    }
    bool prior() override
    {
        m_ds.Prior();
        return !m_ds.Bof();
    }
    bool hasField(const QString &name) const override { return m_ds.FindField(name.trimmed()) != nullptr; }
    QVariant value(const QString &name) const override
    {
        const vxdb::Field &f = field(name);
        return f.IsNull() ? QVariant() : f.Value();
    }
    // A money field without a format of its own shows as money, as the grid
    // shows it.
    QString displayFormat(const QString &name) const override
    {
        const vxdb::Field &f = field(name);
        if (f.DisplayFormat().isEmpty() && f.Currency())
            return rtl::FormatSettings().CurrencyString + QStringLiteral(" ,0.00");
        return f.DisplayFormat();
    }
    void disableControls() override { m_ds.DisableControls(); }
    void enableControls() override { m_ds.EnableControls(); }

  private:
    const vxdb::Field &field(const QString &name) const
    {
        const vxdb::Field *f = m_ds.FindField(name.trimmed());
        if (!f)
            throwUnknownField(name);
        return *f;
    }

    vxdb::DataSet &m_ds;
};

} // namespace vxreport
