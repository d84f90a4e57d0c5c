// An exception thrown inside a button's click handler or a timer's handler is
// caught at the handler's edge (it never unwinds through Qt's event dispatch)
// and reaches the program's error handler; the program goes on.
#include "testutil.h"
#include "vx_inifile.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include "cp1252.h"
#include "exceptions.h"
#include "platform/ui/exceptionhook.h"
#include "platform/ui/guardedapplication.h"
#include "platform/ui/guardedcall.h"
#include "vx_controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Messages of the error output while a test runs: the application-level catch
// names there every handler an exception escaped from.
QStringList g_messages;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}

bool anEscape()
{
    return !g_messages.filter(QStringLiteral("Exception escaped")).isEmpty();
}

// A form whose button's click handler fails the way business code does.
class FrmTeste : public QWidget
{
  public:
    FrmTeste()
    {
        setObjectName(QStringLiteral("FrmTeste"));
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("EdtNome"));
        button = new TVXButton(this);
        button->setCaption(QStringLiteral("Salvar"));
        button->setObjectName(QStringLiteral("BtnSalvar"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(80, 24);
        layout->addWidget(edit);
        layout->addWidget(button);
        button->OnClick = [this] {
            ++clicks;
            TraceExec(QStringLiteral("TFrmTeste.BtnSalvarClick"), QStringLiteral("TESTE42"));
            if (toThrow == 1)
                throw rtl::Exception(QStringLiteral("Estoque insuficiente para o produto"));
            if (toThrow == 2)
                rtl::Abort();
            if (toThrow == 3)
                throw std::runtime_error("falha interna");
        };
    }
    QLineEdit *edit = nullptr;
    TVXButton *button = nullptr;
    int toThrow = 0;
    int clicks = 0;
};

class ErrorHandlerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_dir = testutil::tempDir();
        vxinifile::setProgramPath(m_dir->filePath(QStringLiteral("tervalo")));
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            dialogs << title + QLatin1Char('|') + message;
        });
        trataerros_start();
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.edit->setFocus();
        g_messages.clear();
        m_oldHandler = qInstallMessageHandler(keepMessage);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_oldHandler);
        trataerros_end();
        vxtrataerros::setErrorDialog(nullptr);
        vxinifile::setProgramPath(QString());
    }

    // A click delivered the way the program's application object delivers it.
    void click()
    {
        const QPointF at(form.button->rect().center());
        QMouseEvent press(QEvent::MouseButtonPress, at, form.button->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, form.button->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        ui::notifyGuarded(form.button, &press);
        ui::notifyGuarded(form.button, &release);
    }

    QStringList logLines() const
    {
        static const QRegularExpression stamp(
            QStringLiteral("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d - "));
        QStringList out;
        const QString file = m_dir->filePath(QStringLiteral("tervalo_logerros.txt"));
        for (QString line : vxtextfile::splitLines(rtl::fromCp1252(testutil::readFile(file)))) {
            EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
            out << line.remove(stamp);
        }
        return out;
    }

    FrmTeste form;
    QStringList dialogs;

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QtMessageHandler m_oldHandler = nullptr;
};

TEST_F(ErrorHandlerTest, ExceptionInAClickHandlerIsLoggedAndTheProgramGoesOn)
{
    form.toThrow = 1;
    click();
    ASSERT_EQ(form.clicks, 1);
    const QString sep(62, QLatin1Char('='));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(
                "^EXECUÇÃO: \\d\\d:\\d\\d:\\d\\d / FUNÇÃO: TFrmTeste.BtnSalvarClick / CODIGO: TESTE42$"))
            .match(lines[0])
            .hasMatch())
        << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1), QStringList({sep, QStringLiteral("FORM: FrmTeste - CONTROL: EdtNome"),
                                         QStringLiteral("ERRO: Estoque insuficiente para o produto"), sep}));
    EXPECT_EQ(dialogs, QStringList({QStringLiteral("Erro|Estoque insuficiente para o produto")}));

    // Still running: the form takes keys and clicks as before.
    form.toThrow = 0;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    ui::notifyGuarded(form.edit, &key);
    EXPECT_EQ(form.edit->text(), QStringLiteral("a"));
    click();
    EXPECT_EQ(form.clicks, 2);
    EXPECT_EQ(logLines().size(), 5);
    EXPECT_FALSE(anEscape()) << g_messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ErrorHandlerTest, SilentAbortLeavesNoTrace)
{
    form.toThrow = 2;
    click();
    EXPECT_EQ(form.clicks, 1);
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(ErrorHandlerTest, AnyStandardExceptionIsReported)
{
    form.toThrow = 3;
    click();
    EXPECT_TRUE(logLines().contains(QStringLiteral("ERRO: falha interna")));
    EXPECT_EQ(dialogs, QStringList({QStringLiteral("Erro|falha interna")}));
}

TEST_F(ErrorHandlerTest, ExceptionInATimersHandlerIsReportedAndTheTimerGoesOn)
{
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, &form, ui::guarded(&form, [&] {
        if (++ticks <= 2)
            throw rtl::Exception(QStringLiteral("Falha no relógio %1").arg(ticks));
        timer.stop();
    }));
    timer.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer.isActive(); }, 5000));
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(dialogs, QStringList({QStringLiteral("Erro|Falha no relógio 1"),
                                    QStringLiteral("Erro|Falha no relógio 2")}));
    EXPECT_TRUE(logLines().contains(QStringLiteral("ERRO: Falha no relógio 2")));
    EXPECT_FALSE(anEscape()) << g_messages.join(QLatin1Char('\n')).toStdString();
}

// A handler nobody guarded: the application-level catch still reports the
// error, and names the handler on the error output so it gets guarded.
TEST_F(ErrorHandlerTest, AnUnguardedHandlerIsReportedAndNamed)
{
    QPushButton plain;
    plain.setObjectName(QStringLiteral("BtnSemGuarda"));
    QObject::connect(&plain, &QPushButton::clicked, [] { throw rtl::Exception(QStringLiteral("Sem guarda")); });
    plain.resize(80, 24);
    const QPointF at(plain.rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, at, plain.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, plain.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    {
#if defined(__SANITIZE_ADDRESS__)
        // Unwinding through Qt's dispatch is what this test provokes; Qt
        // leaves the event's point data behind when it happens. That leak is
        // the library's, not ours, so the leak check does not count it.
        __lsan::ScopedDisabler unwindingThroughQt;
#endif
        ui::notifyGuarded(&plain, &press);
        ui::notifyGuarded(&plain, &release);
    }
    EXPECT_EQ(dialogs, QStringList({QStringLiteral("Erro|Sem guarda")}));
    ASSERT_TRUE(anEscape());
    EXPECT_TRUE(g_messages.filter(QStringLiteral("Exception escaped")).first().contains(
        QStringLiteral("QPushButton (BtnSemGuarda)")))
        << g_messages.join(QLatin1Char('\n')).toStdString();
}

// Without the handler (before trataerros_start), the error gets the plain
// error box and the program still goes on.
TEST_F(ErrorHandlerTest, WithoutTheHandlerAPlainBoxIsShown)
{
    trataerros_end();
    form.toThrow = 1;
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    click();
    EXPECT_EQ(shown, QStringLiteral("Estoque insuficiente para o produto"));
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_TRUE(dialogs.isEmpty());
    trataerros_start();
}

} // namespace
