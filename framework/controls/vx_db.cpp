#include "vx_db.h"

#include "vx_trataerros.h"
#include "vx_fieldtext.h"

TVXFieldDataLink::TVXFieldDataLink(QObject *owner) : QObject(owner)
{
    TraceExec(QStringLiteral("TVXFieldDataLink.Create"), QStringLiteral("VXDB"));
    m_active = true;
}

TVXFieldDataLink::~TVXFieldDataLink()
{
    TraceExec(QStringLiteral("TVXFieldDataLink.Destroy"), QStringLiteral("VXDB"));
    unlink();
}

void TVXFieldDataLink::unlink()
{
    if (m_dataSet && m_observer)
        m_dataSet->removeObserver(m_observer);
    m_dataSet = nullptr;
    m_observer = 0;
}

void TVXFieldDataLink::setDataSource(vxdb::DataSet *dataSet)
{
    TraceExec(QStringLiteral("TVXFieldDataLink.SetDataSource"), QStringLiteral("VXDB"));
    if (dataSet == m_dataSet)
        return;
    unlink();
    if (!dataSet)
        return;
    m_dataSet = dataSet;
    // The dataset's observers stand in for the inner field link: every change
    // of record, state or of our field reaches DataChange. A calculated field
    // is recomputed on every change of the record, so its control follows any
    // field's change (a line's total while its price is typed).
    m_observer = dataSet->addObserver([this](vxdb::DataEvent e, vxdb::Field *f) {
        if (e == vxdb::DataEvent::FieldChanged && f &&
            f->FieldName().compare(m_dataField, Qt::CaseInsensitive) != 0) {
            const vxdb::Field *own = Field();
            if (!own || !own->Calculated())
                return;
        }
        DataChange();
    });
    DataChange();
}

void TVXFieldDataLink::setDataField(const QString &name)
{
    TraceExec(QStringLiteral("TVXFieldDataLink.SetDataField"), QStringLiteral("VXDB"));
    m_dataField = name;
    DataChange();
}

vxdb::Field *TVXFieldDataLink::Field() const
{
    if (!m_dataSet || !m_dataSet->Active() || m_dataField.isEmpty())
        return nullptr;
    return m_dataSet->FindField(m_dataField);
}

bool TVXFieldDataLink::IsActive() const
{
    TraceExec(QStringLiteral("TVXFieldDataLink.IsActive"), QStringLiteral("VXDB"));
    return Field() != nullptr && m_control && m_active;
}

void TVXFieldDataLink::setValue(const QVariant &value)
{
    TraceExec(QStringLiteral("TVXFieldDataLink.SetValue"), QStringLiteral("VXDB"));
    if (!IsActive())
        return;
    m_value = value;
    UpdateData();
}

void TVXFieldDataLink::DataChange()
{
    TraceExec(QStringLiteral("TVXFieldDataLink.DataChange"), QStringLiteral("VXDB"));
    if (!IsActive())
        return;
    m_value = Field()->Value();
    if (OnChange)
        OnChange();
}

void TVXFieldDataLink::UpdateData()
{
    TraceExec(QStringLiteral("TVXFieldDataLink.UpdateData"), QStringLiteral("VXDB"));
    vxdb::Field *field = Field();
    if (!field)
        return;
    // Not active while writing, so the changes the write causes are not read back.
    struct Reactivate
    {
        bool &flag;
        ~Reactivate() { flag = true; }
    } reactivate{m_active};
    m_active = false;
    vxdb::DataSet &ds = *m_dataSet;
    const bool browsing =
        ds.State() != vxdb::DataSetState::Edit && ds.State() != vxdb::DataSetState::Insert;
    if (browsing)
        ds.Edit();
    try {
        if (m_value.typeId() != QMetaType::QString || !vxfieldtext::SetFieldText(*field, m_value.toString()))
            field->setValue(m_value);
    } catch (const std::exception &) {
        if (!m_clearOnError) {
            if (browsing)
                ds.Cancel();
            throw;
        }
        field->Clear();
    }
    if (browsing) {
        try {
            ds.Post();
        } catch (...) {
            // A record that could not be written goes back to what was read.
            ds.Cancel();
            throw;
        }
    }
}
