#pragma once
// The login window: user name and password for the login of the system and
// for the second login of one operation. The login loop and the credential
// check live in the user control; this window only asks and remembers, per
// settings section, whether to keep the last user name.
#include "platform/ui/form.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class TVXButton;
class TVXTheme;

class TFrmUsuLogin : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmUsuLogin(QWidget *owner = nullptr);
    ~TFrmUsuLogin() override;

    QLabel *Image1;
    QLineEdit *EdtUsuario;
    QLineEdit *EdtSenha;
    QCheckBox *CkSalvar;
    TVXButton *BtnEntrar;
    TVXButton *BtnSair;
    TVXButton *BtnTeclado;
    TVXTheme *Tema;

    // Section of the program INI file that keeps the window's choices
    // ("LOGIN", "LOGIN_MODULO"); "LOGIN" when left empty.
    QString SettingsSection;

    void BtnTecladoClick();
    void done(int result) override;

  protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;

  private:
    void FormShow();
    void FormActivate();
    void FormClose();
    void focusChanged(QWidget *now);
    void focusFirstField();
};

namespace vxusercontrol {

// The on-screen keyboard as the login window drives it: open shows it without
// its shortcut panel and with its close button; close closes it. The
// keyboard's unit connects them; unset, the keyboard button does nothing.
struct TouchKeyboardHooks
{
    std::function<void()> open;
    std::function<void()> close;
};
TouchKeyboardHooks &touchKeyboard();

// Makes these windows the user control's login, user administration and
// messenger (the hooks of vx_usercontrol.h). The program calls it once at
// start-up, before the first login.
void InstallUserWindows();

} // namespace vxusercontrol
