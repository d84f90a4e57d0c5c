// The messenger on a working database: a message left for another user and
// shown at his login, edits and removals written back at the change of
// recipient, and the working file of this user and process.
#include "framework/vx_controls.h"
#include "framework/vx_inifile.h"
#include "framework/vx_lib.h"
#include "framework/vx_usercontrol_formmens.h"
#include "testutil.h"
#include "userwin_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// Fixture with two users, the administrator logged in as sender and CAIXA as recipient.
// messenger() runs a test's steps in the real window, and storedMessages() and workingFiles() show
// what is left in the database and on disk.
class MessengerTest : public UserWindowTest
{
  protected:
    void SetUp() override
    {
        UserWindowTest::SetUp();
        CreateDefaultAdmin();
        caixa = addUser(QStringLiteral("CAIXA"), QStringLiteral("CX"), quickHash(QStringLiteral("1")));
        ASSERT_TRUE(loginAs(QStringLiteral("ZUV"), QStringLiteral("ZUV")));
    }

    // Answers the title box with the text.
    static ui::ModalAnswer title(const QString &text)
    {
        // The text is captured by value, because the answer runs long after title() has returned.
        return [text](QDialog &d) {
            auto &f = dynamic_cast<TFormValue &>(d);
            qobject_cast<QLineEdit *>(f.Input)->setText(text);
            return 1;
        };
    }

    void messenger(const std::function<void(TFrmUsuMensagem &, ui::ModalAnswers &)> &body)
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Mensageiro"), [&](QDialog &d) {
            body(dynamic_cast<TFrmUsuMensagem &>(d), answers);
            // Esc is sent only if the steps have not already closed the window; closing it also
            // writes the messages back, so the tests check the database after this helper returns.
            if (d.isVisible())
                press(d, Qt::Key_Escape);
            return d.result();
        });
        ShowMessenger();
        for (const ui::OpenedWindow &w : answers.opened())
            EXPECT_TRUE(w.answered) << w.title.toStdString();
    }

    QString storedMessages(int code)
    {
        return value(QStringLiteral("SELECT USU_MENSAGEM FROM USUARIOS WHERE USU_CODIGO = %1").arg(code));
    }

    // Lists the messenger's working files in the test directory; it should be empty once the
    // window has closed.
    QStringList workingFiles() const
    {
        return QDir(path(QString())).entryList({QStringLiteral("*_mensagem*")}, QDir::Files);
    }

    int caixa = 0;
};

} // namespace

TEST_F(MessengerTest, MessageLeftForAnotherUserIsShownAtHisLogin)
{
    QString fileWhileOpen;
    messenger([&](TFrmUsuMensagem &f, ui::ModalAnswers &answers) {
        QStringList names;
        for (int i = 0; i < f.CbUsuario->count(); ++i)
            names << f.CbUsuario->itemText(i);
        EXPECT_EQ(names, (QStringList{QStringLiteral("ADMINISTRADOR"), QStringLiteral("CAIXA")}));
        // Index 1 is CAIXA. The administrator, though logged in himself, is listed as a recipient
        // too.
        f.CbUsuario->setCurrentIndex(1);
        fileWhileOpen = f.MessageFile;
        // Registered before F2, because the key opens the title box at once. The two leading
        // blanks must survive storing and reading back.
        answers.add(QStringLiteral("Título"), title(QStringLiteral("  Reunião")));
        press(f, Qt::Key_F2);
        ASSERT_EQ(f.LbLista->count(), 1);
        EXPECT_EQ(f.LbLista->item(0)->text(), QStringLiteral("  Reunião")); // blanks kept
        EXPECT_EQ(f.MemMensagem->toPlainText(), QStringLiteral("Digite aqui a mensagem que deseja deixar"));
        f.MemMensagem->setFocus();
        // Selecting everything makes the insertion replace the suggested text instead of adding to
        // it.
        f.MemMensagem->selectAll();
        f.MemMensagem->insertPlainText(QStringLiteral("Amanhã às 9h"));
        press(f, Qt::Key_Return); // a line break typed in the memo
        type(f, QStringLiteral("sala 2"));
        savePicture(f, QStringLiteral("userwin_messenger.png"));
        // An empty title adds nothing.
        answers.add(QStringLiteral("Título"), title(QStringLiteral("   ")));
        f.BtnAdiciona->Click();
        EXPECT_EQ(f.LbLista->count(), 1);
        // Picked again, the recipient's title comes back as it was typed.
        f.CbUsuario->setCurrentIndex(0);
        // Going to another recipient and back forces the message to be written and read again, so
        // the next checks see the stored form and not what the controls still held.
        f.CbUsuario->setCurrentIndex(1);
        ASSERT_EQ(f.LbLista->count(), 1);
        EXPECT_EQ(f.LbLista->item(0)->text(), QStringLiteral("  Reunião"));
        // The line break typed in the memo comes back as a blank.
        EXPECT_EQ(f.MemMensagem->toPlainText(), QStringLiteral("Amanhã às 9h sala 2"));
    });
    EXPECT_EQ(fileWhileOpen, vxusercontrol::MessageFile());
    EXPECT_TRUE(fileWhileOpen.endsWith(QStringLiteral("_mensagem.ini")));
    EXPECT_TRUE(workingFiles().isEmpty()); // written back and removed at close
    // Each message is a section of an INI text headed by its title, with the leading blanks kept
    // inside the brackets.
    EXPECT_TRUE(storedMessages(caixa).startsWith(QStringLiteral("[  Reunião]")));
    // The message belongs to the recipient's row; the sender's own row stays empty.
    EXPECT_TRUE(storedMessages(1).isEmpty());

    ASSERT_TRUE(loginAs(QStringLiteral("CX"), QStringLiteral("1")));
    // Reads the messages of the user now logged in, hence after loginAs. The sender's name and the
    // date were stamped without being typed.
    LoadUserMessages();
    ASSERT_EQ(MessageList.size(), 1u);
    EXPECT_EQ(MessageList[0].Title, QStringLiteral("  Reunião"));
    EXPECT_EQ(MessageList[0].Text, QStringLiteral("Amanhã às 9h sala 2"));
    EXPECT_EQ(MessageList[0].Sender, QStringLiteral("ADMINISTRADOR"));
    EXPECT_EQ(MessageList[0].Date, QDate::currentDate());
}

TEST_F(MessengerTest, ViewingDoesNotRestampAndRemovalIsWrittenBackAtTheChangeOfRecipient)
{
    QString text;
    for (const char *t : {"Primeira", "Segunda"}) {
        const QString section = QString::fromLatin1(t);
        // Each call returns the text with one more entry, which is fed into the next call, until
        // two complete sections stand in one string.
        text = SaveConfigText(text, section, QStringLiteral("DATA"), QDate(2026, 1, 2));
        text = SaveConfigText(text, section, QStringLiteral("MENSAGEM"), QStringLiteral("texto ") + section);
        text = SaveConfigText(text, section, QStringLiteral("USUARIONOME"), QStringLiteral("GERENTE"));
    }
    // The text is bound as a parameter, so its line breaks need no quoting; only the numeric code
    // is placed into the statement.
    exec(QStringLiteral("UPDATE USUARIOS SET USU_MENSAGEM = :P1 WHERE USU_CODIGO = %1").arg(caixa), {text});
    QStringList errors;
    messenger([&](TFrmUsuMensagem &f, ui::ModalAnswers &answers) {
        answers.add(QStringLiteral("Erro"), [&](QDialog &d) {
            errors << d.findChild<QLabel *>(QStringLiteral("LblMens"))->text();
            return 1;
        });
        // The first answer refuses the removal and the second confirms it, matching the two F3
        // presses on the first message.
        answers.add(QStringLiteral("Confirmar Exclusão"), ui::answerResult(2));
        answers.add(QStringLiteral("Confirmar Exclusão"), ui::answerResult(1));
        EXPECT_EQ(f.LbLista->count(), 0); // the administrator has none
        press(f, Qt::Key_F3);             // nothing selected
        f.CbUsuario->setCurrentIndex(1);
        ASSERT_EQ(f.LbLista->count(), 2);
        // Choosing a recipient also selects his first message.
        EXPECT_EQ(f.MemMensagem->toPlainText(), QStringLiteral("texto Primeira"));
        EXPECT_EQ(f.LblMensagem->text(), QStringLiteral("Mensagem: de GERENTE"));
        f.LbLista->setCurrentRow(1);
        f.ChangeMens(1);
        // The logged-in user is the administrator, so a new stamp would show ADMINISTRADOR here
        // instead of GERENTE.
        EXPECT_EQ(f.LblMensagem->text(), QStringLiteral("Mensagem: de GERENTE")); // not re-stamped
        f.LbLista->setCurrentRow(0);
        press(f, Qt::Key_F3); // refused
        press(f, Qt::Key_F3); // confirmed
        ASSERT_EQ(f.LbLista->count(), 1);
        EXPECT_EQ(f.MemMensagem->toPlainText(), QStringLiteral("texto Segunda"));
        f.CbUsuario->setCurrentIndex(0); // written back here
        // Each section has one opening bracket, so the count is the number of stored messages. It
        // is read while the window is still open, to prove that the change of recipient did the
        // writing.
        EXPECT_EQ(storedMessages(caixa).count(QLatin1Char('[')), 1);
    });
    EXPECT_EQ(errors, QStringList{QStringLiteral("Nenhuma mensagem selecionada, selecione a mensagem na lista com os "
                                                 "títulos, à esquerda !")});
    const QString stored = storedMessages(caixa);
    EXPECT_FALSE(stored.contains(QStringLiteral("Primeira")));
    EXPECT_TRUE(stored.contains(QStringLiteral("USUARIONOME=GERENTE")));
    EXPECT_TRUE(workingFiles().isEmpty());
}

TEST_F(MessengerTest, RecipientsAreListedAlphabeticallyAsAReaderExpects)
{
    // The login is the first three letters in upper case, such as ZÉL or ANA, and differs for all
    // five names.
    for (const char *name : {"Zélia", "ângela", "Bruno", "Érica", "Ana"})
        addUser(QString::fromUtf8(name), QString::fromUtf8(name).toUpper().left(3), quickHash(QStringLiteral("1")));
    messenger([&](TFrmUsuMensagem &f, ui::ModalAnswers &) {
        QStringList names;
        for (int i = 0; i < f.CbUsuario->count(); ++i)
            names << f.CbUsuario->itemText(i);
        // By code point Érica and ângela would come after Zélia; here accents and case do not
        // affect the order. ADMINISTRADOR and CAIXA come from SetUp.
        EXPECT_EQ(names, (QStringList{QStringLiteral("ADMINISTRADOR"), QStringLiteral("Ana"), QStringLiteral("ângela"),
                                      QStringLiteral("Bruno"), QStringLiteral("CAIXA"), QStringLiteral("Érica"),
                                      QStringLiteral("Zélia")}));
        f.CbUsuario->showPopup();
        QApplication::processEvents();
        QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
        f.grab().save(testutil::buildPath(QStringLiteral("screens/mensageiro_destinatarios.png")));
        // The open list is a window of its own and is missing from the picture of the form, so it
        // is grabbed separately.
        f.CbUsuario->view()->window()->grab().save(
            testutil::buildPath(QStringLiteral("screens/mensageiro_destinatarios_lista.png")));
        // The list is closed first, so that the Esc sent by messenger() reaches the window itself.
        f.CbUsuario->hidePopup();
    });
}
