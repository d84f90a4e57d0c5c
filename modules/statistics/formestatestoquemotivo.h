#pragma once
// "Estoque por Categoria": the selected product's stock movement by category
// over a period (SP_GETESTOQUEDET in QESTMOT), with the cost, sales and
// profit summed and the profit percentage.
#include "vx_form_titulada.h"

class TFrmEstatEstoqueMotivo : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmEstatEstoqueMotivo(QWidget *owner = nullptr);
    ~TFrmEstatEstoqueMotivo() override;

    TVXControlEdit *CbIni;
    TVXControlEdit *CbFim;
    TVXDbGrid *VXDbGrid1;
    QLabel *LblCusto;
    QLabel *LblVenda;
    QLabel *LblLucroV;
    QLabel *LblLucroP;
    TVXButton *BtnPesquisar;
    TVXButton *BtnFechar;

    // The last 30 days searched, the caption naming the product.
    void FormShow();
    void BtnPesquisarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    bool m_mostrada = false;
};
