#pragma once
// Runs a user command (a key, a click) the way the guarded application runs an
// event handler: the silent abort stops it without a word, any other error goes
// to the program's error handler, and nothing unwinds into the caller. Windows
// use it where an error must stop one command but not the window's own flow.
#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>

namespace ui {

// Hands an error that escaped a command to the installed handler
// (exceptionhook.h), or shows it in a plain error box when none is installed.
void reportUnhandled(QObject *receiver, const std::exception &error);

// Runs the command; false when it ended with an exception (the silent abort
// included), which has then been dealt with as described above.
bool callGuarded(QObject *receiver, const std::function<void()> &command);

// The command wrapped in callGuarded, for a signal's slot (a timer's timeout,
// a tool button's click): whatever it throws stops at the slot's edge and
// never unwinds through Qt's event dispatch.
// The signal's arguments are passed on when the command takes them.
template <class F> auto guarded(QObject *receiver, F command)
{
    return [receiver, command = std::move(command)](const auto &...args) {
        callGuarded(receiver, [&] {
            if constexpr (std::is_invocable_v<const F &, decltype(args)...>)
                command(args...);
            else
                command();
        });
    };
}

} // namespace ui
