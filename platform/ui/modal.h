#pragma once
// The one place where the program runs a modal window, and where tests answer
// it. Every modal window (the program's forms, message dialogs, file dialogs)
// is shown through execModal. While a ModalAnswers scope is alive, a window
// whose title or class has a scripted answer is shown without a modal loop,
// the answer runs against the real, visible window and its result is
// returned; a window without an answer is refused with mrCancel and recorded,
// so a test never hangs on a forgotten dialog.
#include <QList>
#include <QString>
#include <functional>

class QDialog;

namespace ui {

// Runs the dialog modally and returns its result.
int execModal(QDialog &dialog);

// A scripted answer: acts on the shown window (sets fields, sends keys) and
// returns the result the window ends with.
using ModalAnswer = std::function<int(QDialog &dialog)>;

// The window ends with this result, as if a button had set it.
ModalAnswer answerResult(int result);
// The key is pressed in the window's focused control; the result is the
// window's result afterwards (mrCancel when the key did not close it).
ModalAnswer answerKey(int key);

// A window opened while answers were scripted.
struct OpenedWindow
{
    QString className;
    QString title;
    int result = 0;
    bool answered = false;
};

class ModalAnswers
{
  public:
    ModalAnswers();
    ~ModalAnswers();
    ModalAnswers(const ModalAnswers &) = delete;
    ModalAnswers &operator=(const ModalAnswers &) = delete;

    // The window title (exact) or class name (the window's class or any base
    // class) that the answer is for; a title wins over a class. Several
    // answers for one key are used in turn; the last one answers every later
    // window until another answer for the key is added.
    void add(const QString &titleOrClass, ModalAnswer answer);
    void add(const QString &titleOrClass, int result) { add(titleOrClass, answerResult(result)); }

    // Windows opened in this scope, in order.
    const QList<OpenedWindow> &opened() const;
};

// True while a ModalAnswers scope is alive.
bool modalAnswersActive();

} // namespace ui
