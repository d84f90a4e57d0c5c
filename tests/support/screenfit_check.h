#pragma once
// The check that a window fits the smallest screen the stores have, 1366x768, under a window
// manager: the window's frame, with a title bar of at least 30 pixels above the window, lies
// inside the screen (a maximised one is framed by the window manager), and each button of its
// buttons row is shown whole, not cut by the window's edge nor hidden in a scrolled body.
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>

namespace screenfit {

inline void expectFits(const QWidget &window, std::initializer_list<const QWidget *> buttons)
{
    constexpr int kTitleBar = 30;
    const QRect screen(0, 0, 1366, 768);
    QRect frame = window.frameGeometry();
    // A maximised window is framed by the window manager inside the screen's work area.
    if (!(window.windowState() & Qt::WindowMaximized))
        frame.setTop(std::min(frame.top(), window.geometry().top() - kTitleBar));
    EXPECT_TRUE(screen.contains(frame)) << "frame at " << frame.x() << "," << frame.y() << " of " << frame.width()
                                        << "x" << frame.height();
    for (const QWidget *b : buttons) {
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(b->isVisible());
        const QRect inWindow(b->mapTo(&window, QPoint(0, 0)), b->size());
        EXPECT_TRUE(window.rect().contains(inWindow))
            << "button at " << inWindow.x() << "," << inWindow.y() << " of a window " << window.width() << "x"
            << window.height();
        EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect()) << "the button is partly hidden";
    }
}

} // namespace screenfit
