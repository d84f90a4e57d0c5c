#pragma once
// The mouse wheel over a form: a control that changes a value with the wheel
// (combo box, spin box, date edit, slider) takes the wheel only while it has
// the focus. Over any other such control the wheel scrolls the window under
// it, as over a label, and the control keeps its value; the wheel never gives
// it the focus either.
#include <QObject>

namespace ui {

// Installs the guard on the application, once (later calls do nothing). The
// program's application object installs it as it starts.
void installWheelGuard();

// Whether the guard takes the wheel from this control: a value control
// without the focus.
bool wheelGuarded(const QObject *control);

} // namespace ui
