#pragma once
// The mask editor of scale labels ("Edição de leitura de etiquetas"): the
// letters of the mask explained, a test that reads a typed label with the
// mask and finds its product, and "Salvar F2" into CFG_PDV_BALANCA of the
// configuration row under edit (the configuration window posts it).
#include "vx_form_titulada.h"

namespace vxdb {
class DataSet;
}

class TFrmAuxEtiqBalanca : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxEtiqBalanca(QWidget *owner = nullptr);

    // The configuration row; DM->CFG unless the caller says otherwise.
    vxdb::DataSet *Configuracao = nullptr;

    QLabel *LblLetras = nullptr;
    QLineEdit *EdtMascara = nullptr;
    QLineEdit *EdtTeste = nullptr;
    QLabel *LblResultado = nullptr;
    TVXButton *BtnSalvar = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // Reads the typed label with the mask and shows its product, quantity and value.
    void Testar();
    void BtnSalvarClick();
    void BtnCancelarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
};
