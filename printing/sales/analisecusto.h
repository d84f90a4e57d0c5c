#pragma once
// What the cost/benefit sheets of a sale and of a service order share: the
// lines in a temporary dataset with their sums, the list's columns and the
// summary with the profit over the costs.
#include "documentovenda.h"
#include "platform/rtl/currency.h"

#include <QString>

#include <initializer_list>

namespace vxdb {
class DataSet;
class MemDataSet;
} // namespace vxdb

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

// A detail dataset of the document and the data case's condition that
// reopens it (:CODIGO takes the document's code).
struct TDetalheAnalise
{
    vxdb::DataSet *ds;
    const char *caso, *condicao;
};
// Reopens each detail dataset on the document (key field chave) unless it
// already holds the document's rows (an empty one reads as document 0); the
// ones reopened are closed when posicao goes.
void ReabreDetalhes(documentovenda::Posicionador &posicao, const char *chave, int codigo,
                    std::initializer_list<TDetalheAnalise> detalhes);

// "( 12,50% ) R$ 35,00": the profit over the debits, "( 100% ) " without debits.
QString Lucro(rtl::Currency creditos, rtl::Currency debitos);

// Starts the list report (width 800, row lines) on the analysis' dataset with
// its three columns.
void IniciaListaAnalise(TAnaliseCusto &a, const QString &titulo);
// The summary band: credits, debits and the profit line.
void ResumoAnalise(const TAnaliseCusto &a);

} // namespace analisecusto
