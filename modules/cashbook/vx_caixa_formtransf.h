#pragma once
// Moves money between two accounts ("Transferência entre Contas"): a debit
// in the origin and a credit in the destination, both marked as a transfer.
#include "platform/ui/form.h"

class QComboBox;
class TVXButton;
class TVXControlEdit;
class TVXPanel;
class TVXTheme;

class TFrmCaixaTransf : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmCaixaTransf(QWidget *owner = nullptr);

    TVXTheme *Tema;
    TVXPanel *PnTitulo;
    QComboBox *CbOrigem;  // "Debitar Conta:"
    QComboBox *CbDestino; // "Creditar Conta:"
    TVXControlEdit *EdtValor;
    TVXControlEdit *EdtData;
    TVXButton *BtnFinalizar;
    TVXButton *BtnFechar;

    void Finalizar();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    bool m_mostrado = false;
};
