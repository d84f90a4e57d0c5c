#pragma once
// The screen's numbered cursors: a unit registers a cursor of its own under a
// number (negative, as the stock ones are) and any window shows it by that
// number. A cursor is made from its factory the first time it is asked for, so
// a unit can register it before the application object exists.
#include <QCursor>
#include <functional>

namespace ui {

void setScreenCursor(int number, std::function<QCursor()> make);
// Forgets the cursor (a unit's finalisation destroys its own).
void removeScreenCursor(int number);
bool hasScreenCursor(int number);
// The cursor under this number; the arrow when none is registered.
QCursor screenCursor(int number);

} // namespace ui
