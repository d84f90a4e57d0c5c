#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// The room kept for the frame: as measured, but never less than the assumed
// title bar above the window (a window manager may add its title bar only
// once the window is on the screen).
QMargins roomForFrame(const QWidget &window)
{
    QMargins m = frameMargins(window);
    m.setTop(std::max(m.top(), kAssumedTitleBar));
    return m;
}

} // namespace

QMargins frameMargins(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    return {0, kAssumedTitleBar, 0, 0};
}

QRect availableArea(const QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
}

QSize largestClientSize(const QWidget &window)
{
    const QRect inside = availableArea(window).marginsRemoved(roomForFrame(window));
    return {std::max(inside.width(), 1), std::max(inside.height(), 1)};
}

void fitToScreen(QWidget &window)
{
    if (!window.isWindow() || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QSize size = window.size().boundedTo(largestClientSize(window)).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);

    // Where the window itself goes, its frame's room around it inside the area.
    const QRect inside = availableArea(window).marginsRemoved(roomForFrame(window));
    QPoint at;
    if (!window.testAttribute(Qt::WA_Moved)) {
        at = inside.topLeft() + QPoint((inside.width() - size.width()) / 2, (inside.height() - size.height()) / 2);
    } else {
        at = window.geometry().topLeft();
        at.setX(std::min(at.x(), inside.right() + 1 - size.width()));
        at.setY(std::min(at.y(), inside.bottom() + 1 - size.height()));
    }
    at.setX(std::max(at.x(), inside.left()));
    at.setY(std::max(at.y(), inside.top()));
    // A window is moved by its frame's corner.
    const QMargins frame = frameMargins(window);
    const QPoint corner = at - QPoint(frame.left(), frame.top());
    if (corner != window.pos())
        window.move(corner);
}

} // namespace ui
