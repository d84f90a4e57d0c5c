#pragma once
// "Orçamento Expresso": a quote put together at the counter on the temporary
// module's ORC lines, with up to four payment forms, each with its discount
// or surcharge. It can be printed as it stands, or finished into a sale row
// that is a quote, with its items, opened in the sale's record window.
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

#include <QDate>
#include <QString>

class TFrmMovOrcamento : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmMovOrcamento(QWidget *owner = nullptr);
    ~TFrmMovOrcamento() override;

    TVXDbGrid *DBGItens;
    QLabel *LblVlOriginal;
    QLabel *LblTotal;
    QLabel *LblCusto;
    QLabel *LblLucro;
    TVXButton *BtnAlterarTotal;
    TVXButton *BtnRestaurar;
    TVXControlEdit *EdtForma[4];
    TVXControlEdit *EdtDesc[4];
    TVXControlEdit *EdtAcre[4];
    TVXControlEdit *EdtValor[4];
    TVXControlEdit *EdtGarantia;
    TVXControlEdit *EdtValidade;
    TVXButton *BtnAdicionar;
    TVXButton *BtnAlterar;
    TVXButton *BtnExcluir;
    TVXButton *BtnImprimir;
    TVXButton *BtnFinalizar;
    TVXButton *BtnCancelar;
    // "Alterar Item": the current line's quantity and unit price.
    QFrame *PnlItem;
    TVXControlEdit *EdtQtde;
    TVXControlEdit *EdtValorUnitario;
    TVXButton *BtnSalvarItem;
    TVXButton *BtnCancelarItem;

    void UpdateTotais();
    // Sum over the lines of (unit price × percent / 100, to 5 decimals) × quantity.
    rtl::Currency GetDesconto(double percentual) const;
    rtl::Currency GetAcrescimo(double percentual) const;
    // The payment forms text of printing and of the finished quote.
    QString GetFormas() const;
    rtl::Currency Total() const { return m_total; }
    rtl::Currency ValorForma(int i) const { return m_valores[i]; }

    void AlterarTotal();              // "alterar valor total"
    void RedistribuirTotal(double alvo); // the target applied to the lines
    void RestaurarPrecos();           // "restaurar preços"
    void Adicionar();                 // "Adicionar F3"
    void Alterar();                   // "Alterar F4"
    void SalvarItem();                // "Salvar F2" of the line panel
    void CancelarItem();              // "Cancelar ESC" of the line panel
    void Excluir();                   // "Excluir F5"
    void Imprimir();                  // "Imprimir F6"
    void Finalizar();                 // "Finalizar F2"

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    double percentual(const TVXControlEdit *e) const;
    bool temLinha() const;
    void gravarQuote();

    rtl::Currency m_total;
    rtl::Currency m_valores[4];
};
