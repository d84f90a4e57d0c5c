#pragma once
// "Montagem de Projeto - Cálculo de Preço": a kit (the rows of KITS sharing a
// name) priced for a sale item. Each component's quantity is the kit's, or
// the item's area or perimeter for products sold by area or length; the list
// (the temporary module's KIT) shows costs and prices with the totals and the
// profit, and confirming gives the total price to the caller.
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

class TFrmAuxCalculoPrecoProjeto : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxCalculoPrecoProjeto(QWidget *owner = nullptr);
    ~TFrmAuxCalculoPrecoProjeto() override;

    // Set by the caller before showing: the price table and the sale item's measures.
    int Tabela = 0;
    double Med1 = 0;
    double Med2 = 0;
    // The kit's total price, read by the caller after OK.
    rtl::Currency Preco;

    QComboBox *CbProjeto = nullptr;
    TVXDbGrid *DBG = nullptr;
    QLabel *LblCusto = nullptr;
    QLabel *LblValor = nullptr;
    QLabel *LblLucro = nullptr;
    TVXButton *BtnKits = nullptr;
    TVXButton *BtnConfirmar = nullptr;
    TVXButton *BtnCancelar = nullptr;

    void CbProjetoChange();
    void BtnKitsClick();
    void BtnConfirmarClick();
    void BtnCancelarClick();

    // The quantity of a component: the kit's, or the area (calculation 2) or
    // the perimeter (3) of the two measures, each measure first raised to the
    // next 0.05 unless the store's flag for that kind says otherwise.
    static double Quantidade(int calculo, double qtdeKit, double m1, double m2, bool mult5Area,
                             bool mult5Linear);
    // The unit cost with its surcharges on the price, on the gross profit and
    // on the cost, each rounded to four decimals.
    static double CustoUnitario(double custo, double preco, double pBruto, double pLucro, double pCusto);
    // "LUCRO: R$ 10,00 (66,67%)"; " (100%)" when nothing was spent.
    static QString TextoLucro(rtl::Currency custo, rtl::Currency valor);

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
};
