#pragma once
// "Análise de Risco": the risks found by four optional checks (items sold at
// or below cost, items with a discount above a percentage, customers whose
// debt reaches a value, days on which the forecast balance of the accounts
// turns negative), one sentence a row in the temporary module's RIS with its
// kind and code, so that "Ir Para" opens the sale or the customer behind it.
#include "vx_form_titulada.h"

#include <QString>

class TFrmEstatRisco : public TVXFormTitulada
{
    Q_OBJECT

  public:
    // The kinds of RIS_TIPO.
    enum TipoRisco { rsAbaixoCusto = 1, rsDevedor = 2, rsSaldoNegativo = 3, rsDescontoAlto = 4 };

    explicit TFrmEstatRisco(QWidget *owner = nullptr);
    // Writes the settings of section RISCO.
    ~TFrmEstatRisco() override;

    QCheckBox *CkEST;       // "Produtos vendidos abaixo do custo:"
    QCheckBox *CkDES;       // "Vendas com % de desconto superior a:"
    TVXControlEdit *EdtDES; // the percentage
    QCheckBox *CkDIV;       // "Clientes com dívidas altas, iguais ou superiores a:"
    TVXControlEdit *EdtDIV; // the value
    QCheckBox *CkCAI;       // days the balance will not cover the payables
    TVXControlEdit *EdtANT; // sales before this date are left out (cost and discount)
    TVXControlEdit *EdtSUP; // sales after this date are left out (cost and discount)
    QLabel *LblObs;
    TVXDbGrid *VXDbGrid1;
    TVXButton *BtnPesquisar;
    TVXButton *BtnRelatorio;
    TVXButton *BtnIrpara;
    TVXButton *BtnFechar;

    void BtnPesquisarClick();
    void BtnRelatorioClick();
    void BtnIrparaClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;

  private:
    void itensVendidos(bool desconto);
    void devedores();
    void saldoNegativo();
};
