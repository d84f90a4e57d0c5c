/*
 * Drives real windows with synthetic key events and scripted answers, then checks what the form's
 * handler saw, what the edit kept and where the focus ended. Windows opened modally are answered
 * by a ui::ModalAnswers object living in the test, so ShowModal and execModal return without a
 * user; a title or class name picks the answer. Typing goes to the focused control, which is why
 * the forms are shown and activated before the focus is set. The error handler and the focus hooks
 * live outside the form and capture locals by reference, so a test puts them back before those
 * locals go away.
 */
#include "platform/ui/exceptionhook.h"
#include "platform/ui/form.h"
#include "platform/ui/formhooks.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A form with two edits, the first focused, shown and active.
struct EditForm
{
    // Declared first because members are built in order and both edits need it as their parent. It
    // also deletes them, so the raw pointers need no cleanup.
    ui::Form form;
    QLineEdit *first = new QLineEdit(&form);
    QLineEdit *second = new QLineEdit(&form);

    // Shows and activates the form before asking for the focus: in a window that is not active,
    // setFocus only marks the control that would get it later.
    EditForm()
    {
        first->setObjectName(QStringLiteral("first"));
        second->setObjectName(QStringLiteral("second"));
        second->move(0, 40);
        form.show();
        QApplication::setActiveWindow(&form);
        first->setFocus();
    }
};

} // namespace

TEST(UiForm, TagIsAPropertyOfEveryControlAndZeroUntilSet)
{
    QWidget w;
    EXPECT_EQ(ui::Tag(&w), 0);
    ui::setTag(&w, 9999);
    EXPECT_EQ(ui::Tag(&w), 9999);
    // The tag can also be read by name through Qt's property system, so code holding just a
    // QObject gets the same number.
    EXPECT_EQ(w.property("Tag").toInt(), 9999);
    EXPECT_EQ(ui::Tag(nullptr), 0);
}

TEST(UiForm, ModalResultClosesOnlyWhenNotZeroAndClosingCancels)
{
    ui::ModalAnswers answers;
    // The callback runs while the window is open, so it can look between the two assignments:
    // mrNone leaves the form visible, mrOk hides it at once. The cast holds because the window
    // with this title is a ui::Form.
    answers.add(QStringLiteral("Zero"), [](QDialog &d) {
        auto &form = static_cast<ui::Form &>(d);
        form.setModalResult(ui::mrNone);
        EXPECT_TRUE(form.isVisible());
        form.setModalResult(ui::mrOk);
        EXPECT_FALSE(form.isVisible());
        return form.result();
    });
    answers.add(QStringLiteral("Closed"), [](QDialog &d) {
        d.close();
        return d.result();
    });
    answers.add(QStringLiteral("Esc"), ui::answerKey(Qt::Key_Escape));

    // The window title picks the answer. Each round gets a new form, so no result carries over,
    // and the value returned by ShowModal must agree with the one the form keeps.
    for (const auto &[title, expected] :
         {std::pair{"Zero", ui::mrOk}, {"Closed", ui::mrCancel}, {"Esc", ui::mrCancel}}) {
        ui::Form form;
        form.setWindowTitle(QString::fromLatin1(title));
        EXPECT_EQ(form.ShowModal(), expected) << title;
        EXPECT_EQ(form.ModalResult(), expected) << title;
    }
}

TEST(UiForm, KeyPreviewSeesKeysBeforeTheFocusedControl)
{
    EditForm f;
    f.form.setKeyPreview(true);
    QList<int> seen;
    // The key comes by reference, and setting it to zero stops it before the edit: typing "axb"
    // leaves "ab", although all three letters are recorded.
    f.form.OnKeyDown = [&](int &key, Qt::KeyboardModifiers) {
        seen.append(key);
        if (key == Qt::Key_X)
            key = 0; // swallowed
    };
    QTest::keyClicks(f.first, QStringLiteral("axb"));
    EXPECT_EQ(f.first->text(), QStringLiteral("ab"));
    // Each key once, although keys the edit ignores travel up to the form.
    QTest::keyClick(f.first, Qt::Key_F5);
    EXPECT_EQ(seen, (QList<int>{Qt::Key_A, Qt::Key_X, Qt::Key_B, Qt::Key_F5}));

    // With the preview off, the letter goes straight to the edit and the list stays at the four
    // keys recorded so far.
    f.form.setKeyPreview(false);
    QTest::keyClick(f.first, Qt::Key_C);
    EXPECT_EQ(seen.size(), 4);
}

// A key that runs a failing command (F2 on a form whose command throws)
// shows the error as a click would, and the focused edit's event ends there.
TEST(UiForm, AKeysFailingCommandIsShownAndStopsAtTheForm)
{
    QStringList mostrados;
    // The handler is shared by the whole program and the replacement writes to a local list, so
    // the previous one is kept here and put back before that list goes away.
    const ui::UnhandledErrorHandler antes = ui::unhandledErrorHandler();
    ui::unhandledErrorHandler() = [&](QObject *, const std::exception &e, const QString &, const QString &) {
        mostrados << ui::errorMessage(e);
    };
    {
        // The inner block destroys the form while the replacement handler is still in place.
        EditForm f;
        f.form.setKeyPreview(true);
        f.form.OnKeyDown = [](int &key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F2)
                throw rtl::Exception(QStringLiteral("Servidor SMTP não configurado."));
        };
        QTest::keyClick(f.first, Qt::Key_F2);
        // Typing after the failure shows that the form goes on handling keys and that the edit is
        // still usable.
        QTest::keyClicks(f.first, QStringLiteral("ab"));
        EXPECT_EQ(f.first->text(), QStringLiteral("ab"));
    }
    ui::unhandledErrorHandler() = antes;
    EXPECT_EQ(mostrados, QStringList{QStringLiteral("Servidor SMTP não configurado.")});
}

TEST(UiForm, EnterMovesToTheNextControlWhenAskedTo)
{
    EditForm f;
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(f.form.focusWidget(), f.first);
    f.form.setEnterAsTab(true);
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(f.form.focusWidget(), f.second);
}

namespace {

// An edit that hands over what was typed only as the focus leaves it or
// when asked, as the program's date and number edits do.
class LeavingEdit : public QLineEdit, public ui::EditCommitTarget
{
  public:
    using QLineEdit::QLineEdit;
    // The last value handed over; it lags behind text() until CommitEdit runs.
    QString value;
    void CommitEdit() override { value = text(); }

  protected:
    // Commits before the base class handles the event, since QLineEdit may emit editingFinished
    // there and its receivers should find the new value.
    void focusOutEvent(QFocusEvent *e) override
    {
        CommitEdit();
        QLineEdit::focusOutEvent(e);
    }
};

} // namespace

// A command key pressed in an edit just typed in: the command sees the
// typed value, whether the form previews its keys, answers them afterwards
// or presses its default button with Enter, and the edit keeps the focus.
TEST(UiForm, CommandKeysSeeTheValueJustTyped)
{
    const struct
    {
        const char *caso;
        bool preview;
        int key;
    } casos[] = {
        {"F2 previewed", true, Qt::Key_F2},
        {"Ctrl+F9 previewed", true, Qt::Key_F9},
        {"F2 after the edit", false, Qt::Key_F2},
        {"Enter on the default button", false, Qt::Key_Return},
    };
    for (const auto &c : casos) {
        ui::Form form;
        auto *edit = new LeavingEdit(&form);
        auto *ok = new QPushButton(QStringLiteral("OK F2"), &form);
        ok->move(0, 40);
        ok->setDefault(true);
        // A marker that no edit produces, to tell a command that never ran from one that ran and
        // saw an empty value.
        QString seen = QStringLiteral("<nothing>");
        auto run = [&] { seen = edit->value; };
        QObject::connect(ok, &QPushButton::clicked, run);
        form.setKeyPreview(c.preview);
        form.OnKeyDown = [&](int &key, Qt::KeyboardModifiers) {
            // Enter is left alone here so that the default button's click runs the command. The
            // other keys are set to zero, which ends them at the form.
            if (key == c.key && key != Qt::Key_Return) {
                key = 0;
                run();
            }
        };
        // Without the preview the form answers the key once the edit leaves it.
        struct AfterEdit : QObject
        {
            std::function<void()> run;
            int key;
            // Installed on the form, it sees a key only after the edit has ignored it and Qt has
            // passed it up to the parent. Returning true ends the event there.
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == key) {
                    run();
                    return true;
                }
                return false;
            }
        } after;
        after.run = run;
        after.key = c.key;
        if (!c.preview && c.key != Qt::Key_Return)
            form.installEventFilter(&after);
        form.show();
        QApplication::setActiveWindow(&form);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("31/03/2020"));
        // Typing alone must not hand the value over, otherwise the check after the command key
        // would prove nothing.
        ASSERT_TRUE(edit->value.isEmpty()) << c.caso;
        QTest::keyClick(edit, Qt::Key(c.key), c.key == Qt::Key_F9 ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(seen, QStringLiteral("31/03/2020")) << c.caso;
        EXPECT_TRUE(edit->hasFocus()) << c.caso;
        EXPECT_EQ(edit->text(), QStringLiteral("31/03/2020")) << c.caso;
    }
}

// Qt's own spin boxes that read their text only on leaving it do the same.
TEST(UiForm, CommandKeyReadsTheNumberTypedInASpinBox)
{
    ui::Form form;
    auto *spin = new QSpinBox(&form);
    spin->setRange(0, 999);
    // Without keyboard tracking, value() stays at the old number while the digits are typed; with
    // it, the test would pass without any help from the form.
    spin->setKeyboardTracking(false);
    // Outside the range 0 to 999, so a command that never ran cannot look like a value read.
    int seen = -1;
    form.setKeyPreview(true);
    form.OnKeyDown = [&](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F2) {
            key = 0;
            seen = spin->value();
        }
    };
    form.show();
    QApplication::setActiveWindow(&form);
    spin->setFocus();
    // Selects the initial "0" so that the typed digits replace it.
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("42"));
    ASSERT_EQ(spin->value(), 0);
    QTest::keyClick(spin, Qt::Key_F2);
    EXPECT_EQ(seen, 42);
    EXPECT_TRUE(spin->hasFocus());
}

TEST(UiModal, AnswersGoByTitleBeforeClassAndInTurn)
{
    // The class answers are added first on purpose: the titled window must still get 1, so the
    // order of adding does not decide between title and class.
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("QDialog"), 7);
    answers.add(QStringLiteral("ui::Form"), 5);
    answers.add(QStringLiteral("Exclusão"), 1);
    answers.add(QStringLiteral("Exclusão"), 2);

    ui::Form titled;
    titled.setWindowTitle(QStringLiteral("Exclusão"));
    EXPECT_EQ(ui::execModal(titled), 1);
    EXPECT_EQ(ui::execModal(titled), 2);
    EXPECT_EQ(ui::execModal(titled), 2); // the last answer stays

    ui::Form other;
    other.setWindowTitle(QStringLiteral("Outro"));
    // Both class answers fit a ui::Form, which is also a QDialog; 5 is taken before 7.
    EXPECT_EQ(ui::execModal(other), 5); // the most derived class first
    QDialog plain;
    EXPECT_EQ(ui::execModal(plain), 7);

    // Three openings of the titled window, one of the other form and one of the plain dialog, in
    // that order, so index 3 is the form answered by its class.
    ASSERT_EQ(answers.opened().size(), 5);
    EXPECT_EQ(answers.opened().at(0).title, QStringLiteral("Exclusão"));
    EXPECT_EQ(answers.opened().at(3).className, QStringLiteral("ui::Form"));
}

TEST(UiModal, AWindowWithoutAnswerIsCancelledAndRecorded)
{
    // No answers are added, yet the object still takes over modal windows, so ShowModal returns
    // instead of waiting for a user.
    ui::ModalAnswers answers;
    ui::Form form;
    form.setWindowTitle(QStringLiteral("Sem resposta"));
    EXPECT_EQ(form.ShowModal(), ui::mrCancel);
    ASSERT_EQ(answers.opened().size(), 1);
    EXPECT_FALSE(answers.opened().at(0).answered);
    EXPECT_FALSE(form.isVisible());
}

TEST(UiModal, TheAnsweredWindowIsShownAndHiddenAfterwards)
{
    ui::ModalAnswers answers;
    bool wasVisible = false;
    answers.add(QStringLiteral("ui::Form"), [&](QDialog &d) {
        wasVisible = d.isVisible() && d.isModal();
        return 1;
    });
    ui::Form form;
    EXPECT_EQ(form.ShowModal(), 1);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(ui::modalAnswersActive());
}

TEST(UiHooks, FocusAndActivationAreReported)
{
    QList<QPair<QString, QString>> moves;
    // Either side may be null, as when the focus comes from no control; an empty name stands for
    // that.
    ui::setFocusChangeHook([&](QWidget *previous, QWidget *current) {
        moves.append(
            {previous ? previous->objectName() : QString(), current ? current->objectName() : QString()});
    });
    QList<QWidget *> activated;
    ui::setActiveFormHook([&](QWidget *form) { activated.append(form); });

    EditForm f;
    f.second->setFocus();
    EXPECT_TRUE(activated.contains(&f.form));
    EXPECT_EQ(ui::activeForm(), &f.form);
    EXPECT_EQ(ui::activeControl(), f.second);
    ASSERT_FALSE(moves.isEmpty());
    // The form's constructor focused the first edit and the test then moved to the second, so this
    // pair comes last.
    EXPECT_EQ(moves.last(), qMakePair(QStringLiteral("first"), QStringLiteral("second")));

    // Empty functions take the hooks out. This must happen before the captured lists are
    // destroyed, and the focus change below confirms that nothing more is recorded.
    ui::setFocusChangeHook({});
    ui::setActiveFormHook({});
    const auto count = moves.size();
    f.first->setFocus();
    EXPECT_EQ(moves.size(), count);
}
