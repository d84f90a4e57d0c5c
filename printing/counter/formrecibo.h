#pragma once
// "Impressão Manual de Recibo": a receipt typed by hand, printed on the
// receipt printer or on a sheet. The payer, reference, place, signer and
// document are kept in section RECIBO of the program's settings when the
// dialog closes; the value and the date are not.
#include "vx_form_titulada.h"

#include <array>

class TFrmReciboEdit : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmReciboEdit(QWidget *owner = nullptr);

    // The fields, in their order on the window, and the buttons, in the order
    // of the window's row (Botao); each is named as its control.
    enum Campos { EdtDest, EdtValor, EdtHistorico, EdtLocal, EdtData, EdtEmitente, EdtCPF, QtdCampos };
    enum Botoes { BtnRel1, BtnRel2, BtnFechar };

    TVXControlEdit *Campo(Campos campo) const { return m_campos[campo]; }

    void FormShow();
    void BtnRel1Click();
    void BtnRel2Click();
    void BtnFecharClick();
    void done(int result) override;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void imprimir(bool cupom);
    std::array<TVXControlEdit *, QtdCampos> m_campos{};
    bool m_mostrado = false;
};
