#pragma once
// "Produtos Vendidos": while a return (RMA) is edited, picks the sold item
// being returned among the documents of a period, limited to the return's
// customer and product when the opener names them.
#include "vx_form_titulada.h"

class TFrmAuxRMAItens : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxRMAItens(QWidget *owner = nullptr);
    ~TFrmAuxRMAItens() override;

    // Filters set by the opener; 0 lists every customer or product.
    int Cliente = 0;
    int Produto = 0;

    QLabel *LblPeriodo = nullptr;
    TVXControlEdit *EdtIni = nullptr;
    TVXControlEdit *EdtFim = nullptr;
    TVXDbGrid *DBG = nullptr;
    TVXButton *BtnPesquisar = nullptr;
    TVXButton *BtnSelecionar = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // The statement of the search, line by line.
    QString SQLPesquisa() const;
    void BtnPesquisarClick();
    void BtnSelecionarClick();
    void BtnCancelarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
};
