#pragma once
// Expressions of data results: arithmetic over fields and numbers with the
// aggregates SUM, AVG, MIN, MAX and COUNT, as "SUM(VALOR)", "COUNT" or
// "SUM(QTD*PRECO)/COUNT". Each aggregate keeps its own running state, fed once
// per record and cleared when its band has printed.
#include <QString>
#include <QVariant>
#include <memory>

namespace vxreport {

class RowSource;

class Expression
{
  public:
    Expression();
    ~Expression();
    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;

    // Raises EReportError on a malformed text.
    static Expression parse(const QString &text);

    bool hasAggregates() const;
    // Feeds the current record to every aggregate.
    void accumulate(const RowSource &source);
    void reset();
    // Value now: a double, or a null QVariant (no value, as MIN of no records).
    QVariant evaluate(const RowSource *source) const;

    struct Node;

  private:
    std::unique_ptr<Node> m_root;
};

// Text of a field value under a display mask: numbers through FormatFloat,
// dates and times through FormatDateTime; without a mask the regional default.
QString formatValue(const QVariant &value, const QString &mask);

} // namespace vxreport
