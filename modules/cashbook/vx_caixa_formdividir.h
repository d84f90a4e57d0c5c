#pragma once
// Splits or multiplies the current entry of the cash-book dataset
// ("Dividir/Multiplicar"): copies it into further open instalments, each a
// period after the previous one, either repeating its value or sharing it.
#include "platform/ui/form.h"

class QComboBox;
class QLabel;
class TVXButton;
class TVXControlEdit;
class TVXPanel;
class TVXTheme;

class TFrmCaixaDividir : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmCaixaDividir(QWidget *owner = nullptr);

    TVXTheme *Tema;
    TVXPanel *PnTitulo;
    TVXControlEdit *EdtIntervalo; // "Intervalo de Dias:"
    TVXControlEdit *EdtParcelas;  // "Número de Parcelas:"
    QComboBox *CbOperacao;        // 0 multiply, 1 divide
    QLabel *LblObs;
    TVXButton *BtnFinalizar;
    TVXButton *BtnFechar;

    void Finalizar();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    bool m_mostrado = false;
};
