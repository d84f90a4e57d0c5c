#pragma once
// "Configurações de Impressão de Cupom": the receipt settings dialog of
// cupom_editconfigs. Choosing another printer proposes its paper width, its
// address and the margins that suit the chosen model.
#include "vx_form_titulada.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
struct TCupomConfig;

class TFrmCupom : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmCupom(QWidget *owner = nullptr);

    QComboBox *CbModelo = nullptr;
    QComboBox *CbImpressora = nullptr;
    QLineEdit *EdtLargura = nullptr;
    QLineEdit *EdtMgInferior = nullptr;
    QLineEdit *EdtMgEsquerda = nullptr;
    QLineEdit *EdtMgDireita = nullptr;
    QLineEdit *EdtPrinter = nullptr;
    QComboBox *CbCorta = nullptr;
    QCheckBox *CkQuebraPagina = nullptr;
    QLabel *LblObservacao = nullptr;
    TVXButton *BtnOK = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // The settings into the controls, and (on confirmation) back.
    void Carregar(const TCupomConfig &c);
    void Copiar(TCupomConfig &c) const;

    // The printer list lost the focus: a printer other than the one it had
    // on entry proposes width, address and margins.
    void CbImpressoraExit();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void preencheImpressoras();

    int m_indiceImpressora = 0;   // the stored index, selected when the list is filled
    int m_impressoraEntrada = -1; // the printer when the list took the focus
};
