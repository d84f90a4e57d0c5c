#pragma once
// "Pagamento de Salários": one active employee's pay for a period, from the
// salary and fixed deductions of the register, the commissions, the staff
// movements and the vouchers of the period. The payment is one expense entry
// of the cash book under the origin "FUN" + code + month, so paying the same
// month again replaces it and the reversal finds it.
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

#include <QDate>
#include <QString>

class QToolButton;

class TFrmFunSalarios : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmFunSalarios(QWidget *owner = nullptr);

    // ---- the last successful search ----
    QString IdPagamento;         // "FUN" + code "00000" + start "MMYYYY"; empty before a search
    QString MesReferencia;       // start "MM/YYYY"
    rtl::Currency CreditosPagar; // credits of the period in the modes paid with the salary
    rtl::Currency DebitosPagar;  // debits of the period in those modes

    // ---- controls ----
    TVXLookup *CbFun;
    TVXControlEdit *EdtIni;
    TVXControlEdit *EdtFim;
    TVXControlEdit *EdtSalario;
    TVXControlEdit *EdtExtra;
    TVXControlEdit *EdtComissoes;
    TVXControlEdit *EdtCreditos;
    TVXControlEdit *EdtDescontos;
    TVXControlEdit *EdtDebitos;
    TVXControlEdit *EdtVales;
    TVXControlEdit *EdtPagar;
    QToolButton *BtnSalario;
    QToolButton *BtnComissoes;
    QToolButton *BtnCreditos;
    QToolButton *BtnDescontos;
    QToolButton *BtnDebitos;
    QToolButton *BtnVales;
    TVXButton *BtnPesquisar;
    TVXButton *BtnPagar;
    TVXButton *BtnEstornar;
    TVXButton *BtnConsultar;
    TVXButton *BtnImprimir;
    TVXButton *BtnFechar;

    // The amount to pay from the amounts as they stand.
    void SetTotal();
    void Pesquisar();
    void Pagamento();
    void Estornar();
    void Consultar();
    void Imprimir();
    // The "mais detalhes" buttons.
    void DetalheFuncionario();
    void DetalheComissoes();
    void DetalheCreditos();
    void DetalheDebitos();
    void DetalheVales();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

  private:
    // The employee chosen in the lookup; 0 when none.
    int funcionario() const;
    // The search's checks with their messages; false when one fails.
    bool conferePeriodo();
    // The last search still stands for the employee and dates on screen.
    bool pesquisaValida();
    void detalheMovimentos(const QString &sinal);

    int m_funPesquisado = 0;
};
