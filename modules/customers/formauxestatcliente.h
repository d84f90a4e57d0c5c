#pragma once
// "Estatísticas do Cliente": the financial result of one customer (sales,
// services, loans, monthly fees, costs, profit, pending amounts), the average
// ticket, the most bought products and the list of products bought, for a
// period or for all time.
#include "clientes.h"
#include "historico_janela.h"
#include "platform/rtl/currency.h"

#include <QString>

#include <memory>

namespace vxdb {
class Query;
}

class TFrmAuxEstatCliente : public TFrmJanelaHistorico
{
    Q_OBJECT

  public:
    explicit TFrmAuxEstatCliente(QWidget *owner = nullptr);
    ~TFrmAuxEstatCliente() override;

    // The customer's code, set by the caller before the window is shown.
    int Cliente = 0;

    // ---- results of the last search ----
    rtl::Currency Vendas, Servicos, Custos, Emprestimos, Mensalidades, ParcelasPendentes, FiadoPendente;
    rtl::Currency Total, Realizado;
    int NumeroVendas = 0;

    // ---- controls ----
    TVXControlEdit *EdtDataIni;
    TVXControlEdit *EdtDataFim;
    TVXButton *BtnPesquisar;
    TVXButton *BtnFechar;
    QTabWidget *PgPaginas; // "TOTAIS", "PRODUTOS COMPRADOS"
    QLabel *LblVendas, *LblServicos, *LblEmprestimos, *LblMensalidades, *LblCustos, *LblTotal;
    QLabel *LblParcelasPendentes, *LblFiadoPendente, *LblResultado, *LblResultadoRealizado, *LblTicketMedio;
    QLabel *LblProdutoValor, *LblProdutoQtde, *LblObs;
    // The caption beside each of the four rows an edition without service orders hides.
    QLabel *RotServicos, *RotEmprestimos, *RotMensalidades, *RotTotal;
    TVXDbGrid *DBGProdutos;
    // The products bought, shown on "PRODUTOS COMPRADOS".
    std::unique_ptr<vxdb::Query> QProdutos;

    // The date filter on a column, by which of the two dates are filled: both,
    // the first, the second or none. The dates travel as :DATAINI and :DATAFIM.
    QString ExtractData(const QString &coluna) const;
    // The customer and the dates the filter names.
    vxclientes::Parametros Parametros() const;
    void Pesquisar();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
};
