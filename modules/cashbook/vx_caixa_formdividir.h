#pragma once
// Splits or multiplies the current entry of the cash-book dataset
// ("Dividir/Multiplicar"): copies it into further open instalments, each a
// period after the previous one, either repeating its value or sharing it.
#include "vx_caixa_formlancamento.h"

class QComboBox;
class QLabel;
class TVXControlEdit;

class TFrmCaixaDividir : public TFrmCaixaLancamento
{
    Q_OBJECT

  public:
    explicit TFrmCaixaDividir(QWidget *owner = nullptr);

    TVXControlEdit *EdtIntervalo; // "Intervalo de Dias:"
    TVXControlEdit *EdtParcelas;  // "Número de Parcelas:"
    QComboBox *CbOperacao;        // 0 multiply, 1 divide
    QLabel *LblObs;

    void Finalizar() override;

  protected:
    QWidget *PrimeiroCampo() const override;
};
