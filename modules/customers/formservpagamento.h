#pragma once
// "Pagamentos Contratuais": receives the monthly fees of the service
// contracts. Lists the active contracts (CRT of the main data module), posts a
// fee into the cash book with the contract's due date moved a month on as one
// change, reverses the last fee, prints a receipt on request and shows a
// contract's fees in the cash-book grid.
#include "platform/rtl/currency.h"
#include "platform/ui/form.h"
#include "vx_controls_fwd.h"

#include <QDate>

class TFrmServPagamentos : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmServPagamentos(QWidget *owner = nullptr);

    TVXTheme *Tema;
    TVXDbGrid *DBG;
    QWidget *PnBusca;
    QLineEdit *EdtCliente;
    QWidget *PnBotoes;
    TVXButton *BtnPesquisar;
    TVXButton *BtnAtrasados;
    TVXButton *BtnHoje;
    TVXButton *BtnPagar;
    TVXButton *BtnEstornar;
    TVXButton *BtnConsPagos;
    TVXButton *BtnFechar;
    TVXPanel *PnPagamento;
    QComboBox *CbConta;
    QLineEdit *EdtValor;
    QLineEdit *EdtJuros;
    QLineEdit *EdtDesconto;
    QLineEdit *EdtAcrescimo;
    QLineEdit *EdtPago;
    TVXButton *BtnPagConfirma;
    TVXButton *BtnPagCancela;

    void Pesquisar();
    void Atrasados();
    void Hoje();
    void Pagar();
    void Pagamento(bool mostrar);
    void Calculos();
    void BtnPagConfirmaClick();
    void BtnEstornarClick();
    void ConsPagos();

    // The origin of a contract's fee for the month of the due date ("C12_012024").
    static QString OrigemMes(int contrato, const QDate &vencimento);

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    int contratoAtual() const;
    void abrirContratos(const QString &condicao);
};

// Opens the contracts window (the main window's action, the alert and the
// customer centre) and the two "Gerar Mensalidades..." commands.
void InstallContractPaymentEntryPoints();
