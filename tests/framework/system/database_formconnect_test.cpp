// The connection dialog inside the database manager's connect loop, on a real
// database opened through the embedded engine in a temporary program folder.
#include "tests/framework/core/settings_fixture.h"

#include "framework/vx_controls.h"
#include "framework/vx_cripto.h"
#include "framework/vx_database_formconnect.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThread>

namespace {

const QString kTitle = QStringLiteral("Configuração do Banco de Dados");

// The texts of a message dialog's labels, joined.
QString textOf(QDialog &d)
{
    QStringList texts;
    for (QLabel *l : d.findChildren<QLabel *>())
        texts << l->text();
    return texts.join(QLatin1Char('|'));
}

void typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->clear();
    QTest::keyClicks(w, text);
}

class ConnectDialogTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=x");
        tr.setDefaultDatabase(&db);
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version") << QStringLiteral("wait");
        db.setDefaultTransaction(&tr);
        m.Database = &db;
        m.Transaction = &tr;
        m.DatabaseFile = QStringLiteral("DBEMPRESA.FDB");
        m.IniFile = path(QStringLiteral("tervalo.ini"));
        m.TerminateApplication = [this] { ++terminated; };
        m.CreateConnectDialog = [this] {
            auto d = std::make_unique<TFrmVXDBConnect>();
            d->ListComputers = [this] {
                ++listed;
                return QStringLiteral("caixa01\nservidor\n");
            };
            return d;
        };
    }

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

    QString ini(const QString &key)
    {
        return LoadConfigFile(m.IniFile, QStringLiteral("IBCONFIG"), key, QStringLiteral("<nada>")).toString();
    }

    vxdb::Database db;
    vxdb::Transaction tr;
    TVXDBManager m;
    int terminated = 0;
    int listed = 0;
};

} // namespace

TEST_F(ConnectDialogTest, FirstShowingWithoutSettings)
{
    ui::ModalAnswers answers;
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
        EXPECT_FALSE(f.CkConfig->isEnabled());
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
        QTest::keyClick(f.focusWidget(), Qt::Key_Escape);
        return d.result();
    });
    EXPECT_FALSE(m.ConnectDatabase(true));
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(listed, 1);
    EXPECT_FALSE(QFileInfo::exists(m.IniFile)); // the dialog writes nothing
}

TEST_F(ConnectDialogTest, SavesSettingsAndReconnects)
{
    const QString good = createDatabase(QStringLiteral("Dados/DBEMPRESA.FDB"));
    const QString wrong = path(QStringLiteral("outro/NADA.FDB"));
    SaveConfigFile(m.IniFile, QStringLiteral("IBCONFIG"), QStringLiteral("LOCAL"), wrong);

    {
        // One set of answers at a time: the modal layer holds a single one.
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Erro ao conectar"), ui::mrOk);
        answers.add(QStringLiteral("Conexão"), [](QDialog &d) {
            EXPECT_TRUE(textOf(d).contains(QStringLiteral("Conexão realizada com sucesso!")));
            return ui::mrOk;
        });
        // First showing: "Conectar" with the wrong path, so the loop comes back.
        answers.add(kTitle, [&](QDialog &d) {
            auto &f = static_cast<TFrmVXDBConnect &>(d);
            EXPECT_EQ(f.EdtLocal->text(), wrong);
            QTest::keyClick(f.focusWidget(), Qt::Key_F3);
            return d.result();
        });
        // Second: the right path, a test (F2), then "Conectar" (F3).
        answers.add(kTitle, [&](QDialog &d) {
            auto &f = static_cast<TFrmVXDBConnect &>(d);
            typeInto(f.EdtLocal, good);
            QTest::keyClick(f.EdtLocal, Qt::Key_F2);
            EXPECT_FALSE(db.Connected()); // the test closes again
            QTest::keyClick(f.EdtLocal, Qt::Key_F3);
            return d.result();
        });
        ASSERT_TRUE(m.ConnectDatabase(true));
        EXPECT_TRUE(db.Connected());
        EXPECT_EQ(db.DatabaseName(), good);
        ASSERT_EQ(dialogs.size(), 1u); // the loop's "Erro ao conectar" for the wrong path
        EXPECT_EQ(dialogs[0].first, QStringLiteral("Erro ao conectar"));
        EXPECT_EQ(ini(QStringLiteral("LOCAL")), good);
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
    again.add(kTitle, [&](QDialog &d) {
        auto &f = static_cast<TFrmVXDBConnect &>(d);
        EXPECT_FALSE(f.CbServidor->isEnabled()); // the file is on this computer
        f.SpeedButton1->Click();
        QTest::mouseClick(f.CkConfig, Qt::LeftButton);
        typeInto(f.EdtUsuario, QStringLiteral("SYSDBA"));
        typeInto(f.EdtSenha, QStringLiteral("s3gr3d0!"));
        QTest::keyClick(f.EdtSenha, Qt::Key_F3);
        return d.result();
    });
    again.add(kTitle, [&](QDialog &d) {
        auto &f = static_cast<TFrmVXDBConnect &>(d);
        EXPECT_TRUE(f.CkConfig->isChecked());
        EXPECT_EQ(f.EdtSenha->text(), QStringLiteral("s3gr3d0!"));
        EXPECT_EQ(f.EdtSenha->displayText().size(), 8);
        EXPECT_FALSE(f.EdtSenha->displayText().contains(QStringLiteral("s3gr")));
        QTest::keyClick(f.focusWidget(), Qt::Key_Escape);
        return d.result();
    });
    ASSERT_TRUE(m.ConnectDatabase(true));
    EXPECT_TRUE(db.Connected());
    EXPECT_TRUE(db.Params().contains(QStringLiteral("password=s3gr3d0!")));
    const QString stored = ini(QStringLiteral("SENHA"));
    EXPECT_FALSE(testutil::readFile(m.IniFile).contains("s3gr3d0!"));
    EXPECT_EQ(Decripta(stored, VXDBSettingsKey()), QStringLiteral("s3gr3d0!"));
    EXPECT_EQ(ini(QStringLiteral("USACONFIG")), QStringLiteral("1"));

    // Cancelled while connected: the connection stays, nothing is written.
    const QByteArray before = testutil::readFile(m.IniFile);
    EXPECT_FALSE(m.ConnectDatabase(true));
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(testutil::readFile(m.IniFile), before);
    // The network was read only while the path named no file on this computer.
    EXPECT_EQ(listed, 2);
}

TEST_F(ConnectDialogTest, TestFailureLeavesTheProgramConnectionAlone)
{
    TFrmVXDBConnect f;
    f.IniFile = m.IniFile;
    f.DatabaseFile = m.DatabaseFile;
    f.Database = &db;
    db.setDatabaseName(QStringLiteral("/antes/DB.FDB"));
    const QStringList params = db.Params();
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Erro ao conectar"), ui::mrOk);
    f.show();
    f.EdtLocal->setText(path(QStringLiteral("nao/existe.FDB")));
    f.CbServidor->setEditText(QString());
    EXPECT_EQ(f.Caminho(), path(QStringLiteral("nao/existe.FDB"))); // blank server: embedded
    f.CbServidor->setEditText(QStringLiteral("servidor"));
    EXPECT_EQ(f.Caminho(), QStringLiteral("servidor:") + path(QStringLiteral("nao/existe.FDB")));
    f.CbServidor->setEditText(QString());
    f.BtnTestarClick();
    ASSERT_EQ(answers.opened().size(), 1);
    EXPECT_EQ(answers.opened()[0].title, QStringLiteral("Erro ao conectar"));
    EXPECT_EQ(db.DatabaseName(), QStringLiteral("/antes/DB.FDB"));
    EXPECT_EQ(db.Params(), params);
}

TEST_F(ConnectDialogTest, PingAndTools)
{
    createDatabase(QStringLiteral("Dados/DBEMPRESA.FDB"));
    TFrmVXDBConnect f;
    f.IniFile = m.IniFile;
    f.DatabaseFile = m.DatabaseFile;
    QStringList pinged;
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
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("O IP 10.0.0.9 parece não estar acessível!")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Ping realizado com sucesso!\nTempo de resposta: 3 ms")));

    // Neither tools program beside the executable: an error for the global handler.
    try {
        f.BtnToolsClick();
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O programa não foi encontrado!"));
    }
    // The second name is started, without waiting.
    const QString marker = path(QStringLiteral("tools-rodou"));
    QFile script(path(QStringLiteral("Tools")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    f.BtnToolsClick();
    for (int i = 0; i < 500 && !QFile::exists(marker); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker));
}
