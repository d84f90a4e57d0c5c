#pragma once
// The owning object list beneath every repeated group of the fiscal models
// and messages: the list creates its items, hands out plain pointers and
// frees the items when cleared or destroyed. A position outside the list
// raises the list index error. Sorting and binary search serve the lookup
// tables kept in such lists.
#include "exceptions.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// A position outside a list: "List index out of bounds (5)".
class EListError : public rtl::Exception
{
  public:
    using rtl::Exception::Exception;
};

template <typename T> class VUZEvEdidedUvuv
{
  public:
    using Item = T;

    VUZEvEdidedUvuv() = default;
    // The items belong to exactly one list.
    VUZEvEdidedUvuv(const VUZEvEdidedUvuv &) = delete;
    VUZEvEdidedUvuv &operator=(const VUZEvEdidedUvuv &) = delete;

    // Creates one item with its own constructor, appends it and returns it.
    T *New()
    {
        m_itens.push_back(std::make_unique<T>());
        return m_itens.back().get();
    }
    // Appends an item made elsewhere; the list owns it from now on.
    T *Add(std::unique_ptr<T> item)
    {
        m_itens.push_back(std::move(item));
        return m_itens.back().get();
    }

    // The item at a position from 0.
    T *Items(int index) const
    {
        if (index < 0 || index >= Count())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
        return m_itens[static_cast<std::size_t>(index)].get();
    }
    T *GetItem(int index) const { return Items(index); }
    T *operator[](int index) const { return Items(index); }

    int Count() const { return static_cast<int>(m_itens.size()); }
    // Frees every item.
    void Clear() { m_itens.clear(); }
    // Frees the item at a position from 0; the items after it move up one.
    void Delete(int index)
    {
        Items(index);
        m_itens.erase(m_itens.begin() + index);
    }

    // Orders the items by compara(a, b) (negative, zero or positive, as a
    // text comparison); equal items keep their order.
    template <typename Comparacao> void Sort(Comparacao compara)
    {
        std::stable_sort(m_itens.begin(), m_itens.end(),
                         [&](const std::unique_ptr<T> &a, const std::unique_ptr<T> &b) {
                             return compara(static_cast<const T &>(*a), static_cast<const T &>(*b)) < 0;
                         });
    }

    // Binary search of a list sorted by the same key: compara(item, chave)
    // is negative, zero or positive as the item's key stands before, at or
    // after chave. True when found, with index at the first of the equal
    // items; otherwise index is where the key would go (the first greater
    // item, or Count()).
    template <typename Chave, typename Comparacao>
    bool Find(const Chave &chave, int &index, Comparacao compara) const
    {
        const auto p = std::lower_bound(m_itens.begin(), m_itens.end(), chave,
                                        [&](const std::unique_ptr<T> &item, const Chave &k) {
                                            return compara(static_cast<const T &>(*item), k) < 0;
                                        });
        index = static_cast<int>(p - m_itens.begin());
        return p != m_itens.end() && compara(static_cast<const T &>(**p), chave) == 0;
    }

    // Iteration over the items themselves, in list order.
    class iterator
    {
      public:
        using base = typename std::vector<std::unique_ptr<T>>::const_iterator;
        explicit iterator(base b) : m_b(b) {}
        T &operator*() const { return **m_b; }
        T *operator->() const { return m_b->get(); }
        iterator &operator++()
        {
            ++m_b;
            return *this;
        }
        bool operator==(const iterator &o) const { return m_b == o.m_b; }

      private:
        base m_b;
    };
    iterator begin() const { return iterator(m_itens.begin()); }
    iterator end() const { return iterator(m_itens.end()); }

  private:
    std::vector<std::unique_ptr<T>> m_itens;
};
