#pragma once
// "Configurações de Impressão de Cupom": the receipt settings dialog of
// cupom_editconfigs. Choosing another printer proposes its paper width, its
// address and the margins that suit the chosen model.
#include "vx_form_titulada.h"

#include <array>

struct TCupomConfig;

class TFrmCupom : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmCupom(QWidget *owner = nullptr);

    // The measures, in their order on the window, and the buttons, in the
    // order of the window's row (Botao); each is named as its control.
    enum Medidas { EdtLargura, EdtMgInferior, EdtMgEsquerda, EdtMgDireita, QtdMedidas };
    enum Botoes { BtnOK, BtnCancelar };

    QComboBox *CbModelo = nullptr;
    QComboBox *CbImpressora = nullptr;
    QLineEdit *EdtPrinter = nullptr;
    QComboBox *CbCorta = nullptr;
    QCheckBox *CkQuebraPagina = nullptr;
    QLineEdit *Medida(Medidas medida) const { return m_medidas[medida]; }

    // The settings into the controls, and (on confirmation) back.
    void Carregar(const TCupomConfig &c);
    void Copiar(TCupomConfig &c) const;

    // The printer list lost the focus: a printer other than the one it had
    // on entry proposes width, address and margins.
    void CbImpressoraExit();

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void preencheImpressoras();

    std::array<QLineEdit *, QtdMedidas> m_medidas{};
    int m_indiceImpressora = 0;   // the stored index, selected when the list is filled
    int m_impressoraEntrada = -1; // the printer when the list took the focus
};
