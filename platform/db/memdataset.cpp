#include "memdataset.h"

namespace vxdb {

void MemDataSet::AddFieldDef(const QString &name, FieldType type, int size, int scale)
{
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    m_defs.push_back({name, type, size, scale});
}

void MemDataSet::ClearFieldDefs()
{
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    m_defs.clear();
}

void MemDataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    if (BeforeRefresh)
        BeforeRefresh(*this);
    notify(DataEvent::DataSetChanged);
    if (AfterRefresh)
        AfterRefresh(*this);
}

std::vector<FieldDef> MemDataSet::openSource()
{
    if (m_defs.empty())
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    return m_defs;
}

} // namespace vxdb
