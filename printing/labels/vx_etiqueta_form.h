#pragma once
// The label-sheet model dialog ("Etiquetas"): the list of models, the
// borders choice and the model's fields, browsed or edited in place, over
// EtiquetaDataSet. "IMPRIMIR F2" closes with OK on the current model.
#include "vx_form_titulada.h"

#include <array>

class TFrmEtiquetaForm : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmEtiquetaForm(QWidget *owner = nullptr);

    // The model's fields, in their order on the window, and the buttons, in
    // the order of the window's row (Botao); each is named as its control.
    enum Campos {
        EdtNome,
        EdtLargura,
        EdtAltura,
        EdtMargSup,
        EdtMargInf,
        EdtMargEsq,
        EdtMargDir,
        EdtEspaco,
        EdtColunas,
        EdtAlturaEtiqueta,
        QtdCampos
    };
    enum Botoes { BtnOK, BtnFechar, BtnAdic, BtnAlt, BtnDel, BtnSalva, BtnCancela };

    TVXDbGrid *DBG = nullptr;
    QCheckBox *CkBordas = nullptr;
    QWidget *PnCampos = nullptr;
    TDBEdit *Campo(Campos campo) const { return m_campos[campo]; }

    // Editing: only saving, cancelling and the fields; browsing: the rest.
    void Habilita(bool editando);
    void BtnAdicClick();
    void BtnAltClick();
    void BtnCancelaClick();
    void BtnDelClick();
    void BtnSalvaClick();
    void BtnOKClick();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    bool temModelo() const;
    // A check failed: the field's edit takes the focus and the message is shown.
    void recusa(Campos campo, const QString &mensagem);

    std::array<TDBEdit *, QtdCampos> m_campos{};
};
