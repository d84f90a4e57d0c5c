#pragma once
// The collection shape shared by the small metric kinds of a form metric:
// items in order, each linked to the owning form metric when fetched.
#include <QString>
#include <memory>
#include <vector>

class TFormMetric;

template <class Item> class TMetricCollection
{
  public:
    explicit TMetricCollection(TFormMetric *formMetric = nullptr) : m_owner(formMetric) {}
    TMetricCollection(const TMetricCollection &) = delete;
    TMetricCollection &operator=(const TMetricCollection &) = delete;

    // Appends an empty item and returns it.
    Item *Add()
    {
        m_items.push_back(std::make_unique<Item>());
        Item *item = m_items.back().get();
        item->Index = Count() - 1;
        item->OwnerFormMetric = m_owner;
        return item;
    }
    Item *GetItem(int index) const
    {
        Item *item = m_items.at(static_cast<size_t>(index)).get();
        item->OwnerFormMetric = m_owner;
        return item;
    }
    Item *operator[](int index) const { return GetItem(index); }
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }
    TFormMetric *GetOwner() const { return m_owner; }

  private:
    TFormMetric *m_owner;
    std::vector<std::unique_ptr<Item>> m_items;
};

// "<name>" when set, else "<kind> <index>": the caption of a metric item.
inline QString metricDisplayName(const QString &name, const char *kind, int index)
{
    return name.isEmpty() ? QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(index) : name;
}
