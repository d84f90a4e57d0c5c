/*
 * Shows a modal login form and carries its choices between runs, and supplies the edit, centring
 * and on-screen keyboard helpers that the windows of the user control share. Showing the form
 * loads the checkbox from the settings section, activating it fills in the stored user name and
 * chooses the field to focus, and ending it writes both settings back. A wrapper class lets the
 * login loop show the same form repeatedly and read the typed texts afterwards. The hooks set by
 * InstallUserWindows are what connect these windows to the rest of the user control.
 */
#include "vx_usercontrol_formlogin.h"

#include "vx_controls.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"
#include "vx_usercontrol_formcad.h"
#include "vx_usercontrol_formmens.h"
#include "vx_usercontrol_p.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QScreen>

namespace {

const QString kTraceUsercontrolFormlogin = QStringLiteral("USUFORMLOGIN");
const QString kDefaultSection = QStringLiteral("LOGIN");
const QString kKeySave = QStringLiteral("SALVAR");
const QString kKeyUser = QStringLiteral("USUARIO");

// Shows every typed character of a password as "X".
class PasswordStyle : public QProxyStyle
{
  public:
    using QProxyStyle::QProxyStyle;
    // Qt reads this hint as the character code of the mask, so the int returned is 88 for 'X'.
    // Other hints go on to the base style, which keeps the edit looking like its neighbours.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 'X';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The padlock at the left of the window.
QPixmap padlockPicture()
{
    QPixmap pm(72, 72);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5A, 0x5A, 0x5A), 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles count in sixteenths of a degree, so this is the upper half of an ellipse. Its box
    // runs from y 6 to 46, which puts both ends at y 26, where the two straight legs begin.
    p.drawArc(QRectF(20, 6, 32, 40), 0, 180 * 16);
    p.drawLine(QPointF(20, 26), QPointF(20, 34));
    p.drawLine(QPointF(52, 26), QPointF(52, 34));
    p.setPen(QPen(QColor(0x8A, 0x6A, 0x10), 2));
    p.setBrush(QColor(0xE8, 0xB8, 0x30));
    // Painted after the shackle so that the body, whose top is at y 32, covers the round ends of
    // the legs at y 34.
    p.drawRoundedRect(QRectF(10, 32, 52, 36), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x3A, 0x08));
    p.drawEllipse(QPointF(36, 46), 5, 5);
    p.drawRect(QRectF(34, 48, 4, 12));
    return pm;
}

// The keyboard picture of the on-screen keyboard button.
QImage keyboardPicture()
{
    QImage img(28, 18, QImage::Format_ARGB32);
    img.fill(Qt::white); // pixel (0,0) is the button's transparent colour
    QPainter p(&img);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(QColor(0xF0, 0xF0, 0xF0));
    // Starting at 1.5, the outline leaves the corner pixel (0,0) white, as the transparent colour
    // requires.
    p.drawRoundedRect(QRectF(1.5, 1.5, 25, 15), 2, 2);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.setPen(Qt::NoPen);
    // drawRect takes whole numbers here, so the 3.5 step is cut off: the keys start at x 4, 7, 11,
    // 14, 18 and 21, and at y 4 and 7.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 6; ++col)
            p.drawRect(4 + col * 3.5, 4 + row * 3.5, 2, 2);
    p.drawRect(7, 12, 14, 2);
    return img;
}

TVXButton *loginButton(QWidget *parent, const QString &name, const QString &caption, TVXTheme *theme,
                       const QRect &geometry)
{
    auto *b = new TVXButton(parent);
    b->setObjectName(name);
    b->setCaption(caption);
    b->setTheme(theme);
    b->setGeometry(geometry);
    return b;
}

} // namespace

namespace vxusercontrol {

void upperCaseEdit(QLineEdit *edit)
{
    // textEdited reports the user's changes only, so the setText below does not call this handler
    // again. For the same reason a text set by code keeps its case.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end. Typing "b" between "A" and "C" gives "AbC" with the
        // cursor at 2; restoring 2 lets the typing go on before the "C".
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
    });
}

void passwordEdit(QLineEdit *edit)
{
    // A base style is created from the name because a proxy style takes ownership of a style
    // object passed to it, and the application's own style must not end up owned by one edit.
    auto *style = new PasswordStyle(QApplication::style()->name());
    // setStyle does not take ownership, so the edit is made the parent and the style goes with it.
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

void centreOnScreen(QWidget *form)
{
    // With a work area of 1920 x 1040 at the origin, the centre is (959, 519); the login form's
    // own centre is (197, 97), so it moves to (762, 422). Without a screen the form stays where it
    // is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
}

TouchKeyboardHooks &touchKeyboard()
{
    // One pair of hooks for the whole program, created at the first call and handed out by
    // reference so that it can be filled in from elsewhere.
    static TouchKeyboardHooks hooks;
    return hooks;
}

namespace {

// The login window as the login loop sees it; the form lives as long as the
// loop, so the typed texts stay from one showing to the next.
class LoginWindow : public TVXUserLoginDialog
{
  public:
    bool Execute() override
    {
        // Copied before each showing, because FormShow reads the settings from this section.
        m_form.SettingsSection = SettingsSection;
        return m_form.ShowModal() == ui::mrOk;
    }
    QString UserName() const override { return m_form.EdtUsuario->text(); }
    QString Password() const override { return m_form.EdtSenha->text(); }

  private:
    TFrmUsuLogin m_form;
};

} // namespace

void InstallUserWindows()
{
    // The caller owns this window and may show it again after a failed login; the two windows
    // below last for a single ShowModal.
    CreateUserLoginDialog = [] { return std::make_unique<LoginWindow>(); };
    ShowUserAdminWindow = [] {
        TFrmUsuCadastro form;
        form.ShowModal();
    };
    ShowMessengerWindow = [] {
        TFrmUsuMensagem form;
        form.ShowModal();
    };
}

} // namespace vxusercontrol

TFrmUsuLogin::TFrmUsuLogin(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmUsuLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setFixedSize(396, 196);
    setKeyPreview(true);
    Tema = new TVXTheme(this);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(padlockPicture());
    Image1->setGeometry(12, 16, 72, 72);

    auto *lblUsuario = new QLabel(QStringLiteral("Usuário:"), this);
    lblUsuario->setGeometry(100, 12, 280, 18);
    EdtUsuario = new QLineEdit(this);
    EdtUsuario->setObjectName(QStringLiteral("EdtUsuario"));
    EdtUsuario->setGeometry(100, 30, 284, 26);
    vxusercontrol::upperCaseEdit(EdtUsuario);
    lblUsuario->setBuddy(EdtUsuario);

    auto *lblSenha = new QLabel(QStringLiteral("Senha:"), this);
    lblSenha->setGeometry(100, 62, 280, 18);
    EdtSenha = new QLineEdit(this);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setGeometry(100, 80, 284, 26);
    vxusercontrol::upperCaseEdit(EdtSenha);
    vxusercontrol::passwordEdit(EdtSenha);
    lblSenha->setBuddy(EdtSenha);

    CkSalvar = new QCheckBox(QStringLiteral("Salvar nome de usuário"), this);
    CkSalvar->setObjectName(QStringLiteral("CkSalvar"));
    CkSalvar->setGeometry(100, 114, 284, 22);

    BtnTeclado = loginButton(this, QStringLiteral("BtnTeclado"), QString(), Tema, QRect(12, 150, 54, 33));
    BtnTeclado->setGlyph(keyboardPicture());
    BtnTeclado->OnClick = [this] { BtnTecladoClick(); };
    BtnEntrar = loginButton(this, QStringLiteral("BtnEntrar"), QStringLiteral("Entrar"), Tema,
                            QRect(176, 150, 100, 33));
    BtnEntrar->setModalResult(ui::mrOk);
    BtnSair = loginButton(this, QStringLiteral("BtnSair"), QStringLiteral("Sair"), Tema, QRect(284, 150, 100, 33));
    BtnSair->setModalResult(ui::mrCancel);
    BtnSair->setCancel(true);

    setTabOrder(EdtUsuario, EdtSenha);
    setTabOrder(EdtSenha, CkSalvar);
    setTabOrder(CkSalvar, BtnEntrar);
    setTabOrder(BtnEntrar, BtnSair);

    // The signal covers the whole application, so focusChanged has to tell this window's widgets
    // from those of others.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
}

// The focus leaves the controls as they go, after this part of the window is
// gone: the watch on focus moves ends first.
TFrmUsuLogin::~TFrmUsuLogin()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TFrmUsuLogin::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    FormShow();
}

void TFrmUsuLogin::FormShow()
{
    TraceExec(QStringLiteral("TFrmUsuLogin.FormShow"), kTraceUsercontrolFormlogin);
    if (SettingsSection.isEmpty())
        SettingsSection = kDefaultSection;
    // A missing key counts as unticked. FormActivate and focusFirstField depend on this state.
    CkSalvar->setChecked(LoadConfig(SettingsSection, kKeySave, false).toBool());
    Tema->LoadTheme();
    Tema->ThemeActiveForm(this);
    BtnTeclado->setVisible(TouchKeyboard);
    vxusercontrol::centreOnScreen(this);
}

void TFrmUsuLogin::changeEvent(QEvent *event)
{
    ui::Form::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only the gain
    // counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrmUsuLogin::FormActivate()
{
    TraceExec(QStringLiteral("TFrmUsuLogin.FormActivate"), kTraceUsercontrolFormlogin);
    // This happens at every activation: with the box ticked the name comes from the INI file
    // again, otherwise the edit keeps its text.
    if (CkSalvar->isChecked())
        EdtUsuario->setText(LoadConfig(SettingsSection, kKeyUser, QString()).toString());
    focusFirstField();
}

void TFrmUsuLogin::focusFirstField()
{
    // A ticked box means the name is already filled in, so typing starts at the password.
    if (CkSalvar->isChecked())
        EdtSenha->setFocus();
    else
        EdtUsuario->setFocus();
}

// A null widget means the application has lost the focus, and "Entrar" then stops being the
// default button. A widget in another window leaves the button as it is.
void TFrmUsuLogin::focusChanged(QWidget *now)
{
    // "Entrar" answers Enter only once the password is being typed, so that
    // Enter in the user name moves on instead of trying to log in.
    if (!now || now->window() == this)
        BtnEntrar->setDefault(now == EdtSenha || now == CkSalvar);
}

void TFrmUsuLogin::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focusWidget() == EdtUsuario) {
        EdtSenha->setFocus();
        // Zero marks the key as used, so that this Enter does nothing further.
        key = 0;
        return;
    }
    ui::Form::FormKeyDown(key, shift);
}

void TFrmUsuLogin::BtnTecladoClick()
{
    TraceExec(QStringLiteral("TFrmUsuLogin.BtnTecladoClick"), kTraceUsercontrolFormlogin);
    vxusercontrol::TouchKeyboardHooks &keyboard = vxusercontrol::touchKeyboard();
    // Either hook may be unset, and calling an empty std::function throws.
    if (keyboard.close)
        keyboard.close();
    if (keyboard.open)
        keyboard.open();
    // Brings the activation back from the keyboard to this window, so that its keys reach the
    // focused field.
    activateWindow();
    focusFirstField();
}

void TFrmUsuLogin::done(int result)
{
    // Runs for any result, so leaving with "Sair" also saves the checkbox and closes the keyboard.
    FormClose();
    ui::Form::done(result);
}

void TFrmUsuLogin::FormClose()
{
    TraceExec(QStringLiteral("TFrmUsuLogin.FormClose"), kTraceUsercontrolFormlogin);
    if (vxusercontrol::touchKeyboard().close)
        vxusercontrol::touchKeyboard().close();
    // Repeated from FormShow so that closing a form that was not shown still has a section to
    // write to.
    if (SettingsSection.isEmpty())
        SettingsSection = kDefaultSection;
    SaveConfig(SettingsSection, kKeySave, CkSalvar->isChecked());
    // Unticking the box also deletes the name stored earlier, so the INI file does not keep it.
    if (CkSalvar->isChecked())
        SaveConfig(SettingsSection, kKeyUser, EdtUsuario->text());
    else
        DropChave(SettingsSection, kKeyUser);
}
