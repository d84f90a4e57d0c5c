#pragma once
// "Comprar Produtos": from the stock forecast list (QPREVEST), how much of
// each product to buy for the stock to last until a date, with a safety
// margin and rounded to whole packs or units; the list, corrected by the
// user, becomes one purchase from one supplier, written in one unit of work.
#include "platform/db/memdataset.h"
#include "vx_form_titulada.h"

class TFrmAuxCompraPrevisao : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxCompraPrevisao(QWidget *owner = nullptr);
    ~TFrmAuxCompraPrevisao() override;

    // The chosen supplier (CON_CODIGO), one row.
    vxdb::MemDataSet TBFornecedor;
    TVXLookup *CbFornecedor = nullptr;
    TVXControlEdit *EdtData = nullptr;
    TVXControlEdit *EdtMargem = nullptr;
    QCheckBox *CkLote = nullptr;
    QCheckBox *CkFracao = nullptr;
    TVXDbGrid *DBG = nullptr;
    TVXControlEdit *EdtValor = nullptr;
    TVXControlEdit *EdtValorLote = nullptr;
    TVXControlEdit *EdtReporLote = nullptr;
    QLabel *LblProduto = nullptr;
    TVXButton *BtnCalcular = nullptr;
    TVXButton *BtnExcluir = nullptr;
    TVXButton *BtnComprar = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // Whether "CALCULAR F2" was run.
    bool Calculado = false;

    // The current row, which the caller holds in edit: the need up to the
    // chosen date, then rounded.
    void CalculaPrevisao();
    void ArredondaPrevisao();
    // Every row, unless the chosen date lies before today.
    void CalculaTodos();

    void BtnCalcularClick();
    void BtnExcluirClick();
    void BtnComprarClick();
    void BtnCancelarClick();

    void done(int result) override;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The list rebuilt from the forecast's rows, each calculated.
    void carregarLista();
    // The footer fields on the current row.
    void mostrarRodape();
    void entrarRodape(TVXControlEdit *campo);
    void sairRodape(TVXControlEdit *campo);
    // Writes the purchase; its code.
    int gerarCompra(int fornecedor);

    int m_observador = -1;
};
