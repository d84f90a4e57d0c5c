#pragma once
// "Selecione a Conta": the list of boleto configurations by description, from
// which the user picks the one to issue with (F2) or gives up (Esc).
#include "vx_form_titulada.h"

class QListWidget;

class TFrmBoletoSel : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmBoletoSel(QWidget *owner = nullptr);

    QListWidget *LbConta;
    TVXButton *BtnSelecionar;
    TVXButton *BtnCancelar;

    void BtnSelecionarClick();
    void BtnCancelarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
};
