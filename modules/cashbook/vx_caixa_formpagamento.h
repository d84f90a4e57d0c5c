#pragma once
// The payment of an open cash-book entry, wholly or partly ("Pagamento"):
// works on the current row of the cash-book dataset, which its opener
// (caixa_pagamentoparcial) opened on the entry. Paying less than the open
// amount leaves a new open entry for the rest, with the entry's due date and
// notes.
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

#include <QDate>

class TFrmCaixaPagamento : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmCaixaPagamento(QWidget *owner = nullptr);

    // Set by the opener before the dialog is shown.
    QDate DataPagamento;   // today, or the date the user may not change
    bool DataFixa = false; // the date field is disabled

    TVXControlEdit *EdtData;
    TVXControlEdit *EdtValor;
    QWidget *PnConta;
    QComboBox *CbConta;
    QComboBox *CbForma;
    TVXControlEdit *EdtDocumento;
    QWidget *PnJuros;
    TVXControlEdit *EdtJuros;    // percent a month
    TVXControlEdit *EdtDesconto; // percent
    QWidget *PnTotal;
    QLabel *LblTotal;
    TVXButton *BtnPagar;
    TVXButton *BtnFechar;

    // The entry's due date, read when the dialog is shown.
    QDate Vencimento;
    // value + interest - discount, kept by CalculaTotal.
    rtl::Currency Total;

    void CalculaTotal();
    void Pagar();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    void FormShow();
    bool m_mostrado = false;
};
