#pragma once
// Windows that fit the screen: a window, its window-manager frame included,
// stays inside the screen's available area (the screen without the desktop's
// panels). Before a window has been shown its frame is not known yet; a title
// bar of kAssumedTitleBar pixels is assumed then.
#include <QMargins>
#include <QRect>

class QWidget;

namespace ui {

constexpr int kAssumedTitleBar = 30;

// What the frame adds around the window: measured once the window manager
// has framed it, otherwise the assumed title bar alone.
QMargins frameMargins(const QWidget &window);

// The screen's available area of the window (its own screen, or the primary).
QRect availableArea(const QWidget &window);

// The largest size the window itself (without its frame) may have: the
// available area less the frame, with at least the assumed title bar above.
QSize largestClientSize(const QWidget &window);

// Shrinks the window to the largest client size where it is bigger and places
// it so that its frame (the title bar at least as tall as assumed) lies inside
// the available area: centred when it was never placed, pushed back inside
// when it was. A maximised or full-screen window is left to the window manager.
void fitToScreen(QWidget &window);

} // namespace ui
