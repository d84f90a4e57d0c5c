#pragma once
// "Impressão Manual de Recibo": a receipt typed by hand, printed on the
// receipt printer or on a sheet. The payer, reference, place, signer and
// document are kept in section RECIBO of the program's settings when the
// dialog closes; the value and the date are not.
#include "vx_form_titulada.h"

class TVXControlEdit;

class TFrmReciboEdit : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmReciboEdit(QWidget *owner = nullptr);

    TVXControlEdit *EdtDest = nullptr;
    TVXControlEdit *EdtValor = nullptr;
    TVXControlEdit *EdtHistorico = nullptr;
    TVXControlEdit *EdtLocal = nullptr;
    TVXControlEdit *EdtData = nullptr;
    TVXControlEdit *EdtEmitente = nullptr;
    TVXControlEdit *EdtCPF = nullptr;
    TVXButton *BtnRel1 = nullptr;
    TVXButton *BtnRel2 = nullptr;
    TVXButton *BtnFechar = nullptr;

    void FormShow();
    void BtnRel1Click();
    void BtnRel2Click();
    void BtnFecharClick();
    void done(int result) override;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    void imprimir(bool cupom);
    bool m_mostrado = false;
};
