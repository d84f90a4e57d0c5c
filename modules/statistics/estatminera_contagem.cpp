/*
 * Counts how many sale rows support a set of products, working on lists in memory instead of one
 * SQL query per set. Rows go in unsorted through Adicionar, Concluir turns each product's list
 * into sorted, merged pairs, and Suporte intersects those lists by binary search, so its answers
 * hold only after Concluir.
 */
#include "estatminera_contagem.h"

#include <algorithm>

namespace vxminera {

void TVendasProdutos::Adicionar(int venda, int produto)
{
    m_vendas[produto].emplace_back(venda, 1);
}

void TVendasProdutos::Concluir()
{
    for (auto &vendas : m_vendas) {
        std::sort(vendas.begin(), vendas.end());
        // One entry per sale, with the product's rows in it.
        std::vector<std::pair<int, int>> juntas;
        for (const auto &[venda, linhas] : vendas) {
            if (!juntas.empty() && juntas.back().first == venda)
                juntas.back().second += linhas;
            else
                juntas.emplace_back(venda, linhas);
        }
        vendas = std::move(juntas);
    }
}

void TVendasProdutos::Limpar()
{
    m_vendas.clear();
}

int TVendasProdutos::Suporte(const QList<int> &conjunto) const
{
    if (conjunto.isEmpty())
        return 0;
    const auto primeiro = m_vendas.constFind(conjunto.first());
    if (primeiro == m_vendas.constEnd())
        return 0;
    // A copy, because the loop erases from it. With 7 twice in sale 10 and once in 12, and 9 once
    // in 10, {7, 9} gives 2 but {9, 7} gives 1.
    std::vector<std::pair<int, int>> comuns = *primeiro;
    for (qsizetype i = 1; i < conjunto.size() && !comuns.empty(); ++i) {
        const auto outro = m_vendas.constFind(conjunto.at(i));
        if (outro == m_vendas.constEnd())
            return 0;
        const std::vector<std::pair<int, int>> &vendas = *outro;
        std::erase_if(comuns, [&vendas](const std::pair<int, int> &v) {
            return !std::binary_search(vendas.begin(), vendas.end(), v,
                                       [](const auto &a, const auto &b) { return a.first < b.first; });
        });
    }
    int total = 0;
    for (const auto &v : comuns)
        total += v.second;
    return total;
}

} // namespace vxminera
