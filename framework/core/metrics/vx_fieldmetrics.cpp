/*
 * Creates, numbers and names the field metrics of one form metric, which stays reachable from the
 * items through OwnerFormMetric.
 */
#include "vx_fieldmetrics.h"

#include "vx_formmetrics.h"

TFieldMetric::TFieldMetric(TFieldMetrics *collection)
{
    // The data source is copied at this moment; a source the form metric gets later does not reach
    // the item from here.
    setDataControl(fcEdit);
    if (collection && collection->GetOwner())
        DataSource = collection->GetOwner()->DataSource;
}

QString TFieldMetric::GetDisplayName() const
{
    if (!m_id.isEmpty() && !DataField.isEmpty())
        return m_id + QStringLiteral(" - ") + DataField;
    if (!m_id.isEmpty())
        return m_id;
    if (!DataField.isEmpty())
        return DataField;
    return QStringLiteral("FieldMetric %1").arg(m_index);
}

TFieldMetric *TFieldMetrics::Add()
{
    auto item = std::make_unique<TFieldMetric>(this);
    // Taken before the push, so the first item gets 0.
    item->m_index = Count();
    item->OwnerFormMetric = m_owner;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

TFieldMetric *TFieldMetrics::GetItem(int index) const
{
    TFieldMetric *item = m_items.at(static_cast<size_t>(index)).get();
    item->OwnerFormMetric = m_owner;
    return item;
}
