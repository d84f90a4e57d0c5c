// Waiting for an outside program: the windows keep painting while it runs, what the user
// types or clicks meanwhile is dropped, and its exit code comes back.
#include "platform/os/process.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(RunAndWait, TheMessageLoopRunsAndUserInputIsDroppedWhileTheProgramRuns)
{
    QPushButton button(QStringLiteral("Enviar"));
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // The clerk clicks the button that started the program again.
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_Space);
    });
    timer.start(20);
    const int code = os::runAndWait(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.4; exit 3")});
    timer.stop();

    EXPECT_EQ(code, 3);
    EXPECT_GE(ticks, 5) << "the message loop stood still while the program ran";
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0) << "a click made while waiting started the action again";
    // After the wait the button answers again.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(RunAndWait, AProgramThatCannotStartOrIsKilledGivesMinusOne)
{
    EXPECT_EQ(os::runAndWait(QStringLiteral("/nonexistent/program"), {}), -1);
    EXPECT_EQ(os::runAndWait(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}), -1);
    EXPECT_EQ(os::runAndWait(QStringLiteral("true"), {}), 0);
}
