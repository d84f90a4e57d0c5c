#pragma once
// The theme chooser ("Selecionar Tema"): the user picks the scheme, the
// gradient and the switches of his look, sees them on a preview panel and
// saves them in section TEMA.
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QSlider;
class TVXButton;
class TVXPanel;
class TVXTheme;

class TFrmTheme : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmTheme(QWidget *owner = nullptr);

    QSlider *TBBorda;
    QSlider *TBCentra;
    QSlider *TBRota;
    QComboBox *CBEstilo;
    QComboBox *CBCores;
    TVXPanel *Panel;
    QCheckBox *CkContraste;
    QCheckBox *CkBotaoRedondo;
    QCheckBox *CkIgnorarControles;
    TVXButton *BitBtn1;
    TVXButton *BtnSalvar;
    TVXButton *BtnCancelar;
    // The look being edited, and the look of the form's own buttons.
    TVXTheme *Tema;
    TVXTheme *TemaTela;

    void GetColors();
    void SetColors();
    void TBBordaChange();
    void BitBtn1Click();
    void BtnSalvarClick();
    void BtnCancelarClick();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void FormCreate();
    void FormShow();
    void repaintPreview();

    bool m_loading = false;
};
