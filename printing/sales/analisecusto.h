#pragma once
// What the cost/benefit sheets of a sale and of a service order share: the
// lines in a temporary dataset with their sums, the list's columns and the
// summary with the profit over the costs.
#include "platform/rtl/currency.h"

#include <QString>

namespace vxdb {
class MemDataSet;
}

namespace analisecusto {

// The lines of one analysis in the dataset whose columns are
// <prefixo>_DESCRICAO, <prefixo>_CREDITO and <prefixo>_DEBITO; the sums are
// in ten-thousandths, of the values as the lines store them.
class TAnaliseCusto
{
  public:
    // Empties the dataset (opening it when closed).
    TAnaliseCusto(vxdb::MemDataSet &ds, const QString &prefixo);

    void linha(const QString &descricao, rtl::Currency credito, rtl::Currency debito);

    const QString &prefixo() const { return m_prefixo; }
    vxdb::MemDataSet &dataset() const { return m_ds; }
    rtl::Currency creditos, debitos;

  private:
    vxdb::MemDataSet &m_ds;
    QString m_prefixo;
};

// "( 12,50% ) R$ 35,00": the profit over the debits, "( 100% ) " without debits.
QString Lucro(rtl::Currency creditos, rtl::Currency debitos);

// Starts the list report (width 800, row lines) on the analysis' dataset with
// its three columns.
void IniciaListaAnalise(TAnaliseCusto &a, const QString &titulo);
// The summary band: credits, debits and the profit line.
void ResumoAnalise(const TAnaliseCusto &a);

} // namespace analisecusto
