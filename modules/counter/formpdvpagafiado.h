#pragma once
// "Pagamento Fiado": amount, date and payment form of one payment of a
// customer's tab. The dialog only collects and checks the values; the tab
// row and the cash-book entries are written by RecebeFiado after it closes
// with "CONFIRMAR F2".
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

#include <QDate>
#include <QString>

class TFrmPDVPagaFiado : public TVXFormTitulada
{
    Q_OBJECT

  public:
    // The payment forms, in the list's order (the index is FIA_FORMA).
    enum Forma { Dinheiro = 0, Cheque, Ticket, CartaoCredito, CartaoDebito, Parcelado };

    explicit TFrmPDVPagaFiado(QWidget *owner = nullptr);
    ~TFrmPDVPagaFiado() override;

    TVXControlEdit *EdtSaldo;
    TVXControlEdit *EdtRecebido;
    QLabel *LblTroco;
    TVXControlEdit *EdtTroco;
    TVXControlEdit *EdtData;
    QComboBox *CbForma;
    QLabel *LblCartao;
    TVXLookup *CbCartao;
    QCheckBox *ChkBoleto;
    TVXControlEdit *EdtBoleto;
    QLabel *LblConta;
    QComboBox *CbConta;
    TVXButton *BtnConfirmar;
    TVXButton *BtnCancelar;

    // Balance minus amount received, with the label and colours that say
    // whether something is still missing or change is due.
    void SetTroco();
    // Leaving the payment form: the card and boleto controls follow it.
    void SairForma();
    // "CONFIRMAR F2": the checks, then closes with OK.
    void Confirmar();

    // ---- the values the caller reads ----
    void setSaldo(rtl::Currency saldo);
    rtl::Currency Saldo() const;
    rtl::Currency Recebido() const;
    QDate Data() const;
    int FormaPagamento() const;
    int Cartao() const; // the card chosen for forms 3 and 4; 0 when none
    bool Boleto() const;
    QDate DataBoleto() const;
    QString Conta() const;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

  private:
    void cancelarCartao();
};
