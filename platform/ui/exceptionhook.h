#pragma once
// Where an exception that escapes an event handler goes. Only QtCore and the
// standard library here, so that window-free code can install the program's
// error handler; the guarded application (guardedapplication.h) calls it.
#include "platform/rtl/exceptions.h"

#include <QString>
#include <exception>
#include <functional>

class QObject;

namespace ui {

// receiver: the object whose event handler failed; activeForm and
// activeControl: object names of the active window and of the focused widget
// (empty when there is none).
using UnhandledErrorHandler = std::function<void(QObject *receiver, const std::exception &error,
                                                 const QString &activeForm, const QString &activeControl)>;

// The one handler of the program; unset, errors get the plain error box.
inline UnhandledErrorHandler &unhandledErrorHandler()
{
    static UnhandledErrorHandler handler;
    return handler;
}

// The text a user reads for an exception: rtl::Exception's message, else what().
inline QString errorMessage(const std::exception &e)
{
    if (const auto *rtlError = dynamic_cast<const rtl::Exception *>(&e))
        return rtlError->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace ui
