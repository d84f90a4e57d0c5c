#pragma once
// The label-sheet model dialog ("Etiquetas"): the list of models, the
// borders choice and the model's fields, browsed or edited in place, over
// EtiquetaDataSet. "IMPRIMIR F2" closes with OK on the current model.
#include "vx_form_titulada.h"

#include <QList>

class QCheckBox;
class QWidget;
class TDBEdit;
class TVXDbGrid;

class TFrmEtiquetaForm : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmEtiquetaForm(QWidget *owner = nullptr);

    TVXDbGrid *DBG = nullptr;
    QCheckBox *CkBordas = nullptr;
    QWidget *PnCampos = nullptr;
    TDBEdit *EdtNome = nullptr;
    TDBEdit *EdtLargura = nullptr;
    TDBEdit *EdtAltura = nullptr;
    TDBEdit *EdtMargSup = nullptr;
    TDBEdit *EdtMargInf = nullptr;
    TDBEdit *EdtMargEsq = nullptr;
    TDBEdit *EdtMargDir = nullptr;
    TDBEdit *EdtEspaco = nullptr;
    TDBEdit *EdtColunas = nullptr;
    TDBEdit *EdtAlturaEtiqueta = nullptr;
    TVXButton *BtnOK = nullptr;
    TVXButton *BtnFechar = nullptr;
    TVXButton *BtnAdic = nullptr;
    TVXButton *BtnAlt = nullptr;
    TVXButton *BtnDel = nullptr;
    TVXButton *BtnSalva = nullptr;
    TVXButton *BtnCancela = nullptr;

    // Editing: only saving, cancelling and the fields; browsing: the rest.
    void Habilita(bool editando);
    void BtnAdicClick();
    void BtnAltClick();
    void BtnCancelaClick();
    void BtnDelClick();
    void BtnSalvaClick();
    void BtnOKClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    QList<TDBEdit *> edits() const;
    bool temModelo() const;
    // A check failed: the field's edit takes the focus and the message is shown.
    void recusa(TDBEdit *edit, const QString &mensagem);
};
