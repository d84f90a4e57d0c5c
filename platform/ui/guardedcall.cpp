/*
 * Runs a command inside a catch-all frame and passes what it throws, except the silent abort, to
 * the installed handler or an error box; the caller learns of the failure only from the false
 * result.
 */
#include "guardedcall.h"

#include "exceptionhook.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace ui {

void reportUnhandled(QObject *receiver, const std::exception &e)
{
    try {
        const UnhandledErrorHandler &handler = unhandledErrorHandler();
        if (!handler) {
            QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(),
                                  errorMessage(e));
            return;
        }
        // Read at reporting time, after the command has unwound, so these name the window and
        // control active now.
        const QWidget *form = QApplication::activeWindow();
        const QWidget *control = QApplication::focusWidget();
        handler(receiver, e, form ? form->objectName() : QString(),
                control ? control->objectName() : QString());
    } catch (...) {
        // Reporting an error must never end the program.
    }
}

bool callGuarded(QObject *receiver, const std::function<void()> &command)
{
    // The clauses are tried in order: the silent abort must come first, or a broader one would
    // report it.
    try {
        command();
        return true;
    } catch (const rtl::EAbort &) {
        // The silent abort stops the command and says nothing.
    } catch (const std::exception &e) {
        reportUnhandled(receiver, e);
    } catch (...) {
        reportUnhandled(receiver, rtl::Exception(QStringLiteral("Unknown exception")));
    }
    return false;
}

} // namespace ui
