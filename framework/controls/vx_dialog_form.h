#pragma once
// The themed message dialog: a title bar, the message over the icon of its
// kind, an optional list of choices and one or two buttons. Driven by the
// routines of vx_dialog.h.
#include "platform/ui/form.h"

class QFrame;
class QLabel;
class TVXButton;
class TVXComboRadioBox;
class TVXPanel;
class TVXTheme;

class TFrmDialog : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmDialog(QWidget *owner = nullptr);

    TVXPanel *PnTitulo;
    QFrame *Panel1;
    QLabel *ImInfo;
    QLabel *ImQuestion;
    QLabel *ImWarning;
    QLabel *ImError;
    QLabel *LblMens;
    QFrame *PnLista;
    // A drop-down list of the items' texts, each standing for its value.
    TVXComboRadioBox *CbLista;
    QFrame *PnBotoes;
    TVXButton *BtnOK;
    TVXButton *BtnCancelar;
    // The dialog's own look; it never reads the user's theme settings.
    TVXTheme *Cores;

    // Decided by the caller before the form is shown: whether the list panel
    // shows, and the value to select in the list.
    bool MostraLista = false;
    QString ValorPadrao;

    // "OK" alone, centred.
    void AlinhaOK();
    // "SIM" and "NÃO (ESC)" side by side.
    void AlinhaAll();
    void BtnOKClick();
    void BtnCancelarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    void FormShow();
    void posicionaPaineis();
};
