/*
 * Serves a dataset from its field definitions alone: they may change only while it is closed, and
 * opening hands a copy to the base class as the source's layout.
 */
#include "memdataset.h"

namespace vxdb {

void MemDataSet::AddFieldDef(const QString &name, FieldType type, int size, int scale)
{
    if (Active())
        throw EDatabaseError(QStringLiteral("Operação não permitida com a tabela aberta"));
    m_defs.push_back({name, type, size, scale});
}

void MemDataSet::ClearFieldDefs()
{
    if (Active())
        throw EDatabaseError(QStringLiteral("Operação não permitida com a tabela aberta"));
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
    // A table without columns can't open, so AddFieldDef must come before CreateDataSet.
    if (m_defs.empty())
        throw EDatabaseError(QStringLiteral("Faltam o provedor ou o pacote de dados"));
    return m_defs;
}

} // namespace vxdb
