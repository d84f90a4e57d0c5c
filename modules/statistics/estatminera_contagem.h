#pragma once
// The joint-sales counts of the association mining, kept in memory: the rows
// of VW_MINERA of a period, read once, as each product's sales.
#include <QHash>
#include <QList>

#include <utility>
#include <vector>

namespace vxminera {

class TVendasProdutos
{
  public:
    // One row of the view.
    void Adicionar(int venda, int produto);
    // Sorts what was added; call once after the last row.
    void Concluir();
    void Limpar();
    // The rows of the set's first product in the sales that hold every
    // product of the set: the count of the statement
    //   SELECT COUNT(VENDA) FROM VW_MINERA WHERE PRODUTO = p0
    //   AND (VENDA IN (SELECT VENDA FROM VW_MINERA WHERE PRODUTO = p)) ... (every p of the set)
    // over the same period.
    int Suporte(const QList<int> &conjunto) const;

  private:
    // Per product: (sale, rows of the product in it), by sale.
    QHash<int, std::vector<std::pair<int, int>>> m_vendas;
};

} // namespace vxminera
