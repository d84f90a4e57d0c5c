#pragma once
// The user-control and log window tests: a working database from the
// reference script (the fixture of the window-free tests), the real login,
// administration and messenger windows, and the real message dialogs, all
// answered through the modal hook.
#include "core/userdb_fixture.h"
#include "framework/vx_dialog.h"
#include "framework/vx_usercontrol_formlogin.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

class UserWindowTest : public UserDbTest
{
  protected:
    void SetUp() override
    {
        UserDbTest::SetUp();
        vxusercontrol::InstallUserWindows();
        vxdialog::connectErrorDialog(); // "Falha no Login" as the real dialog
    }

    // Types into the focused control of the window.
    static void type(QDialog &d, const QString &keys)
    {
        QTest::keyClicks(d.focusWidget(), keys);
    }
    static void press(QDialog &d, Qt::Key key)
    {
        QWidget *target = d.focusWidget() ? d.focusWidget() : &d;
        QTest::keyClick(target, key);
    }

    // An answer for the login window typing user and password with the keyboard.
    static ui::ModalAnswer typeLogin(const QString &user, const QString &password)
    {
        return [user, password](QDialog &d) {
            auto *u = d.findChild<QLineEdit *>(QStringLiteral("EdtUsuario"));
            u->setFocus();
            u->selectAll();
            type(d, user);
            press(d, Qt::Key_Return); // on to the password
            d.findChild<QLineEdit *>(QStringLiteral("EdtSenha"))->selectAll();
            type(d, password);
            press(d, Qt::Key_Return); // "Entrar"
            return d.result();
        };
    }

    // Logs in through the real login window.
    bool loginAs(const QString &user, const QString &password, bool reLogin = true)
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Login"), typeLogin(user, password));
        answers.add(QStringLiteral("Falha no Login"), ui::answerResult(1));
        answers.add(QStringLiteral("Login"), ui::answerResult(2)); // a second showing gives up
        return UserLogin(reLogin);
    }

    QString storedPassword(int code)
    {
        return value(QStringLiteral("SELECT USU_LOGSENHA FROM USUARIOS WHERE USU_CODIGO = %1").arg(code));
    }

    static void savePicture(QWidget &w, const QString &file)
    {
        QApplication::processEvents();
        w.grab().save(QStringLiteral("/tmp/") + file);
    }
};
