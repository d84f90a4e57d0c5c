#include "guardedapplication.h"

#include "exceptionhook.h"
#include "exceptions.h"
#include "guardedcall.h"
#include "wheelguard.h"

namespace ui {

namespace {

void warnUnguarded(QObject *receiver, QEvent *event)
{
    qCritical("Exception escaped an unguarded handler of %s (%s), event %d",
              receiver ? receiver->metaObject()->className() : "?",
              receiver ? qPrintable(receiver->objectName()) : "", event ? int(event->type()) : -1);
}

} // namespace

// The last resort: handlers catch their own errors (callGuarded), so an
// exception that gets this far has already unwound through Qt's frames. It is
// still reported to the user, and named on the error output as a handler to
// guard.
bool notifyGuarded(QObject *receiver, QEvent *event)
{
    try {
        auto *app = static_cast<QApplication *>(QCoreApplication::instance());
        return app->QApplication::notify(receiver, event);
    } catch (const rtl::EAbort &) {
        // The silent abort stops the command and says nothing.
    } catch (const std::exception &e) {
        warnUnguarded(receiver, event);
        reportUnhandled(receiver, e);
    } catch (...) {
        warnUnguarded(receiver, event);
        reportUnhandled(receiver, rtl::Exception(QStringLiteral("Unknown exception")));
    }
    return false;
}

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installWheelGuard();
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    return notifyGuarded(receiver, event);
}

} // namespace ui
