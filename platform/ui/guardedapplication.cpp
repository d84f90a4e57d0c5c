#include "guardedapplication.h"

#include "exceptionhook.h"
#include "exceptions.h"
#include "guardedcall.h"

namespace ui {

bool notifyGuarded(QObject *receiver, QEvent *event)
{
    try {
        auto *app = static_cast<QApplication *>(QCoreApplication::instance());
        return app->QApplication::notify(receiver, event);
    } catch (const rtl::EAbort &) {
        // The silent abort stops the command and says nothing.
    } catch (const std::exception &e) {
        reportUnhandled(receiver, e);
    } catch (...) {
        reportUnhandled(receiver, rtl::Exception(QStringLiteral("Unknown exception")));
    }
    return false;
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    return notifyGuarded(receiver, event);
}

} // namespace ui
