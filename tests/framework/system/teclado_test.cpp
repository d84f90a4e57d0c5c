// The on-screen keyboard typing into the focused edit of another window
// without taking the focus.
#include "framework/vx_controls.h"
#include "framework/vx_teclado.h"
#include "framework/vx_teclado_form.h"
#include "framework/vx_usercontrol_formlogin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Key events the edit receives: "+Key" for a press, "-Key" for a release.
class KeyLog : public QObject
{
  public:
    // Runs parallel to modifiers: the same index is the same event, so a test that clears one
    // should clear the other.
    QStringList events;
    QList<Qt::KeyboardModifiers> modifiers;

  protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            auto *k = static_cast<QKeyEvent *>(e);
            events << (e->type() == QEvent::KeyPress ? QStringLiteral("+") : QStringLiteral("-")) +
                          QKeySequence(k->key()).toString();
            modifiers << k->modifiers();
        }
        // The log only listens; the edit still gets the key and types it.
        return false;
    }
};

class Teclado : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        layout->addWidget(edit);
        window.show();
        // Focus belongs to the active window. Without this, setFocus would merely be remembered
        // and focusWidget would not give the edit.
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        edit->installEventFilter(&log);
        ASSERT_EQ(QApplication::focusWidget(), edit);
    }
    void TearDown() override
    {
        // Harmless when the test has already closed the keyboard, and it lets go of keys still
        // held by a test that failed.
        tec_end();
        // The closed keyboard is deleted later by an event, delivered here because no event loop
        // runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Clicks the key with the given code, 65 being the a. The form is looked up each time, since a
    // test may close the keyboard and open another. A failed check leaves just this helper.
    void click(int vk)
    {
        TFrmTeclado *f = vxteclado::form();
        ASSERT_NE(f, nullptr);
        TVXDetailButton *key = f->Key(vk);
        ASSERT_NE(key, nullptr) << vk;
        QTest::mouseClick(key, Qt::LeftButton);
    }
    void clicks(std::initializer_list<int> vks)
    {
        for (int vk : vks)
            click(vk);
    }

    QWidget window;
    QLineEdit *edit = nullptr;
    KeyLog log;
};

} // namespace

TEST_F(Teclado, TypesIntoTheFocusedEdit)
{
    // With true as second argument the keyboard has its close button and no PnAtalho; with false
    // it is the other way round, as the test of the compact strip shows.
    tec_execute(false, true);
    TFrmTeclado *f = vxteclado::form();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f->BtnFechar->isVisible());
    EXPECT_FALSE(f->PnAtalho->isVisible());

    // A second call shows no second keyboard.
    tec_execute(false, false);
    EXPECT_EQ(vxteclado::form(), f);

    clicks({74, 79, 65}); // j o a
    EXPECT_EQ(edit->text(), QStringLiteral("joa"));
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // Shift stays held (and red) until clicked again.
    click(16);
    EXPECT_TRUE(f->Shift());
    EXPECT_EQ(f->BtnShift1->Theme(), f->RED);
    EXPECT_EQ(f->BtnShift2->Theme(), f->RED);
    // With Shift held, 65 gives A and 49 gives the exclamation mark. Shift is not used up by the
    // first key.
    clicks({65, 49});
    EXPECT_EQ(edit->text(), QStringLiteral("joaA!"));
    click(16);
    EXPECT_FALSE(f->Shift());
    EXPECT_EQ(f->BtnShift1->Theme(), f->Tema);
    clicks({65, 189, 188, 190});
    EXPECT_EQ(edit->text(), QStringLiteral("joaA!a-,."));

    // Accents compose with the next letter; with a space they stand alone.
    edit->clear();
    // In pairs: 219 and 65 give á, 222 and 79 give õ, 219 and the space 32 give ´. No letter joins
    // ~ with c, so 222 and 67 give both characters.
    clicks({219, 65, 222, 79, 219, 32, 222, 67});
    click(16);
    // With Shift the same key holds the circumflex. It waits while Shift is clicked off and then
    // joins the e, code 69, into ê.
    clicks({222});
    click(16);
    clicks({69, 186});
    EXPECT_EQ(edit->text(), QStringLiteral("áõ´~cêç"));

    // Caps Lock: letters upper-case, digits not; its key turns red.
    edit->clear();
    click(20);
    EXPECT_TRUE(f->Caps());
    EXPECT_EQ(f->BtnCAPS->Theme(), f->RED);
    // Gives C, Ç and 2. The letter typed next with Shift and the one after Caps Lock is off are
    // both erased by the two backspaces, code 8, so CÇ2 remains.
    clicks({67, 186, 50});
    click(16);
    click(67);
    click(16);
    click(20);
    EXPECT_EQ(f->BtnCAPS->Theme(), f->Tema);
    clicks({67, 8, 8});
    EXPECT_EQ(edit->text(), QStringLiteral("CÇ2"));

    // The numeric block sends the keypad's keys.
    log.events.clear();
    log.modifiers.clear();
    // 99 is the keypad's 3, 110 types a comma and 107 the plus sign. The digit looks the same in
    // the edit, so the modifier is what tells the keypad from the upper row.
    clicks({99, 110, 107});
    EXPECT_EQ(f->Key(99)->Caption(), QStringLiteral("3"));
    EXPECT_EQ(edit->text(), QStringLiteral("CÇ23,+"));
    ASSERT_FALSE(log.modifiers.isEmpty());
    EXPECT_TRUE(log.modifiers.first() & Qt::KeypadModifier);
    EXPECT_EQ(log.events.first(), QStringLiteral("+3"));
    EXPECT_EQ(QApplication::focusWidget(), edit);

}

TEST_F(Teclado, HeldModifiersAreReleasedOnClose)
{
    tec_execute(false, true);
    QPointer<TFrmTeclado> f = vxteclado::form();
    edit->setText(QStringLiteral("abc"));
    click(17); // Ctrl held: the next keys are commands
    click(65); // Ctrl+A selects all
    EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
    // Unchanged text shows that the a arrived as a command and was not typed over the selection.
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_TRUE(f->Ctrl());
    log.events.clear();
    QTest::mouseClick(f->BtnFechar, Qt::LeftButton);
    EXPECT_EQ(vxteclado::form(), nullptr);
    // Closing sends the release of the held Ctrl and nothing else. Without it the edit would have
    // seen a press with no end.
    EXPECT_EQ(log.events, QStringList{QStringLiteral("-Control")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f);
    tec_end(); // nothing shown: nothing happens

    // A fresh keyboard types plain letters again.
    tec_execute(false, true);
    edit->clear();
    click(66);
    EXPECT_EQ(edit->text(), QStringLiteral("b"));
}

TEST_F(Teclado, TheLoginWindowsButtonOpensItWithItsCloseButton)
{
    vxteclado::install();
    // A reference to the program-wide hooks, so clearing it at the end takes them out for the
    // tests that follow.
    auto &hooks = vxusercontrol::touchKeyboard();
    hooks.open();
    TFrmTeclado *f = vxteclado::form();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->Compact());
    EXPECT_FALSE(f->PnAtalho->isVisible());
    EXPECT_TRUE(f->BtnFechar->isVisible());
    hooks.close();
    EXPECT_EQ(vxteclado::form(), nullptr);
    hooks = {};
}

TEST_F(Teclado, PlaceAndCompactStrip)
{
    struct Case
    {
        QSize screen;
        QRect expected;
    };
    // The keyboard is 980 wide, or the screen's width less 8 if that is smaller, and ends 8 above
    // the bottom. On 1366 it starts at 1366 - 8 - 980 = 378; on 800 it shrinks to 792; 988 is the
    // narrowest screen that holds it whole, starting at 0.
    for (const Case &c : {Case{{1366, 768}, {378, 768 - 279 - 8, 980, 279}},
                          Case{{800, 600}, {0, 600 - 279 - 8, 792, 279}},
                          Case{{988, 700}, {0, 700 - 279 - 8, 980, 279}}}) {
        const QRect r = vxteclado::standardGeometry(c.screen);
        EXPECT_EQ(r, c.expected) << c.screen.width();
    }
    const QRect big = vxteclado::standardGeometry({1366, 768});
    EXPECT_EQ(1366 - (big.x() + big.width()), 8);

    tec_execute(false, false);
    TFrmTeclado *f = vxteclado::form();
    const QRect full = f->geometry();
    EXPECT_EQ(full, vxteclado::standardGeometry(f->screen()->geometry().size()));
    EXPECT_TRUE(f->PnAtalho->isVisible());
    EXPECT_FALSE(f->BtnFechar->isVisible());

    click(16); // held Shift is let go by the switch
    QTest::mouseClick(f->BtnMostraEsconde, Qt::LeftButton);
    EXPECT_TRUE(f->Compact());
    EXPECT_FALSE(f->Shift());
    EXPECT_EQ(f->BtnShift1->Theme(), f->Tema);
    // The strip sits in the lower right corner of the full keyboard. right() is the last pixel
    // inside, hence the 1 added before taking off the width of 51; below, 231 + 48 = 279 reaches
    // the same bottom edge.
    EXPECT_EQ(f->geometry(), QRect(full.right() + 1 - 51, full.top() + 231, 51, 48));
    EXPECT_TRUE(f->BtnMostraEsconde->isVisible());
    // Measured in the form's coordinates, because the button's own position is relative to its
    // parent.
    EXPECT_EQ(f->BtnMostraEsconde->mapTo(f, QPoint(0, 0)).y(), 2);
    tec_setposition(); // stays compact
    EXPECT_EQ(f->width(), 51);
    // The second click must bring back exactly the first place and size, not just the width.
    QTest::mouseClick(f->BtnMostraEsconde, Qt::LeftButton);
    EXPECT_FALSE(f->Compact());
    EXPECT_EQ(f->geometry(), full);

    // The whole keyboard as on a wide screen, Shift held.
    click(16);
    f->resize(980, 279);
    f->grab().save(QStringLiteral("/tmp/syswin_keyboard.png"));
    click(16);
}
