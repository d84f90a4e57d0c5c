#pragma once
// "Caixa por Categoria Mês a Mês": the cash book's totals by category month
// by month of one year (SP_CAIXAMESCATEG in QCATMES), realised or
// receivable/payable, printed as soon as they are searched.
#include "vx_form_titulada.h"

class TFrmEstatCaixaCategMes : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmEstatCaixaCategMes(QWidget *owner = nullptr);

    QComboBox *CbAno;  // "ANO:", the current year down to the cash book's earliest
    QComboBox *CbTipo; // "TIPO:"
    TVXButton *BtnPesquisar;
    TVXButton *BtnFechar;

    void BtnPesquisarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
};
