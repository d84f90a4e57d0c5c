/*
 * Takes the progress window through its whole life: a status with no window, showing, updating, a
 * second window over the first, and hiding. The functions share one set of references to the
 * current window, its bar and its label, so each call acts on the window shown last. Hiding drops
 * the references at once, while the window itself goes with a deferred delete.
 */
#include "framework/vx_progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Progress, ShowStatusHide)
{
    progress_status(QStringLiteral("sem janela"), 3); // nothing shown: nothing happens
    EXPECT_EQ(vxprogress::window(), nullptr);

    progress_show(QStringLiteral("Importando produtos"), 40);
    QPointer<QWidget> window = vxprogress::window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(400, 120));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Importando produtos"));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(vxprogress::bar()->maximum(), 40);
    EXPECT_EQ(vxprogress::bar()->value(), 0);
    EXPECT_EQ(vxprogress::status()->text(), QStringLiteral("aguardando ..."));

    progress_status(QStringLiteral("Produto 7"), 7);
    EXPECT_EQ(vxprogress::bar()->value(), 7);
    EXPECT_EQ(vxprogress::status()->text(), QStringLiteral("Produto 7"));

    // A second window takes over the references; the first is left as it is.
    progress_show(QStringLiteral("Segunda"), 5);
    // Had the second call scheduled the first window for deletion, it would be gone after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    EXPECT_NE(vxprogress::window(), window.data());
    EXPECT_EQ(vxprogress::bar()->maximum(), 5);
    // The references have moved on, so progress_hide() no longer reaches this window and the test
    // deletes it itself.
    delete window.data();
    window = vxprogress::window();

    progress_hide();
    EXPECT_EQ(vxprogress::window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    progress_hide(); // nothing shown: nothing happens
}
