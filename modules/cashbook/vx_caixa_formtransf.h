#pragma once
// Moves money between two accounts ("Transferência entre Contas"): a debit
// in the origin and a credit in the destination, both marked as a transfer.
#include "vx_caixa_formlancamento.h"

class QComboBox;
class TVXControlEdit;

class TFrmCaixaTransf : public TFrmCaixaLancamento
{
    Q_OBJECT

  public:
    explicit TFrmCaixaTransf(QWidget *owner = nullptr);

    QComboBox *CbOrigem;  // "Debitar Conta:"
    QComboBox *CbDestino; // "Creditar Conta:"
    TVXControlEdit *EdtValor;
    TVXControlEdit *EdtData;

    void Finalizar() override;

  protected:
    QWidget *PrimeiroCampo() const override;
};
