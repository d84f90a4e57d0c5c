/*
 * Turns an arithmetic text into a tree of nodes and computes it against the current row. A
 * recursive-descent parser builds the tree once, eval walks it whenever a value is asked for, and
 * aggregate nodes carry their running state inside that same tree. Records must therefore be fed
 * with accumulate before evaluate can give a total, and reset clears the state for the next group.
 * Null passes through arithmetic as a missing value, not as zero. A separate formatter turns a
 * result into text according to its type.
 */
#include "expression.h"

#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "reporttypes.h"
#include "rowsource.h"

#include <QDateTime>
#include <algorithm>
#include <vector>

namespace vxreport {

// One node of the tree. The four binary operations use both a and b, Neg and the aggregates other
// than Count use only a, and the remaining kinds use neither.
struct Expression::Node
{
    // The order matters twice: isAggregate takes everything from Sum on, and the parser adds a
    // function's list position to Sum. MIN is at position 2, so Sum + 2 must be Min.
    enum Kind { Number, Field, Neg, Add, Sub, Mul, Div, Sum, Avg, Min, Max, Count };
    Kind kind = Number;
    double number = 0;
    QString field;
    std::unique_ptr<Node> a, b;
    // Aggregate state.
    double acc = 0;
    // For Count, the records fed; for the other aggregates, only those whose argument was not
    // null.
    int n = 0;

    bool isAggregate() const { return kind >= Sum; }
};

namespace {

using Node = Expression::Node;

[[noreturn]] void syntaxError(const QString &text)
{
    throw EReportError(QStringLiteral("Expressão inválida no relatório: %1").arg(text));
}

// Precedence lies in the call depth: expr handles + and -, term handles * and /, factor the rest.
// In 2+3*4 the right operand of + is the whole term 3*4, giving 14.
class Parser
{
  public:
    explicit Parser(const QString &t) : m_text(t) {}

    std::unique_ptr<Node> parseAll()
    {
        auto n = expr();
        skip();
        // Text left over after a complete expression is an error, so "A B" is refused rather than
        // read as A.
        if (m_pos != m_text.size())
            syntaxError(m_text);
        return n;
    }

  private:
    void skip()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Moves past the character only on a match; otherwise it stays there for the next attempt,
    // with just the blanks skipped.
    bool eat(QChar c)
    {
        skip();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    static std::unique_ptr<Node> binary(Node::Kind k, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }
    std::unique_ptr<Node> expr()
    {
        auto n = term();
        // Folding to the left keeps the reading order: 8-3-2 becomes (8-3)-2, which is 3.
        for (;;) {
            if (eat('+'))
                n = binary(Node::Add, std::move(n), term());
            else if (eat('-'))
                n = binary(Node::Sub, std::move(n), term());
            else
                return n;
        }
    }
    std::unique_ptr<Node> term()
    {
        auto n = factor();
        for (;;) {
            if (eat('*'))
                n = binary(Node::Mul, std::move(n), factor());
            else if (eat('/'))
                n = binary(Node::Div, std::move(n), factor());
            else
                return n;
        }
    }
    std::unique_ptr<Node> factor()
    {
        skip();
        if (eat('-'))
            return binary(Node::Neg, factor(), nullptr);
        if (eat('(')) {
            auto n = expr();
            if (!eat(')'))
                syntaxError(m_text);
            return n;
        }
        if (m_pos >= m_text.size())
            syntaxError(m_text);
        const QChar c = m_text[m_pos];
        if (c.isDigit() || c == '.') {
            const int start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == '.'))
                ++m_pos;
            bool ok = false;
            auto n = std::make_unique<Node>();
            n->number = m_text.mid(start, m_pos - start).toDouble(&ok);
            if (!ok)
                syntaxError(m_text);
            return n;
        }
        if (!(c.isLetter() || c == '_'))
            syntaxError(m_text);
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == '_'))
            ++m_pos;
        const QString name = m_text.mid(start, m_pos - start);
        static const QStringList funcs = {"SUM", "AVG", "MIN", "MAX", "COUNT"};
        // Function names match in any case, while a field keeps its spelling. A name outside the
        // list gives -1 and becomes a field.
        const int f = static_cast<int>(funcs.indexOf(name.toUpper()));
        auto n = std::make_unique<Node>();
        if (f < 0) {
            n->kind = Node::Field;
            n->field = name;
            return n;
        }
        n->kind = static_cast<Node::Kind>(Node::Sum + f);
        if (n->kind == Node::Count) {
            // COUNT, COUNT() and COUNT(anything) all count records.
            if (eat('(') && !eat(')')) {
                // Parsed only to check the syntax; the result is dropped, so a Count node has no
                // operand.
                expr();
                if (!eat(')'))
                    syntaxError(m_text);
            }
            return n;
        }
        if (!eat('('))
            syntaxError(m_text);
        n->a = expr();
        if (!eat(')'))
            syntaxError(m_text);
        return n;
    }

    QString m_text;
    int m_pos = 0;
};

// Computes a node from its operands. Aggregates answer from their stored state without touching
// src, so SUM(A)/COUNT works with a null source, where a bare field has no value.
QVariant eval(const Node &n, const RowSource *src)
{
    auto num = [&](const Node &x, bool &isNull) {
        const QVariant v = eval(x, src);
        isNull = v.isNull();
        return v.toDouble();
    };
    bool na = false, nb = false;
    switch (n.kind) {
    case Node::Number:
        return n.number;
    case Node::Field: {
        if (!src)
            return QVariant();
        const QVariant v = src->value(n.field);
        if (v.isNull())
            return QVariant();
        return v.toDouble();
    }
    case Node::Neg: {
        const double a = num(*n.a, na);
        return na ? QVariant() : QVariant(-a);
    }
    case Node::Add:
    case Node::Sub:
    case Node::Mul:
    case Node::Div: {
        const double a = num(*n.a, na);
        const double b = num(*n.b, nb);
        // One missing operand makes the result missing: 5 plus a null field is null, not 5.
        if (na || nb)
            return QVariant();
        switch (n.kind) {
        case Node::Add:
            return a + b;
        case Node::Sub:
            return a - b;
        case Node::Mul:
            return a * b;
        default:
            // Division by zero gives no value instead of infinity.
            return b == 0 ? QVariant() : QVariant(a / b);
        }
    }
    case Node::Sum:
        // With nothing fed a sum is 0, while Avg, Min and Max have no value.
        return n.acc;
    case Node::Count:
        return static_cast<double>(n.n);
    case Node::Avg:
        return n.n == 0 ? QVariant() : QVariant(n.acc / n.n);
    case Node::Min:
    case Node::Max:
        return n.n == 0 ? QVariant() : QVariant(n.acc);
    }
    return QVariant();
}

template <class F> void forAggregates(Node *n, F &&f)
{
    if (!n)
        return;
    if (n->isAggregate()) {
        f(*n);
        return; // nested aggregates are not summed separately
    }
    forAggregates(n->a.get(), f);
    forAggregates(n->b.get(), f);
}

} // namespace

// Defined here because unique_ptr needs the complete Node to destroy the tree.
Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;

Expression Expression::parse(const QString &text)
{
    Expression e;
    if (text.trimmed().isEmpty())
        syntaxError(text);
    e.m_root = Parser(text).parseAll();
    return e;
}

bool Expression::hasAggregates() const
{
    bool any = false;
    forAggregates(m_root.get(), [&](Node &) { any = true; });
    return any;
}

void Expression::accumulate(const RowSource &source)
{
    forAggregates(m_root.get(), [&](Node &n) {
        if (n.kind == Node::Count) {
            ++n.n;
            return;
        }
        const QVariant v = eval(*n.a, &source);
        // Leaving before n grows keeps nulls out of the average: 10, null, 20 gives 30/2 = 15.
        if (v.isNull())
            return;
        const double d = v.toDouble();
        // The first value seeds Min and Max; starting from 0 would make the minimum of 5 and 8
        // come out as 0.
        if (n.n == 0)
            n.acc = n.kind == Node::Sum || n.kind == Node::Avg ? 0 : d;
        switch (n.kind) {
        case Node::Sum:
        case Node::Avg:
            n.acc += d;
            break;
        case Node::Min:
            n.acc = std::min(n.acc, d);
            break;
        case Node::Max:
            n.acc = std::max(n.acc, d);
            break;
        default:
            break;
        }
        ++n.n;
    });
}

void Expression::reset()
{
    forAggregates(m_root.get(), [](Node &n) {
        n.acc = 0;
        n.n = 0;
    });
}

QVariant Expression::evaluate(const RowSource *source) const
{
    return m_root ? eval(*m_root, source) : QVariant();
}

QString formatValue(const QVariant &value, const QString &mask)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return mask.isEmpty() ? rtl::FloatToStr(value.toDouble()) : rtl::FormatFloat(mask, value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // FormatFloat is given a double, so a masked integer is converted first.
        return mask.isEmpty() ? rtl::IntToStr(value.toLongLong())
                              : rtl::FormatFloat(mask, static_cast<double>(value.toLongLong()));
    case QMetaType::QDate:
        return mask.isEmpty() ? rtl::DateToStr(value.toDate()) : rtl::FormatDateTime(mask, value.toDate());
    case QMetaType::QTime:
        return mask.isEmpty() ? rtl::TimeToStr(value.toTime()) : rtl::FormatDateTime(mask, value.toTime());
    case QMetaType::QDateTime:
        return mask.isEmpty() ? rtl::DateTimeToStr(value.toDateTime())
                              : rtl::FormatDateTime(mask, value.toDateTime());
    default:
        // Text and the remaining types ignore the mask.
        return value.toString();
    }
}

} // namespace vxreport
