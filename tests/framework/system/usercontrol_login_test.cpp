// The login window on a working database: typed with the keyboard, a wrong
// password answered with the error and the window again, and the remembered
// user name kept per settings section.
#include "framework/vx_controls.h"
#include "framework/vx_inifile.h"
#include "framework/vx_usercontrol_formlogin.h"
#include "userwin_fixture.h"

#include <QCheckBox>

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class LoginWindowTest : public UserWindowTest
{
};

} // namespace

// One call of UserLogin runs through three windows: the login with a wrong password, the error
// box, and the login again.
TEST_F(LoginWindowTest, KeyboardLoginAfterAWrongPassword)
{
    // Name and login differ by the accent, so the checks can tell the two apart, and VEN is denied
    // to show that his permissions are loaded at login.
    addUser(QStringLiteral("ZÉLIA"), QStringLiteral("ZELIA"), quickHash(QStringLiteral("123")),
            permissions({{QStringLiteral("VEN"), false}}));
    QString shownPassword, userAfterFailure;
    // Starts at the value that would fail, so the check below also catches an answer that never
    // ran.
    bool enterDefaultInUser = true;
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Login"), [&](QDialog &d) {
            auto &f = dynamic_cast<TFrmUsuLogin &>(d);
            EXPECT_EQ(d.focusWidget(), f.EdtUsuario);
            type(d, QStringLiteral("zelia")); // typed in lower case, kept in upper case
            enterDefaultInUser = f.BtnEntrar->Default();
            press(d, Qt::Key_Return);
            EXPECT_EQ(d.focusWidget(), f.EdtSenha);
            EXPECT_TRUE(d.isVisible()); // Enter in the user name only moves on
            type(d, QStringLiteral("124"));
            shownPassword = f.EdtSenha->displayText();
            savePicture(d, QStringLiteral("userwin_login.png"));
            press(d, Qt::Key_Return);
            return d.result();
        });
        answers.add(QStringLiteral("Falha no Login"), ui::answerKey(Qt::Key_Return));
        answers.add(QStringLiteral("Login"), [&](QDialog &d) {
            auto &f = dynamic_cast<TFrmUsuLogin &>(d);
            userAfterFailure = f.EdtUsuario->text();
            f.EdtSenha->setFocus();
            // The wrong password is still in the field; without the selection the new digits would
            // join 124 instead of replacing it.
            f.EdtSenha->selectAll();
            type(d, QStringLiteral("123"));
            press(d, Qt::Key_Return);
            return d.result();
        });
        EXPECT_TRUE(UserLogin(false));
        QStringList titles;
        for (const ui::OpenedWindow &w : answers.opened())
            titles << w.title;
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Login"), QStringLiteral("Falha no Login"),
                                       QStringLiteral("Login")}));
    }
    EXPECT_FALSE(enterDefaultInUser);
    // The display shows one X for each of the three characters typed, never the password itself.
    EXPECT_EQ(shownPassword, QStringLiteral("XXX"));
    EXPECT_EQ(userAfterFailure, QStringLiteral("ZELIA")); // the typed texts stay
    EXPECT_EQ(CurrentUserName, QStringLiteral("ZÉLIA"));
    EXPECT_FALSE(ModuleAllowed(QStringLiteral("VEN")));
    EXPECT_EQ(terminated, 0);
}

TEST_F(LoginWindowTest, EscapeCancelsTheStartUpLogin)
{
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Login"), ui::answerKey(Qt::Key_Escape));
    EXPECT_FALSE(UserLogin(false));
    // Cancelling at start-up ends the program, unlike a wrong password, which leaves the counter
    // at 0.
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(CurrentUserCode, 0);
}

TEST_F(LoginWindowTest, RememberedUserNameIsKeptPerSection)
{
    // One opening of the window: what it must show when it comes up and what is done before it
    // closes.
    struct Showing
    {
        QString section;
        bool check;          // the state of "Salvar nome de usuário" when closing
        QString typed;       // the user name typed (empty: leave it)
        QString expectUser;  // the name shown when the window comes up
        bool expectPassword; // the focus starts in the password
    };
    // The rows depend on their order, as each finds the settings left by those before it. Row 1
    // stores CAIXA, row 2 finds it, row 3 finds nothing in another section, row 4 reaches CAIXA
    // through the empty section and unticks the box, so row 5 starts empty.
    const Showing showings[] = {
        {QStringLiteral("LOGIN"), true, QStringLiteral("caixa"), QString(), false},
        {QStringLiteral("LOGIN"), true, QString(), QStringLiteral("CAIXA"), true},
        {QStringLiteral("LOGIN_MODULO"), true, QStringLiteral("gerente"), QString(), false},
        {QString(), false, QString(), QStringLiteral("CAIXA"), true}, // empty section is "LOGIN"
        {QStringLiteral("LOGIN"), false, QString(), QString(), false},
    };
    for (const Showing &s : showings) {
        SCOPED_TRACE(s.section.toStdString() + " " + s.typed.toStdString());
        // A new form for each row, so that only the stored settings can carry the name over.
        TFrmUsuLogin form;
        form.SettingsSection = s.section;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Login"), [&](QDialog &d) {
            EXPECT_EQ(form.EdtUsuario->text(), s.expectUser);
            // The casts give both branches of the conditional the same pointer type, the one
            // focusWidget() returns.
            EXPECT_EQ(d.focusWidget(), s.expectPassword ? static_cast<QWidget *>(form.EdtSenha)
                                                        : static_cast<QWidget *>(form.EdtUsuario));
            if (!s.typed.isEmpty()) {
                form.EdtUsuario->setFocus();
                type(d, s.typed);
            }
            form.CkSalvar->setChecked(s.check);
            // Even a cancelled window writes the tick and the name, otherwise the second row would
            // find no CAIXA.
            press(d, Qt::Key_Escape);
            return d.result();
        });
        EXPECT_EQ(form.ShowModal(), ui::mrCancel);
    }
    // The default is true, so a false can only come from a stored value. In the same way the "-"
    // below shows that the name is missing and not merely empty.
    EXPECT_FALSE(LoadConfig(QStringLiteral("LOGIN"), QStringLiteral("SALVAR"), true).toBool());
    EXPECT_EQ(LoadConfig(QStringLiteral("LOGIN"), QStringLiteral("USUARIO"), QStringLiteral("-")).toString(),
              QStringLiteral("-")); // unchecking removed it
    EXPECT_EQ(LoadConfig(QStringLiteral("LOGIN_MODULO"), QStringLiteral("USUARIO"), QString()).toString(),
              QStringLiteral("GERENTE"));
}

TEST_F(LoginWindowTest, KeyboardButtonFollowsTheSwitchAndDrivesTheKeyboard)
{
    QStringList calls;
    // Replaces the open and close actions with recorders. They refer to the local calls, so they
    // are taken out again before the test ends.
    vxusercontrol::touchKeyboard() = {[&] { calls << QStringLiteral("open"); },
                                      [&] { calls << QStringLiteral("close"); }};
    for (const bool touch : {false, true}) {
        TouchKeyboard = touch;
        TFrmUsuLogin form;
        // Begins as the opposite of the expected value, so an answer that never ran fails the
        // check.
        bool visible = !touch;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Login"), [&](QDialog &d) {
            visible = form.BtnTeclado->isVisible();
            if (touch)
                form.BtnTeclado->Click();
            return d.result();
        });
        // The pass without touch adds one close; the other adds close and open from the click and
        // a last close from the window, four entries in all.
        form.ShowModal();
        EXPECT_EQ(visible, touch);
    }
    TouchKeyboard = false;
    vxusercontrol::touchKeyboard() = {};
    // Closing the window closes the keyboard; the button closes it and opens it again.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("close"), QStringLiteral("close"), QStringLiteral("open"),
                                  QStringLiteral("close")}));
}
