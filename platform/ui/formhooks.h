#pragma once
// The two notices the main window follows while the program runs: another
// window became the active form, and the focus moved to another control.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace ui {

// The active form and the focused control of the screen (null when none).
QWidget *activeForm();
QWidget *activeControl();

using ActiveFormHook = std::function<void(QWidget *form)>;
using FocusChangeHook = std::function<void(QWidget *previous, QWidget *current)>;

// Installs the hooks (an empty function removes one). The active-form hook
// runs whenever a window of the program is activated; the focus hook whenever
// the focused control changes.
void setActiveFormHook(ActiveFormHook hook);
void setFocusChangeHook(FocusChangeHook hook);

} // namespace ui
