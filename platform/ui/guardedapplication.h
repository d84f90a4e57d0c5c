#pragma once
// The application object of the program: no exception thrown inside an event
// handler may unwind into the event loop. It goes to the installed handler
// (exceptionhook.h) and the loop goes on. The mouse wheel leaves the value
// controls without the focus alone (wheelguard.h).
#include <QApplication>

namespace ui {

// Delivers the event as QApplication::notify does. An exception that escapes
// the receiver is handed to unhandledErrorHandler() or, when none is
// installed, shown in a plain error box; the silent abort (rtl::EAbort) is
// dropped without a word. Returns false after an exception.
bool notifyGuarded(QObject *receiver, QEvent *event);

class GuardedApplication : public QApplication
{
  public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace ui
