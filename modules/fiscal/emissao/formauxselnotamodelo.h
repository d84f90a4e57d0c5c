#pragma once
// "Emissão de Nota Eletrônica": the model of the invoice a document becomes
// (NF-e, NFC-e, or NFC-e with the customer turned into the final consumer)
// and, for a service order, which of its items go into the note. Confirmed
// with "Confirmar F2", left with "Cancelar ESC".
#include "vx_form_titulada.h"

class QButtonGroup;
class QGroupBox;

class TFrmAuxSelNotaModelo : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxSelNotaModelo(QWidget *owner = nullptr);
    ~TFrmAuxSelNotaModelo() override;

    // The chosen line of each group (0 to 2); -1 sets none.
    int ModeloIndex() const;
    void setModeloIndex(int i);
    int ItensIndex() const;
    void setItensIndex(int i);
    // Hides the items group and shrinks the window by its height (an invoice
    // that does not come from a service order).
    void OcultarItens();

    QGroupBox *RGModelo = nullptr;
    QButtonGroup *RGModeloItens = nullptr;
    QGroupBox *RGItens = nullptr;
    QButtonGroup *RGItensItens = nullptr;
    TVXButton *BtnConfirmar = nullptr;
    TVXButton *BtnCancelar = nullptr;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
};
