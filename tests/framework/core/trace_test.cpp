/*
 * Checks the in-memory trace that TraceExec fills: calls are kept between start and stop unless
 * the busy state is set, and as this state is global the fixture resets it after each test.
 */
#include "vx_trataerros.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class TraceTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        vxtrace::setBusy(false);
        vxtrace::stop();
    }
};

TEST_F(TraceTest, RecordsNothingWhileOff)
{
    TraceExec(QStringLiteral("Antes"), QStringLiteral("X1"));
    vxtrace::start();
    EXPECT_TRUE(vxtrace::lines().isEmpty());
    vxtrace::stop();
    TraceExec(QStringLiteral("Depois"), QStringLiteral("X2"));
    // A call made while stopped is not saved up for the next start.
    vxtrace::start();
    EXPECT_TRUE(vxtrace::lines().isEmpty());
}

TEST_F(TraceTest, LineFormat)
{
    vxtrace::start();
    TraceExec(QStringLiteral("TDM.ConcluirVenda"), QStringLiteral("DM6260"));
    const QStringList l = vxtrace::lines();
    ASSERT_EQ(l.size(), 1);
    const QRegularExpression re(
        QStringLiteral("^EXECUÇÃO: \\d\\d:\\d\\d:\\d\\d / FUNÇÃO: TDM\\.ConcluirVenda / CODIGO: DM6260$"));
    EXPECT_TRUE(re.match(l[0]).hasMatch()) << l[0].toStdString();
}

TEST_F(TraceTest, KeepsTheLastEightyLines)
{
    vxtrace::start();
    // 81 calls are one more than is kept, so R1 is dropped and R2 becomes the first line.
    for (int i = 1; i <= 81; ++i)
        TraceExec(QStringLiteral("R%1").arg(i), QStringLiteral("C%1").arg(i));
    const QStringList l = vxtrace::lines();
    ASSERT_EQ(l.size(), 80);
    EXPECT_TRUE(l.first().endsWith(QStringLiteral("FUNÇÃO: R2 / CODIGO: C2")));
    EXPECT_TRUE(l.last().endsWith(QStringLiteral("FUNÇÃO: R81 / CODIGO: C81")));
}

TEST_F(TraceTest, BusyHandlerLeavesNoLines)
{
    vxtrace::start();
    TraceExec(QStringLiteral("A"), QStringLiteral("1"));
    {
        // The inner block ends the guard's life before B is traced; B being kept shows that the
        // busy state ends with the guard.
        vxtrace::BusyGuard guard;
        TraceExec(QStringLiteral("WriteLogText"), QStringLiteral("TEXTFILE111"));
    }
    TraceExec(QStringLiteral("B"), QStringLiteral("2"));
    const QStringList l = vxtrace::lines();
    ASSERT_EQ(l.size(), 2);
    EXPECT_FALSE(l.join('\n').contains(QStringLiteral("WriteLogText")));
}

} // namespace
