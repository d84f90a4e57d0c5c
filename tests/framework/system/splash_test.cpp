// The opening screen, the about box and the version display.
#include "tests/framework/core/settings_fixture.h"

#include "platform/ui/modal.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"
#include "vx_splashscreen.h"
#include "vx_splashscreen_form.h"
#include "vx_versao.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSysInfo>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {

// Takes path and writeBytes from its base. The product texts and the address opener are global, so
// each test sets them anew and clears them afterwards.
class Splash : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        splash_sistema = QStringLiteral("TERVALO NX");
        splash_descricao = QStringLiteral("Gestão de Lojas de Informática");
        // Collects addresses in place of opening a browser. The function holds this fixture's
        // pointer, so TearDown must take it away before the fixture is destroyed.
        vxsplash::setOpenUrl([this](const QUrl &url) { opened << url.toString(); });
    }

    void TearDown() override
    {
        // Also clears up after a test that stopped halfway with the screen still open.
        splash_encerra();
        // The form is released by a deferred delete. No event loop runs here, so the delete has to
        // be delivered by hand or the form would live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vxsplash::setOpenUrl(nullptr);
        splash_sistema.clear();
        splash_descricao.clear();
        ProgramFolderTest::TearDown();
    }

    // A hand-made reseller file beside the program.
    void revenda(const QString &lines) { writeBytes(QStringLiteral("REVF.INI"), ("[REVENDA]\r\n" + lines).toLatin1()); }

    void picture(const QString &name, const QColor &color)
    {
        // The same size as the form's picture, so a pixel can be compared without any scaling in
        // between.
        QImage img(400, 280, QImage::Format_RGB32);
        img.fill(color);
        // A failed save leaves just this helper; the calling test goes on and then fails on the
        // picture it expected.
        ASSERT_TRUE(img.save(path(name)));
    }

    static QColor logoPixel(TFrmSplashScreen *f, int x, int y)
    {
        return f->Logo->pixmap().toImage().pixelColor(x, y);
    }

    QStringList opened;
};

TEST_F(Splash, OpeningScreenShowsTheProductAndItsStatusLines)
{
    splash_abertura();
    TFrmSplashScreen *f = vxsplash::form();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    // Start-up continues while the screen is shown, so it must not block; this is also why the
    // close button is hidden here.
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->size(), QSize(400, 280));
    EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Sobre"));
    EXPECT_EQ(ui::Tag(f), 9999);
    EXPECT_EQ(ui::Tag(f->LblStatus), 9999);
    EXPECT_FALSE(f->BtnFechar->isVisible());
    EXPECT_EQ(f->LblSistema->text(), QStringLiteral("TERVALO NX"));
    EXPECT_EQ(f->LblDescricao->text(), QStringLiteral("Gestão de Lojas de Informática"));
    EXPECT_EQ(f->LblStatus->text(), QString());
    EXPECT_EQ(f->LblStatus->geometry(), QRect(21, 151, 360, 15));
    EXPECT_TRUE(f->LblStatus->alignment() & Qt::AlignRight);
    // The built-in picture fills the form.
    EXPECT_EQ(f->Logo->geometry(), QRect(0, 0, 400, 280));
    EXPECT_EQ(f->Logo->pixmap().size(), QSize(400, 280));

    // Each line replaces the one before it.
    for (const char *line : {"Conectando ao banco de dados...", "atualizando gtin", "atualizando estoque"}) {
        splash_status(QString::fromUtf8(line));
        EXPECT_EQ(f->LblStatus->text(), QString::fromUtf8(line));
    }
    f->grab().save(QStringLiteral("/tmp/splash.png"));

    // Becomes null by itself when the form is deleted, so the test can watch the release without
    // touching freed memory.
    QPointer<TFrmSplashScreen> old = f;
    // form() is null as soon as this returns, while the object itself may wait for its deferred
    // delete. A later splash_status therefore finds no form, even before the memory is released.
    splash_encerra();
    EXPECT_EQ(vxsplash::form(), nullptr);
    EXPECT_FALSE(old && old->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    splash_status(QStringLiteral("depois do fim")); // ignored, no form
}

// Start-up holds the message loop while it works: the screen and each status line are painted
// before the routines return, not at some later turn of the loop.
TEST_F(Splash, TheScreenAndEachStatusLineArePaintedBeforeTheCallReturns)
{
    // Watches the paint events of the whole application, since the form does not exist yet when
    // the filter goes in. It keeps the label's text at the moment of painting, which shows what
    // reached the screen and not just what was set later.
    struct Pinturas : QObject
    {
        QStringList vistas;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                if (TFrmSplashScreen *f = vxsplash::form()) {
                    if (watched == f)
                        vistas << QStringLiteral("tela");
                    else if (watched == f->LblStatus)
                        vistas << f->LblStatus->text();
                }
            // Lets every event through, so the watched widgets paint as usual.
            return false;
        }
    } pinturas;
    // Installed before the opening call, because the paints looked for happen inside it.
    qApp->installEventFilter(&pinturas);
    splash_abertura();
    EXPECT_TRUE(vxsplash::form()->windowHandle() && vxsplash::form()->windowHandle()->isExposed());
    EXPECT_TRUE(pinturas.vistas.contains(QStringLiteral("tela")));
    // Drops the paints of the opening, so what is found next was caused by splash_status alone.
    pinturas.vistas.clear();
    splash_status(QStringLiteral("Criando o banco de dados..."));
    // Nothing between the call and this check handles events, so the text can be in the list only
    // if splash_status painted it itself.
    EXPECT_TRUE(pinturas.vistas.contains(QStringLiteral("Criando o banco de dados...")))
        << pinturas.vistas.join(QLatin1Char(',')).toStdString();
    qApp->removeEventFilter(&pinturas);
}

TEST_F(Splash, EscHidesTheOpeningScreenWhichStillTakesTheStatus)
{
    splash_abertura();
    TFrmSplashScreen *f = vxsplash::form();
    ASSERT_NE(f, nullptr);
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    // Esc just hides the form. It stays the current one, so start-up can go on sending status
    // lines to it until splash_encerra lets it go.
    EXPECT_EQ(vxsplash::form(), f);
    splash_status(QStringLiteral("carregando configurações"));
    EXPECT_EQ(f->LblStatus->text(), QStringLiteral("carregando configurações"));
    QPointer<TFrmSplashScreen> old = f;
    splash_encerra();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST_F(Splash, ResellerPictureAndTextsReplaceTheProgramsOwn)
{
    picture(QStringLiteral("revenda.png"), Qt::red);
    revenda(QStringLiteral("SPLASHLOGO=revenda.png\r\nSPLASHSOFT=LOJA NX\r\nSPLASHSOFT2=Sistema da Revenda\r\n"));
    splash_abertura();
    TFrmSplashScreen *f = vxsplash::form();
    ASSERT_NE(f, nullptr);
    // The centre of the picture. Red there means the reseller's file was loaded in place of the
    // built-in picture.
    EXPECT_EQ(logoPixel(f, 200, 140), QColor(Qt::red));
    EXPECT_EQ(f->LblSistema->text(), QStringLiteral("LOJA NX"));
    EXPECT_EQ(f->LblDescricao->text(), QStringLiteral("Sistema da Revenda"));
}

TEST_F(Splash, AboutBoxIsModalWithItsCloseButtonAndIsReleasedAfterwards)
{
    struct Case
    {
        const char *name;
        std::function<void(TFrmSplashScreen &)> close;
    };
    const Case cases[] = {
        {"Esc", [](TFrmSplashScreen &f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"X", [](TFrmSplashScreen &f) { QTest::mouseClick(f.BtnFechar, Qt::LeftButton); }},
    };
    // A reseller without its picture is no error in the about box.
    revenda(QStringLiteral("SPLASHLOGO=falta.png\r\n"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so the count of opened dialogs below starts from zero.
        ui::ModalAnswers answers;
        bool closeShown = false, closed = false;
        // The answer must be registered before splash_sobre, which does not return until the box
        // is closed. It is picked by window title, and the class name checked at the end confirms
        // that the cast was right.
        answers.add(QStringLiteral("Sobre"), [&](QDialog &d) {
            auto &f = static_cast<TFrmSplashScreen &>(d);
            closeShown = f.BtnFechar->isVisible();
            EXPECT_EQ(f.BtnFechar->text(), QStringLiteral("X"));
            EXPECT_EQ(f.LblSistema->text(), QStringLiteral("TERVALO NX"));
            // Compared as a string, because two plain pointers would compare addresses and not the
            // letters.
            if (c.name == std::string("X"))
                f.grab().save(QStringLiteral("/tmp/splash_sobre.png"));
            c.close(f);
            // Read inside the answer, while the form certainly still exists; after splash_sobre
            // returns it may be gone.
            closed = !f.isVisible();
            return f.result();
        });
        splash_sobre();
        EXPECT_TRUE(closeShown);
        EXPECT_TRUE(closed);
        EXPECT_EQ(vxsplash::form(), nullptr);
        ASSERT_EQ(answers.opened().size(), 1);
        EXPECT_EQ(answers.opened()[0].className, QStringLiteral("TFrmSplashScreen"));
    }
}

TEST_F(Splash, ClickOnThePictureOpensOnlyAWebAddress)
{
    struct Case
    {
        const char *site; // null: no reseller file
        const char *expected; // null: nothing opened
    };
    const Case cases[] = {
        {nullptr, "https://www.tervalo.com.br"},
        {"www.revenda.com.br", "http://www.revenda.com.br"},
        {"https://revenda.com.br/suporte", "https://revenda.com.br/suporte"},
        {"", nullptr},
        {"file:///usr/bin/xterm", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"javascript:alert(1)", nullptr},
    };
    picture(QStringLiteral("revenda.png"), Qt::blue);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.site ? c.site : "(none)");
        // Removes the file of the case before, so that the case without one really has none.
        QFile::remove(path(QStringLiteral("REVF.INI")));
        // The picture has to be named as well, since an opening screen with a reseller file but no
        // usable picture ends the program.
        if (c.site)
            revenda(QStringLiteral("SPLASHLOGO=revenda.png\r\nSPLASHSITE=") + QString::fromUtf8(c.site) +
                    QStringLiteral("\r\n"));
        opened.clear();
        splash_abertura();
        QTest::mouseClick(vxsplash::form()->Logo, Qt::LeftButton, {}, QPoint(100, 50));
        EXPECT_EQ(opened, c.expected ? QStringList{QString::fromUtf8(c.expected)} : QStringList());
        // Each case needs a new form, made after its own reseller file was written.
        splash_encerra();
    }
}

using SplashDeathTest = Splash;

// The suite's name ends in DeathTest so that GoogleTest runs it before the other suites, when
// fewer threads are likely to be about.
TEST_F(SplashDeathTest, ResellerWithoutItsPictureStopsTheProgram)
{
    // The child process starts the test program afresh instead of just forking, which is the
    // dependable way when Qt may have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Three ways to have no usable picture: a file that does not exist, no SPLASHLOGO entry at
    // all, and a file that is no image. All end with the same message and exit code.
    const QString cases[] = {QStringLiteral("SPLASHLOGO=falta.png\r\n"), QStringLiteral("SPLASHSOFT=LOJA\r\n"),
                             QStringLiteral("SPLASHLOGO=quebrado.png\r\n")};
    writeBytes(QStringLiteral("quebrado.png"), "isto nao e uma imagem");
    for (const QString &c : cases) {
        revenda(c);
        // The block runs in the child process, so the dialog and the exit do not touch this one.
        // EXPECT_EXIT compares the text with the child's stderr, which is why the answer prints
        // the message of the dialog there.
        EXPECT_EXIT(
            {
                ui::ModalAnswers answers;
                answers.add(QStringLiteral("Erro"), [](QDialog &d) {
                    std::fprintf(stderr, "%s\n", qPrintable(static_cast<TFrmDialog &>(d).LblMens->text()));
                    return 1;
                });
                splash_abertura();
            },
            ::testing::ExitedWithCode(EXIT_FAILURE), "Arquivo de imagem corrompido, interrompendo programa!");
    }
}

// ------------------------------------------------------------------ version

using Versao = ProgramFolderTest;

TEST_F(Versao, NumberAndTextOfTheProductCode)
{
    // A known product code gives its version number; an unknown one gives 0, not an error. The
    // text groups the thousands with a dot, so 8253 reads 8.253.
    EXPECT_EQ(versao_numero(33), 8253);
    EXPECT_EQ(versao_numero(0), 0);
    EXPECT_EQ(versao_numero(12345), 0);
    EXPECT_EQ(versao_texto(33), QStringLiteral("8.253"));
    EXPECT_EQ(versao_texto(12345), QStringLiteral("0"));
}

TEST_F(Versao, RecordsTheHighestVersionRunHere)
{
    struct Case
    {
        int stored; // -1: no setting yet
        int expected;
    };
    // The larger number wins. Nothing stored or 8000 becomes 8253, while 9000 stays, so running an
    // older program does not lower the record.
    for (const Case &c : {Case{-1, 8253}, Case{8000, 8253}, Case{9000, 9000}, Case{8253, 8253}}) {
        SCOPED_TRACE(c.stored);
        // Starts each case without settings, or the -1 case would find the value of an earlier
        // run.
        QFile::remove(ini_defaultfilename());
        if (c.stored >= 0)
            SaveConfig(QStringLiteral("UPDATE"), QStringLiteral("VERSAO"), c.stored);
        // Called with neither window nor label, the version is still recorded.
        versao_mostrar(33);
        EXPECT_EQ(LoadConfig(QStringLiteral("UPDATE"), QStringLiteral("VERSAO"), 0).toInt(), c.expected);
    }
}

TEST_F(Versao, CaptionAndLabel)
{
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("TERVALO NX - Gestão de Lojas de Informática"));
    QLabel rotulo;
    versao_mostrar(33, &janela, &rotulo);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("TERVALO NX - Gestão de Lojas de Informática v8.253"));
    EXPECT_EQ(rotulo.text(), QStringLiteral("versão: 8.253\n") + QSysInfo::prettyProductName());
    // Every call appends the version again.
    versao_mostrar(33, &janela);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("TERVALO NX - Gestão de Lojas de Informática v8.253 v8.253"));
}

} // namespace
