#include "modal.h"

#include "screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QtGlobal>

#include <stdexcept>

namespace ui {

namespace {

// The last answer of a key stays for later windows once used, until a new
// answer for the key is added.
struct Entry
{
    ModalAnswer answer;
    bool used = false;
};

struct Script
{
    QMap<QString, QList<Entry>> answers;
    QList<OpenedWindow> opened;
};

// One scope at a time.
Script *&currentScript()
{
    static Script *script = nullptr;
    return script;
}

ModalAnswer takeAnswer(Script &script, const QString &key)
{
    auto it = script.answers.find(key);
    if (it == script.answers.end() || it->isEmpty())
        return {};
    if (it->size() > 1)
        return it->takeFirst().answer;
    it->first().used = true;
    return it->first().answer;
}

ModalAnswer answerFor(Script &script, const QDialog &dialog)
{
    if (ModalAnswer a = takeAnswer(script, dialog.windowTitle()))
        return a;
    for (const QMetaObject *m = dialog.metaObject(); m; m = m->superClass())
        if (ModalAnswer a = takeAnswer(script, QString::fromLatin1(m->className())))
            return a;
    return {};
}

int runScripted(Script &script, QDialog &dialog)
{
    OpenedWindow record{QString::fromLatin1(dialog.metaObject()->className()), dialog.windowTitle()};
    const ModalAnswer answer = answerFor(script, dialog);
    if (!answer) {
        qCritical("No scripted answer for the modal window \"%s\" (%s)", qPrintable(record.title),
                  qPrintable(record.className));
        record.result = 2; // cancelled
        script.opened.append(record);
        return record.result;
    }
    // Shown for real, so that the window's show handlers run and its
    // controls can be driven, but without a nested event loop.
    dialog.setResult(0);
    dialog.setModal(true);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QCoreApplication::processEvents();
    const QPointer<QDialog> guard(&dialog);
    record.result = answer(dialog);
    record.answered = true;
    if (guard && guard->isVisible()) {
        guard->done(record.result);
    }
    script.opened.append(record);
    return record.result;
}

} // namespace

int execModal(QDialog &dialog)
{
    // Sized as showing it would size it, then kept inside the screen.
    if (!dialog.isVisible()) {
        dialog.ensurePolished();
        if (!dialog.testAttribute(Qt::WA_Resized))
            dialog.adjustSize();
        fitToScreen(dialog);
    }
    if (Script *script = currentScript())
        return runScripted(*script, dialog);
    return dialog.exec();
}

ModalAnswer answerResult(int result)
{
    return [result](QDialog &) { return result; };
}

ModalAnswer answerKey(int key)
{
    return [key](QDialog &dialog) {
        QWidget *target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        return dialog.isVisible() ? 2 : dialog.result();
    };
}

ModalAnswers::ModalAnswers()
{
    // Checked in every build: a second scope would replace the first one's
    // answers (and lose them) while the first still reads them.
    if (currentScript())
        throw std::logic_error("ui::ModalAnswers: another scope of answers is still active");
    currentScript() = new Script;
}

ModalAnswers::~ModalAnswers()
{
    delete currentScript();
    currentScript() = nullptr;
}

void ModalAnswers::add(const QString &titleOrClass, ModalAnswer answer)
{
    QList<Entry> &entries = currentScript()->answers[titleOrClass];
    entries.removeIf([](const Entry &e) { return e.used; });
    entries.append({std::move(answer)});
}

const QList<OpenedWindow> &ModalAnswers::opened() const
{
    return currentScript()->opened;
}

bool modalAnswersActive()
{
    return currentScript() != nullptr;
}

} // namespace ui
