// The connection dialog inside the database manager's connect loop, on a real
// database opened through the embedded engine in a temporary program folder.
#include "tests/framework/core/settings_fixture.h"

#include "framework/vx_controls.h"
#include "framework/vx_cripto.h"
#include "framework/vx_database_formconnect.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// Answers are matched to windows by title, so this must equal the dialog's title exactly.
const QString kTitle = QStringLiteral("Configuração do Banco de Dados");

// The texts of a message dialog's labels, joined.
QString textOf(QDialog &d)
{
    QStringList texts;
    // The search covers nested widgets too. Labels without text add empty parts, so callers look
    // for a phrase inside the result rather than compare all of it.
    for (QLabel *l : d.findChildren<QLabel *>())
        texts << l->text();
    return texts.join(QLatin1Char('|'));
}

// Sends real key presses, so the widget reacts as it does to a user, unlike with setText. Only a
// line edit is emptied first; for a combo box pass its lineEdit(), or the new text is added to the
// old.
void typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->clear();
    QTest::keyClicks(w, text);
}

// A port on 127.0.0.1 that takes connections and drops them at once, counting
// them: shows which port a connection attempt went to.
class DroppingPort
{
  public:
    // Binds to port 0, which makes the system choose a free port, and reads the chosen number back
    // with getsockname. Connections can queue as soon as listen returns, even before the thread
    // reaches accept.
    DroppingPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The braces zero the structure, which leaves the port at 0.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), len);
        ::listen(m_fd, 4);
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started last, when the socket it uses is ready and the other members are initialised.
        m_thread = std::thread([this] {
            for (;;) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                // The flag is tested after accept returns, so the wake-up made by the destructor
                // is not counted as a connection.
                if (c < 0 || m_stop)
                    break;
                // Counted before the close, so once the client notices the dropped connection the
                // counter already includes it. The tests rely on this when they read accepted()
                // right after an attempt.
                ++m_accepted;
                ::close(c);
            }
        });
    }
    // The order matters: the flag is set first, then shutdown wakes the thread blocked in accept,
    // which a close alone might not do on Linux. The join comes before the members are destroyed,
    // since destroying a running std::thread ends the program.
    ~DroppingPort()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    QString port() const { return QString::number(m_port); }
    int accepted() const { return m_accepted; }

  private:
    int m_fd = -1;
    int m_port = 0;
    // Written by the accepting thread and read by the test thread, hence atomic; the stop flag
    // goes the other way.
    std::atomic<int> m_accepted{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Sets up a manager of its own on a local database and transaction, with the program's exit and
// the network listing replaced by counters. Each test then drives the dialog through answers
// registered before the call that opens it.
class ConnectDialogTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The embedded engine does not check the password, so a dummy value is enough for local
        // files.
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=x");
        // Database and transaction refer to each other, and both links are needed before the
        // manager uses them.
        tr.setDefaultDatabase(&db);
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version") << QStringLiteral("wait");
        db.setDefaultTransaction(&tr);
        m.Database = &db;
        m.Transaction = &tr;
        m.DatabaseFile = QStringLiteral("DBEMPRESA.FDB");
        m.IniFile = path(QStringLiteral("tervalo.ini"));
        // Counts the request to quit instead of ending the test program.
        m.TerminateApplication = [this] { ++terminated; };
        // Called whenever the manager needs a dialog, so each one made here gets the fake network
        // list. The final line break in that list must not produce a third, empty computer.
        m.CreateConnectDialog = [this] {
            auto d = std::make_unique<TFrmVXDBConnect>();
            d->ListComputers = [this] {
                ++listed;
                return QStringLiteral("caixa01\nservidor\n");
            };
            return d;
        };
    }

    // Creates an empty database at a path relative to the test's folder. The folders are made
    // first because creating the database does not create them.
    QString createDatabase(const QString &relative)
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        vxdb::Database d;
        d.setDatabaseName(file);
        d.Params() << QStringLiteral("user_name=SYSDBA");
        d.CreateDatabase();
        return file;
    }

    // The default marks a missing key. An empty result therefore means that the key was written
    // with an empty value, which the check on "IP" depends on.
    QString ini(const QString &key)
    {
        return LoadConfigFile(m.IniFile, QStringLiteral("IBCONFIG"), key, QStringLiteral("<nada>")).toString();
    }

    vxdb::Database db;
    vxdb::Transaction tr;
    // Declared after db and tr, so it is destroyed before the objects it points to.
    TVXDBManager m;
    int terminated = 0;
    int listed = 0;
};

} // namespace

// With no ini file and no database, the dialog has to open with default values. Cancelling it must
// make the manager give up, ask once for the program to end and leave no settings behind.
TEST_F(ConnectDialogTest, FirstShowingWithoutSettings)
{
    ui::ModalAnswers answers;
    // The handler runs while ConnectDatabase is waiting on the dialog, so its checks see the live
    // window. Its return value becomes the dialog's answer.
    answers.add(kTitle, [&](QDialog &d) {
        auto &f = static_cast<TFrmVXDBConnect &>(d);
        EXPECT_EQ(f.CbServidor->currentText(), QString()); // this computer, embedded
        EXPECT_TRUE(f.CbServidor->isEnabled());
        EXPECT_EQ(f.CbServidor->count(), 2); // the network's computers were listed
        EXPECT_EQ(f.EdtLocal->text(), path(QStringLiteral("Dados/DBEMPRESA.FDB")));
        EXPECT_EQ(f.EdtPorta->text(), QString());
        EXPECT_EQ(f.EdtUsuario->text(), QString());
        EXPECT_EQ(f.EdtSenha->text(), QString());
        EXPECT_EQ(f.EdtSenha->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.EdtPorta->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(f.CkConfig->isChecked());
        // The advanced part is folded; its button unfolds and folds it.
        EXPECT_FALSE(f.GbAvancado->isVisible());
        // The box is disabled as well as hidden, so the keyboard cannot reach it while the part is
        // folded.
        EXPECT_FALSE(f.CkConfig->isEnabled());
        // Kept so that unfolding can be shown to enlarge the window and folding to restore exactly
        // this height.
        const int folded = f.height();
        f.SpeedButton1->Click();
        EXPECT_TRUE(f.GbAvancado->isVisible());
        EXPECT_TRUE(f.CkConfig->isEnabled());
        EXPECT_FALSE(f.EdtUsuario->isEnabled()); // only with the box ticked
        EXPECT_GT(f.height(), folded);
        QTest::mouseClick(f.CkConfig, Qt::LeftButton);
        EXPECT_TRUE(f.EdtUsuario->isEnabled());
        EXPECT_TRUE(f.EdtPorta->isEnabled());
        f.grab().save(QStringLiteral("/tmp/syswin_connect_dialog.png"));
        f.SpeedButton1->Click();
        EXPECT_EQ(f.height(), folded);
        // The key goes to the widget with the focus, as a user's would, and reaches the dialog
        // from there. It sets the result that the next line returns.
        QTest::keyClick(f.focusWidget(), Qt::Key_Escape);
        return d.result();
    });
    EXPECT_FALSE(m.ConnectDatabase(true));
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(listed, 1);
    EXPECT_FALSE(QFileInfo::exists(m.IniFile)); // the dialog writes nothing
}

// Calls ConnectDatabase three times on the same manager: first to correct a wrong path, then to
// store advanced settings, and last to cancel. Each part starts from the ini file and connection
// that the one before left.
TEST_F(ConnectDialogTest, SavesSettingsAndReconnects)
{
    const QString good = createDatabase(QStringLiteral("Dados/DBEMPRESA.FDB"));
    // Only a path; no file is created there, so connecting with it must fail.
    const QString wrong = path(QStringLiteral("outro/NADA.FDB"));
    SaveConfigFile(m.IniFile, QStringLiteral("IBCONFIG"), QStringLiteral("LOCAL"), wrong);

    {
        // One set of answers at a time: the modal layer holds a single one.
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Erro ao conectar"), ui::mrOk);
        // Answers the message that the connection test opens on top of the dialog during the
        // second showing.
        answers.add(QStringLiteral("Conexão"), [](QDialog &d) {
            EXPECT_TRUE(textOf(d).contains(QStringLiteral("Conexão realizada com sucesso!")));
            return ui::mrOk;
        });
        // First showing: "Conectar" with the wrong path, so the loop comes back.
        answers.add(kTitle, [&](QDialog &d) {
            auto &f = static_cast<TFrmVXDBConnect &>(d);
            // The path written to the ini file above must be what the dialog offers.
            EXPECT_EQ(f.EdtLocal->text(), wrong);
            QTest::keyClick(f.focusWidget(), Qt::Key_F3);
            return d.result();
        });
        // Second: the right path, a test (F2), then "Conectar" (F3).
        answers.add(kTitle, [&](QDialog &d) {
            auto &f = static_cast<TFrmVXDBConnect &>(d);
            typeInto(f.EdtLocal, good);
            // The success message opens and is answered inside this key press, so the next line
            // runs after the test has finished.
            QTest::keyClick(f.EdtLocal, Qt::Key_F2);
            EXPECT_FALSE(db.Connected()); // the test closes again
            QTest::keyClick(f.EdtLocal, Qt::Key_F3);
            return d.result();
        });
        ASSERT_TRUE(m.ConnectDatabase(true));
        EXPECT_TRUE(db.Connected());
        EXPECT_EQ(db.DatabaseName(), good);
        // The loop's error arrives in dialogs and not among the answered windows, so the titles
        // below do not include it.
        ASSERT_EQ(dialogs.size(), 1u); // the loop's "Erro ao conectar" for the wrong path
        EXPECT_EQ(dialogs[0].first, QStringLiteral("Erro ao conectar"));
        EXPECT_EQ(ini(QStringLiteral("LOCAL")), good);
        // Stored empty for a local file, not left out: a missing key would read "<nada>".
        EXPECT_EQ(ini(QStringLiteral("IP")), QString());
        EXPECT_EQ(ini(QStringLiteral("USACONFIG")), QStringLiteral("0"));
        QStringList titles;
        for (const auto &w : answers.opened())
            titles << w.title;
        // Listed as they closed: the test's message closed inside the second showing.
        EXPECT_EQ(titles, (QStringList{kTitle, QStringLiteral("Conexão"), kTitle}));
    }

    // Advanced settings: stored scrambled, shown again hidden, connected with them.
    ui::ModalAnswers again;
    // Passing true brings up the dialog even though the stored settings already work, which gives
    // the user a chance to change them.
    again.add(kTitle, [&](QDialog &d) {
        auto &f = static_cast<TFrmVXDBConnect &>(d);
        EXPECT_FALSE(f.CbServidor->isEnabled()); // the file is on this computer
        // Unfold first: the box is disabled while folded and a click on it would do nothing.
        f.SpeedButton1->Click();
        QTest::mouseClick(f.CkConfig, Qt::LeftButton);
        typeInto(f.EdtUsuario, QStringLiteral("SYSDBA"));
        typeInto(f.EdtSenha, QStringLiteral("s3gr3d0!"));
        QTest::keyClick(f.EdtSenha, Qt::Key_F3);
        return d.result();
    });
    // Used by the third call. The second call ends with the first handler, so this one waits for
    // the next showing and sees the settings as read back from the file.
    again.add(kTitle, [&](QDialog &d) {
        auto &f = static_cast<TFrmVXDBConnect &>(d);
        EXPECT_TRUE(f.CkConfig->isChecked());
        EXPECT_EQ(f.EdtSenha->text(), QStringLiteral("s3gr3d0!"));
        // The password has eight characters, so eight symbols are displayed, none of which may
        // reveal it.
        EXPECT_EQ(f.EdtSenha->displayText().size(), 8);
        EXPECT_FALSE(f.EdtSenha->displayText().contains(QStringLiteral("s3gr")));
        QTest::keyClick(f.focusWidget(), Qt::Key_Escape);
        return d.result();
    });
    ASSERT_TRUE(m.ConnectDatabase(true));
    EXPECT_TRUE(db.Connected());
    // The password typed must take the place of the dummy one from SetUp in the parameters of the
    // open connection.
    EXPECT_TRUE(db.Params().contains(QStringLiteral("password=s3gr3d0!")));
    const QString stored = ini(QStringLiteral("SENHA"));
    EXPECT_FALSE(testutil::readFile(m.IniFile).contains("s3gr3d0!"));
    // Stored in a form that can be reversed with the settings key, since the program needs the
    // original text to connect again.
    EXPECT_EQ(Decripta(stored, VXDBSettingsKey()), QStringLiteral("s3gr3d0!"));
    EXPECT_EQ(ini(QStringLiteral("USACONFIG")), QStringLiteral("1"));

    // Cancelled while connected: the connection stays, nothing is written.
    const QByteArray before = testutil::readFile(m.IniFile);
    // False here means that the user cancelled, not that the database is disconnected.
    EXPECT_FALSE(m.ConnectDatabase(true));
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(testutil::readFile(m.IniFile), before);
    // The network was read only while the path named no file on this computer.
    EXPECT_EQ(listed, 2);
}

// Uses the dialog directly, without the manager's loop, to show that a failed test leaves the name
// and parameters of the program's database untouched.
TEST_F(ConnectDialogTest, TestFailureLeavesTheProgramConnectionAlone)
{
    TFrmVXDBConnect f;
    f.IniFile = m.IniFile;
    f.DatabaseFile = m.DatabaseFile;
    f.Database = &db;
    // A marker that is never opened; it only has to be the same after the test.
    db.setDatabaseName(QStringLiteral("/antes/DB.FDB"));
    const QStringList params = db.Params();
    ui::ModalAnswers answers;
    QString mensagem;
    answers.add(QStringLiteral("Erro ao conectar"), [&](QDialog &d) {
        mensagem = textOf(d);
        return ui::mrOk;
    });
    f.show();
    f.EdtLocal->setText(path(QStringLiteral("nao/existe.FDB")));
    f.CbServidor->setEditText(QString());
    // Caminho builds the connection path from the two boxes: a blank server gives the path alone,
    // while "servidor" gives "servidor:" followed by the path.
    EXPECT_EQ(f.Caminho(), path(QStringLiteral("nao/existe.FDB"))); // blank server: embedded
    f.CbServidor->setEditText(QStringLiteral("servidor"));
    EXPECT_EQ(f.Caminho(), QStringLiteral("servidor:") + path(QStringLiteral("nao/existe.FDB")));
    // Blank again, so the test below goes through the embedded engine and fails on the missing
    // file, not on the network.
    f.CbServidor->setEditText(QString());
    f.BtnTestarClick();
    ASSERT_EQ(answers.opened().size(), 1);
    EXPECT_EQ(answers.opened()[0].title, QStringLiteral("Erro ao conectar"));
    // A missing file points at the path typed, before the engine's text naming it.
    EXPECT_TRUE(mensagem.contains(QStringLiteral("Confira o local do banco de dados no servidor.\r\r")))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("nao/existe.FDB"))) << mensagem.toStdString();
    EXPECT_EQ(db.DatabaseName(), QStringLiteral("/antes/DB.FDB"));
    EXPECT_EQ(db.Params(), params);
}

TEST_F(ConnectDialogTest, PingAndTools)
{
    // The file has to exist at the default path, because that is what keeps the dialog from
    // reading the network.
    createDatabase(QStringLiteral("Dados/DBEMPRESA.FDB"));
    TFrmVXDBConnect f;
    f.IniFile = m.IniFile;
    f.DatabaseFile = m.DatabaseFile;
    QStringList pinged;
    // Captured by reference, so changing it later changes the next ping's reply. A negative number
    // means no reply; otherwise it is the time in milliseconds, as with 3 below.
    int answer = -1;
    f.Ping = [&](const QString &host) {
        pinged << host;
        return answer;
    };
    f.ListComputers = [&] {
        ++listed;
        return QString();
    };
    f.show();
    EXPECT_FALSE(f.CbServidor->isEnabled()); // local file: the network is not read
    EXPECT_EQ(listed, 0);

    ui::ModalAnswers answers;
    QStringList messages;
    // Shared by the error and success answers, so the messages are kept in the order they
    // appeared.
    auto record = [&](QDialog &d) {
        messages << textOf(d);
        return ui::mrOk;
    };
    answers.add(QStringLiteral("Erro"), record);
    answers.add(QStringLiteral("Sucesso"), record);
    f.CbServidor->setEditText(QStringLiteral("10.0.0.9"));
    f.BtnPingClick();
    answer = 3;
    f.CbServidor->setEditText(QString());
    f.BtnPingClick();
    EXPECT_EQ(pinged, (QStringList{QStringLiteral("10.0.0.9"), QStringLiteral("127.0.0.1")}));
    // Stops the test here if a message is missing, since the next lines index the list.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("O IP 10.0.0.9 parece não estar acessível!")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Ping realizado com sucesso!\nTempo de resposta: 3 ms")));

    // Neither tools program beside the executable: an error for the global handler.
    try {
        f.BtnToolsClick();
        // Reached only if the call did not throw.
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O programa não foi encontrado!"));
    }
    // The second name is started, without waiting.
    const QString marker = path(QStringLiteral("tools-rodou"));
    QFile script(path(QStringLiteral("Tools")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
    // Closed before the start so that its text is written out, and because Linux refuses to run a
    // file that is still open for writing.
    script.close();
    // A file created by QFile is not executable until this permission is added.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    f.BtnToolsClick();
    // The click returns before the script has finished, so the test polls: 500 rounds of 20 ms, at
    // most about ten seconds, ending as soon as the file appears.
    for (int i = 0; i < 500 && !QFile::exists(marker); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker));
}

// "Testar" tries what "Conectar" connects with, port included, and both tell
// the user in Portuguese what failed before the library's own text.
TEST_F(ConnectDialogTest, TestUsesThePortAndExplainsTheFailure)
{
    // No database is created here. With no local file the server box stays enabled and can be
    // typed into, and the attempts below fail before the path matters.
    const QString banco = path(QStringLiteral("Dados/DBEMPRESA.FDB"));
    DroppingPort escuta;
    const QString rede = QStringLiteral("Não foi possível comunicar com o servidor do banco de dados.");
    QStringList testes;
    ui::ModalAnswers answers;
    // Answers both failed tests of the first showing, so testes holds the wrong port's message
    // first and the dropped connection's second.
    answers.add(QStringLiteral("Erro ao conectar"), [&](QDialog &d) {
        testes << textOf(d);
        if (testes.size() == 1)
            d.grab().save(testutil::buildPath(QStringLiteral("screens/conexao_teste_porta_errada.png")));
        return ui::mrOk;
    });
    answers.add(kTitle, [&](QDialog &d) {
        auto &f = static_cast<TFrmVXDBConnect &>(d);
        // The inner line edit is passed so that any text already in the combo box is cleared.
        typeInto(f.CbServidor->lineEdit(), QStringLiteral("127.0.0.1"));
        typeInto(f.EdtLocal, banco);
        f.SpeedButton1->Click();
        QTest::mouseClick(f.CkConfig, Qt::LeftButton);
        typeInto(f.EdtPorta, QStringLiteral("1")); // nothing listens there
        QTest::keyClick(f.EdtPorta, Qt::Key_F2);
        typeInto(f.EdtPorta, escuta.port()); // something answers, then drops
        QTest::keyClick(f.EdtPorta, Qt::Key_F2);
        // One, not two: the first test went to port 1 and must not have reached this listener.
        EXPECT_EQ(escuta.accepted(), 1) << "the test went to the port typed";
        // Connects with the same values as the second test. It fails too, so the loop shows the
        // dialog again and the next handler cancels it.
        QTest::keyClick(f.EdtPorta, Qt::Key_F3);
        return d.result();
    });
    answers.add(kTitle, [&](QDialog &d) {
        QTest::keyClick(d.focusWidget(), Qt::Key_Escape);
        return d.result();
    });
    EXPECT_FALSE(m.ConnectDatabase(true));
    EXPECT_EQ(escuta.accepted(), 2) << "test and connect reach the same port";
    ASSERT_EQ(testes.size(), 2);
    ASSERT_EQ(dialogs.size(), 1u); // the connect loop's message for the same values
    // Both test messages and the loop's message must begin their explanation with the same line,
    // so the user reads the same reason whichever button was used.
    for (const QString &texto : {testes[0], testes[1], dialogs[0].second}) {
        // Fatal, because without the line indexOf would return -1 and the check below would look
        // at the wrong part of the text.
        ASSERT_TRUE(texto.contains(rede)) << texto.toStdString();
        // The library's own text follows the Portuguese line.
        EXPECT_GT(texto.mid(texto.indexOf(rede)).section(QStringLiteral("\r\r"), 1).trimmed().size(), 0)
            << texto.toStdString();
    }
    EXPECT_TRUE(testes[0].contains(QStringLiteral("Unable to complete network request")))
        << testes[0].toStdString();
}

// Checks the connection wording without a database by building the errors by hand. The codes and
// the library's text go in, and the result must be one explaining line, two carriage returns and
// that text unchanged.
TEST(ConnectErrorText, PortugueseLineFirstThenTheLibrarysText)
{
    struct Caso
    {
        std::vector<int> codigos;
        QString biblioteca;
        QString linha;
    };
    // The first code alone does not settle the line: 335544344 with 335544734 points at the path,
    // but alone with a "lock" text it says the database is in use.
    const std::vector<Caso> casos = {
        {{335544721, 335544722},
         QStringLiteral("Unable to complete network request to host \"x\""),
         QStringLiteral("Confira o número IP ou nome do servidor e a porta")},
        {{335544421},
         QStringLiteral("connection rejected by remote interface"),
         QStringLiteral("Confira o número IP ou nome do servidor e a porta")},
        {{335544375},
         QStringLiteral("unavailable database"),
         QStringLiteral("Confira o número IP ou nome do servidor e a porta")},
        {{335544344, 335544734},
         QStringLiteral("I/O error during \"open\" operation for file \"/x.FDB\""),
         QStringLiteral("Confira o local do banco de dados no servidor.")},
        {{335544472},
         QStringLiteral("Your user name and password are not defined."),
         QStringLiteral("Confira o usuário e a senha nas configurações avançadas.")},
        {{335544344},
         QStringLiteral("I/O error during \"lock\" operation for file \"/x.FDB\""),
         QStringLiteral("O banco de dados está em uso ou bloqueado por outro programa.")},
        {{335544528},
         QStringLiteral("database /x.FDB shutdown"),
         QStringLiteral("O banco de dados está em uso ou bloqueado por outro programa.")},
        {{335544569},
         QStringLiteral("Dynamic SQL Error"),
         QStringLiteral("Não foi possível conectar ao banco de dados.")},
    };
    for (const Caso &c : casos) {
        const QString texto = VXDBConnectErrorText(vxdb::EDatabaseError(c.biblioteca, c.codigos));
        // Looks only at the part before the first carriage return, so a match inside the library's
        // text does not count.
        EXPECT_TRUE(texto.left(texto.indexOf(QLatin1Char('\r'))).contains(c.linha)) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(QStringLiteral("\r\r") + c.biblioteca)) << texto.toStdString();
    }
    // Not an error of the database library: the generic line, then its text.
    EXPECT_EQ(VXDBConnectErrorText(rtl::Exception(QStringLiteral("x"))),
              QStringLiteral("Não foi possível conectar ao banco de dados.\r\rx"));
}

// Every database error a clerk reads, by the server's error codes: what
// happened in Portuguese, then the library's text (any error of the server
// has a line), and a text that already starts with its line is not given it
// twice.
TEST(DatabaseErrorText, PortugueseLinePerErrorCode)
{
    // Lines shared by several cases, kept here so that a change in wording is made once.
    const QString perdida = QStringLiteral("A conexão com o servidor do banco de dados foi perdida.");
    const QString semServidor = QStringLiteral("Não foi possível comunicar com o servidor do banco de dados.");
    const QString emUso = QStringLiteral("O banco de dados está em uso ou bloqueado por outro programa.");
    const QString outro = QStringLiteral("Outro terminal está alterando os mesmos registros.");
    const QString recusou = QStringLiteral("O banco de dados recusou a operação.");
    const QString longo = QStringLiteral("Um texto é maior do que o campo do banco de dados comporta.");
    const QString cheio = QStringLiteral("O banco de dados não conseguiu gravar no disco: o disco do servidor pode "
                                         "estar cheio.");
    // Each case has two expected lines because the same error can mean different things while
    // working and while testing a connection.
    struct Caso
    {
        std::vector<int> codigos;
        QString biblioteca;
        QString trabalhando; // the line while working; empty: the library's text alone
        QString conectando;  // the line of the connection test
    };
    // Code 335544721 shows why the whole list matters: with 335544726 the working line says the
    // connection was lost, with 335544722 that the server could not be reached. The deadlock cases
    // differ by situation instead: another terminal while working, a database in use while
    // connecting.
    const std::vector<Caso> casos = {
        {{335544721, 335544726},
         QStringLiteral("Unable to complete network request to host \"x\".\nError reading data from the "
                        "connection."),
         perdida, semServidor},
        {{335544727}, QStringLiteral("Error writing data to the connection."), perdida, semServidor},
        {{335544648}, QStringLiteral("Connection lost to pipe server"), perdida, semServidor},
        {{335544856}, QStringLiteral("connection shutdown"), perdida, semServidor},
        {{335544721, 335544722},
         QStringLiteral("Unable to complete network request to host \"x\".\nFailed to establish a connection."),
         semServidor, semServidor},
        {{335544472}, QStringLiteral("Your user name and password are not defined."),
         QStringLiteral("Usuário ou senha do banco de dados não aceitos pelo servidor."),
         QStringLiteral("Usuário ou senha do banco de dados não aceitos pelo servidor.")},
        {{335544344, 335544734}, QStringLiteral("I/O error during \"open\" operation for file \"/x.FDB\""),
         QStringLiteral("O banco de dados não foi encontrado ou não pôde ser aberto."),
         QStringLiteral("O banco de dados não foi encontrado ou não pôde ser aberto.")},
        {{335544344}, QStringLiteral("I/O error during \"lock\" operation for file \"/x.FDB\""), emUso, emUso},
        {{335544528}, QStringLiteral("database /x.FDB shutdown"), emUso, emUso},
        {{335544336, 335544451}, QStringLiteral("deadlock\nupdate conflicts with concurrent update"), outro,
         emUso},
        {{335544336, 335544510}, QStringLiteral("lock time-out on wait transaction"), outro, emUso},
        {{335544794}, QStringLiteral("operation was cancelled"),
         QStringLiteral("A operação no banco de dados foi interrompida antes de terminar."),
         QStringLiteral("Não foi possível conectar ao banco de dados.")},
        // A statement the server refused (a search cut by a character no
        // column holds): the general line.
        {{335544569, 335544436, 335544634},
         QStringLiteral("Dynamic SQL Error\n-SQL error code = -104\n-Token unknown - line 1, column 40"), recusou,
         QStringLiteral("Não foi possível conectar ao banco de dados.")},
        {{335544569}, QStringLiteral("Dynamic SQL Error"), recusou,
         QStringLiteral("Não foi possível conectar ao banco de dados.")},
        // 10,000 characters typed into a 50-character field.
        {{335544321, 335544914},
         QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n-string right truncation\n"
                        "-expected length 50, actual 10000"),
         longo, longo},
        // The disk full while selling.
        {{335544344, 335544737},
         QStringLiteral("I/O error during \"write\" operation for file \"/x.FDB\"\n-Error while trying to write "
                        "to file\n-No space left on device"),
         cheio, cheio},
        {{335544344}, QStringLiteral("I/O error during \"write\" operation\n-No space left on device"), cheio, cheio},
    };
    for (const Caso &c : casos) {
        // One error object goes through both functions, so any difference in the line comes from
        // the situation and not from the input.
        const vxdb::EDatabaseError erro(c.biblioteca, c.codigos);
        const QString texto = VXDBErrorText(erro);
        if (c.trabalhando.isEmpty())
            EXPECT_EQ(texto, c.biblioteca);
        else {
            // Stricter than the test above: the text must start with the line, and the library's
            // own text must close it.
            EXPECT_TRUE(texto.startsWith(c.trabalhando)) << texto.toStdString();
            EXPECT_TRUE(texto.endsWith(QStringLiteral("\r\r") + c.biblioteca)) << texto.toStdString();
        }
        const QString teste = VXDBConnectErrorText(erro);
        EXPECT_TRUE(teste.startsWith(c.conectando)) << teste.toStdString();
        EXPECT_TRUE(teste.endsWith(QStringLiteral("\r\r") + c.biblioteca)) << teste.toStdString();
        // What the error handler writes and shows is the same text.
        EXPECT_EQ(vxtrataerros::messageOf(erro), texto);
    }
    // The program's own message keeps its codes but is not given its line twice.
    const QString desistiu = QStringLiteral("Outro terminal está alterando os mesmos registros. Tente salvar novamente.");
    // These codes would add the "Outro terminal" line, but the message already starts with it, so
    // it must come back exactly as it was.
    EXPECT_EQ(VXDBErrorText(vxdb::EDatabaseError(desistiu, std::vector<int>{335544336, 335544510})), desistiu);
    // The program's own errors, and those of anything else, as they are.
    EXPECT_EQ(VXDBErrorText(vxdb::EDatabaseError(QStringLiteral("Banco de dados não conectado"))),
              QStringLiteral("Banco de dados não conectado"));
    // Unlike the connection wording, which puts its general line before "x", this function leaves
    // an error from outside the database library unchanged.
    EXPECT_EQ(VXDBErrorText(rtl::Exception(QStringLiteral("x"))), QStringLiteral("x"));
}
