#include "guardedapplication.h"

#include "exceptionhook.h"
#include "exceptions.h"

#include <QMessageBox>
#include <QWidget>

namespace ui {

namespace {

void report(QObject *receiver, const std::exception &e)
{
    try {
        const UnhandledErrorHandler &handler = unhandledErrorHandler();
        if (!handler) {
            QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(),
                                  errorMessage(e));
            return;
        }
        const QWidget *form = QApplication::activeWindow();
        const QWidget *control = QApplication::focusWidget();
        handler(receiver, e, form ? form->objectName() : QString(),
                control ? control->objectName() : QString());
    } catch (...) {
        // Reporting an error must never end the program.
    }
}

} // namespace

bool notifyGuarded(QObject *receiver, QEvent *event)
{
    try {
        auto *app = static_cast<QApplication *>(QCoreApplication::instance());
        return app->QApplication::notify(receiver, event);
    } catch (const rtl::EAbort &) {
        // The silent abort stops the command and says nothing.
    } catch (const std::exception &e) {
        report(receiver, e);
    } catch (...) {
        report(receiver, rtl::Exception(QStringLiteral("Unknown exception")));
    }
    return false;
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    return notifyGuarded(receiver, event);
}

} // namespace ui
