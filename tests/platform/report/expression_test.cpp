// Data-result expressions and value masks.
#include "platform/report/expression.h"
#include "platform/report/reporttypes.h"
#include "platform/report/rowsource.h"

#include <gtest/gtest.h>

using namespace vxreport;

TEST(ReportExpression, AggregatesOverRows)
{
    MemoryRowSource src({"QTD", "PRECO"});
    src.addRow({2, 1.5});
    src.addRow({QVariant(), 10.0});
    src.addRow({4, 0.25});
    struct Case
    {
        QString expr;
        QVariant expected; // null: no value
    };
    // The null QTD of the second row adds nothing to SUM and stays out of AVG's divisor, yet its
    // row is counted: SUM is 2 + 4 = 6, AVG is 6 / 2 = 3, count(QTD) is 3. SUM(QTD*PRECO) is 2 *
    // 1.5 + 4 * 0.25 = 4. Dividing by zero gives no value.
    const Case cases[] = {
        {"SUM(QTD)", 6.0},     {"sum( qtd )", 6.0},     {"COUNT", 3.0},
        {"count(QTD)", 3.0},   {"AVG(QTD)", 3.0},       {"MIN(PRECO)", 0.25},
        {"MAX(PRECO)", 10.0},  {"SUM(QTD*PRECO)", 4.0}, {"SUM(PRECO)/COUNT", 11.75 / 3},
        {"SUM(QTD) - 1", 5.0}, {"-SUM(QTD)", -6.0},     {"SUM(QTD)/0", QVariant()},
    };
    for (const Case &c : cases) {
        Expression e = Expression::parse(c.expr);
        EXPECT_TRUE(e.hasAggregates());
        // The cases share src, so each rewinds it; the do-while takes in the first row before
        // next() moves on.
        ASSERT_TRUE(src.first());
        do
            e.accumulate(src);
        while (src.next());
        const QVariant v = e.evaluate(&src);
        EXPECT_EQ(v.isNull(), c.expected.isNull()) << c.expr.toStdString();
        if (!c.expected.isNull()) {
            EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble()) << c.expr.toStdString();
        }
        e.reset();
        // COUNT had reached 3; a 0 here shows that reset() dropped the earlier pass.
        if (c.expr == "COUNT") {
            EXPECT_EQ(e.evaluate(&src).toDouble(), 0.0);
        }
    }
}

TEST(ReportExpression, EmptyAggregatesAndPlainFields)
{
    MemoryRowSource src({"V"});
    src.addRow({7});
    // Puts the source on its row for the plain field below; the aggregates are evaluated without
    // any accumulate().
    src.first();
    EXPECT_EQ(Expression::parse("SUM(V)").evaluate(&src).toDouble(), 0.0);
    EXPECT_TRUE(Expression::parse("MIN(V)").evaluate(&src).isNull());
    EXPECT_TRUE(Expression::parse("AVG(V)").evaluate(&src).isNull());
    const Expression plain = Expression::parse("V * 2");
    EXPECT_FALSE(plain.hasAggregates());
    EXPECT_EQ(plain.evaluate(&src).toDouble(), 14.0);
}

TEST(ReportExpression, MalformedTextsAreRefused)
{
    for (const char *t : {"", "SUM(", "SUM(V", "SUM V", "V +", "FOO(V)", "(V", "V $ 2"})
        EXPECT_THROW(Expression::parse(t), EReportError) << t;
}

TEST(ReportExpression, ValuesUnderMasks)
{
    struct Case
    {
        QVariant v;
        QString mask, expected;
    };
    // Masks are written with a point for decimals and a comma for grouping, while the result uses
    // the Brazilian signs: 1234.5 becomes 1.234,50. In date masks nn stands for minutes, as mm is
    // the month.
    const Case cases[] = {
        {1234.5, ",0.00", "1.234,50"},
        {1234.5, "", "1234,5"},
        {42, "000000", "000042"},
        {42, "", "42"},
        {QDate(2026, 3, 4), "", "04/03/2026"},
        {QDate(2026, 3, 4), "mmmm/yyyy", "março/2026"},
        {QDateTime(QDate(2026, 3, 4), QTime(8, 5)), "dd/mm/yy hh:nn", "04/03/26 08:05"},
        {QString("texto"), "0.00", "texto"},
        {QVariant(), ",0.00", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatValue(c.v, c.mask), c.expected) << c.mask.toStdString();
}
