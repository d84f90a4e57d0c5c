#pragma once
// "Selecione a Conta": the list of boleto configurations by description, from
// which the user picks the one to issue with (F2) or gives up (Esc).
#include "platform/ui/form.h"

class QListWidget;
class TVXButton;
class TVXPanel;
class TVXTheme;

class TFrmBoletoSel : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmBoletoSel(QWidget *owner = nullptr);

    TVXTheme *Tema;
    TVXPanel *PnTitulo;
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
