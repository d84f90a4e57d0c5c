/*
 * Creates, numbers and names the form metrics of a data case, and offers lookups over their
 * fields. Field overrides are handed on to the XML unit, which changes the field metrics in place.
 */
#include "vx_formmetrics.h"

#include "vx_metricxml.h"

TFormMetric::TFormMetric(TFormMetrics *collection)
    : OwnerDataCase(collection ? collection->GetOwner() : nullptr)
{
}

QString TFormMetric::GetDisplayName() const
{
    if (!m_id.isEmpty())
        return m_id + QStringLiteral(" - ") + FormName;
    if (!FormName.isEmpty())
        return FormName;
    return QStringLiteral("FormMetric %1").arg(m_index);
}

int TFormMetric::IndexOfField(const QString &fieldName) const
{
    const QString wanted = fieldName.toUpper();
    for (int i = 0; i < FieldMetrics.Count(); ++i)
        if (FieldMetrics[i]->DataField.toUpper() == wanted)
            return i;
    return -1;
}

QString TFormMetric::GetGridName() const
{
    // Index 7 with FormName CLIENTES gives GRID0007_CLIENTES. FormName goes in last, so a percent
    // mark in it is not taken for a placeholder.
    return QStringLiteral("GRID%1_%2").arg(m_index, 4, 10, QLatin1Char('0')).arg(FormName);
}

void TFormMetric::LoadFieldOverrides(const QString &fileName)
{
    vxmetricxml::applyFieldOverrides(*this, fileName);
}

TFormMetric *TFormMetrics::Add()
{
    auto item = std::make_unique<TFormMetric>(this);
    item->m_index = Count();
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

TFormMetric *TFormMetrics::GetItem(int index) const
{
    // An index outside the list, negative ones included, makes at() throw std::out_of_range.
    TFormMetric *item = m_items.at(static_cast<size_t>(index)).get();
    item->OwnerDataCase = m_owner;
    return item;
}
