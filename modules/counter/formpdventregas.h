#pragma once
// "Entregas Pendentes": marks pending deliveries as done, one sale item or a
// whole sale at once, optionally naming the employee who delivered.
#include "vx_form_titulada.h"

class TFrmPDVEntregas : public TVXFormTitulada
{
    Q_OBJECT

  public:
    // queryAberta: the opener already has QENT open on the rows to work on.
    explicit TFrmPDVEntregas(QWidget *owner = nullptr, bool queryAberta = false);
    ~TFrmPDVEntregas() override;

    TVXDbGrid *DBGEntregas;
    TVXLookup *CbEntregador;
    TVXButton *BtnProduto;
    TVXButton *BtnVenda;
    TVXButton *BtnFechar;

    // "Baixar Produto F2" / "Baixar Venda F3".
    void BaixarProduto();
    void BaixarVenda();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    void baixar(bool vendaInteira);
    bool m_queryAberta;
};
