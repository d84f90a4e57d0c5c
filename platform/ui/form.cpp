#include "form.h"

#include "guardedcall.h"
#include "modal.h"
#include "screenfit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextEdit>
#include <QVariant>

namespace ui {

namespace {

const char *const kTagProperty = "Tag";

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Controls that give Enter a meaning of their own.
bool keepsEnter(const QWidget *w)
{
    return dynamic_cast<const DialogKeyTarget *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// A key that runs a command: the function keys, with or without modifiers.
bool isCommandKey(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

} // namespace

void commitFocusedEditor(QWidget *window)
{
    QWidget *focused = QApplication::focusWidget();
    if (!window || !focused || focused->window() != window->window())
        return;
    // The editor itself, or the box its inner line edit belongs to.
    for (QWidget *w : {focused, focused->parentWidget()}) {
        if (auto *target = dynamic_cast<EditCommitTarget *>(w)) {
            target->CommitEdit();
            return;
        }
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            spin->interpretText();
            return;
        }
    }
}

int Tag(const QObject *control)
{
    return control ? control->property(kTagProperty).toInt() : 0;
}

void setTag(QObject *control, int tag)
{
    if (control)
        control->setProperty(kTagProperty, tag);
}

Form::Form(QWidget *owner) : QDialog(owner)
{
    // The key preview must see keys before the focused control does, so the
    // form watches the application's events and picks those of its controls.
    qApp->installEventFilter(this);
}

Form::~Form()
{
    qApp->removeEventFilter(this);
}

void Form::setModalResult(int value)
{
    m_modalResult = value;
    if (value != mrNone && isVisible() && isModal())
        done(value);
}

int Form::ShowModal()
{
    return execModal(*this);
}

void Form::done(int result)
{
    m_modalResult = result;
    QDialog::done(result);
}

void Form::reject()
{
    // Closing the window, by the window manager or by Esc, cancels.
    done(mrCancel);
}

void Form::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (OnKeyDown)
        OnKeyDown(key, shift);
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->window() == this && previewKey(w, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool Form::previewKey(QWidget *receiver, QKeyEvent *event)
{
    // A key that a control leaves unhandled travels up to its parents; only
    // its first delivery, to the focused control, is previewed.
    QWidget *first = focusWidget() ? focusWidget() : this;
    if (receiver != first)
        return false;
    int key = event->key();
    if (isCommandKey(key) && !callGuarded(this, [&] { commitFocusedEditor(this); })) {
        event->accept();
        return true;
    }
    if (m_keyPreview) {
        // A key that runs a command (F2 clicks "Enviar", "Gerar") runs it as
        // a click does: an error it raises is shown and ends the command
        // here, instead of unwinding through the focused control's event.
        const Qt::KeyboardModifiers shift = event->modifiers();
        if (!callGuarded(this, [&] { FormKeyDown(key, shift); })) {
            event->accept();
            return true;
        }
        if (key == 0) {
            event->accept();
            return true;
        }
    }
    if (m_enterAsTab && isEnterKey(key) && event->modifiers() == Qt::NoModifier && !keepsEnter(receiver)) {
        focusNextChild();
        event->accept();
        return true;
    }
    return false;
}

bool Form::dispatchDialogKey(int key, Qt::KeyboardModifiers shift)
{
    const auto controls = findChildren<QWidget *>();
    for (QWidget *w : controls) {
        auto *target = dynamic_cast<DialogKeyTarget *>(w);
        if (target && target->DialogKey(key, shift))
            return true;
    }
    return false;
}

void Form::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Enter presses the default button: the command sees what was typed.
    if (isEnterKey(key))
        commitFocusedEditor(this);
    if ((isEnterKey(key) || key == Qt::Key_Escape) && dispatchDialogKey(key, event->modifiers())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form::showEvent(QShowEvent *event)
{
    m_modalResult = mrNone;
    if (!event->spontaneous())
        fitToScreen(*this);
    QDialog::showEvent(event);
}

} // namespace ui
