#pragma once
// "Totalização de Vendas": the sales totalled by one attribute (day, month,
// customer, product, employee and their groupings) over a period, paid,
// quotes or both, optionally filtered by a customer, employee, product, state
// or city (SP_CRUZAVENDAS in QCRUZAV), with the quantity and value summed.
#include "vx_form_titulada.h"

#include <QString>

class TFrmEstatCruzaVendas : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmEstatCruzaVendas(QWidget *owner = nullptr);
    ~TFrmEstatCruzaVendas() override;

    QComboBox *CbTotal;   // "TOTALIZAR"
    QComboBox *CbFiltrar; // "FILTRAR"
    QLineEdit *EdtFiltrar;
    TVXButton *BtnFiltrar; // the picker of the filter's name
    QComboBox *CbPago;     // "EXIBIR"
    QComboBox *CbOrdem;
    TVXControlEdit *EdtIni; // "PERÍODO"
    TVXControlEdit *EdtFim;
    TVXDbGrid *VXDbGrid1;
    QLabel *LblQtde;
    QLabel *LblValor;
    TVXButton *BtnPesquisar;
    TVXButton *BtnRelatorio;
    TVXButton *BtnFechar;

    // The grouping key and the filter kind the procedure receives.
    QString Chave() const;
    QString Filtro() const;

    void BtnFiltrarClick();
    void BtnPesquisarClick();
    void BtnRelatorioClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
};
