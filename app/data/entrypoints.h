#pragma once
// The program's named entry points: the commands of the menus and buttons,
// the windows and the print routines that areas built on top of the
// application core provide. Each area registers its own in an install
// function that the program's entry calls at start-up, so the core can name a
// command without linking the code behind it.
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QObject;

namespace entrypoints {

// A command receives the object that raised it (the menu item, the button).
using Command = std::function<void(QObject *sender)>;
using Window = std::function<void()>;
using PrintRoutine = std::function<void(const QVariantList &args)>;
// A window or routine that takes the caller's inputs and gives its results
// back in one map of named values; a window puts its modal result under
// "ModalResult".
using Call = std::function<void(QVariantMap &values)>;

// The message of the window shown for what is not built yet.
QString PlaceholderMessage();

// Registering a name again replaces the earlier entry.
void RegisterCommand(const QString &name, Command command);
void RegisterWindow(const QString &name, Window window);
void RegisterPrint(const QString &name, PrintRoutine routine);
void RegisterCall(const QString &name, Call call);
void Unregister(const QString &name);
bool HasCommand(const QString &name);
bool HasWindow(const QString &name);
bool HasPrint(const QString &name);
bool HasCall(const QString &name);
// The command registered under the name; empty when there is none.
Command CommandOf(const QString &name);

// Runs the command; an unregistered one opens the placeholder window titled
// with the caption.
void RunCommand(const QString &name, const QString &caption, QObject *sender);
// Opens the window (a registered call with no inputs when no plain window
// has the name); an unregistered one opens the placeholder.
void OpenWindow(const QString &name, const QString &caption);
// Runs the call; false, with the values untouched, when none is registered.
bool RunCall(const QString &name, QVariantMap &values);
// Opens the window through its call and returns its "ModalResult"; an
// unregistered one opens the placeholder and gives 2 (cancelled).
int OpenWindowWith(const QString &name, const QString &caption, QVariantMap &values);
// Runs the print routine; an unregistered one opens the placeholder titled
// with the caption ("Impressão" when empty).
void RunPrint(const QString &name, const QVariantList &args = {}, const QString &caption = {});
// The modal window "Esta função ainda não está disponível nesta versão."
void ShowPlaceholder(const QString &caption);

// The whole registry kept aside and put back as it was: the test programs
// start each test from the registry the test before it found, so no test
// depends on what an earlier one installed. Saves nest.
void SaveRegistry();
void RestoreRegistry();

} // namespace entrypoints
