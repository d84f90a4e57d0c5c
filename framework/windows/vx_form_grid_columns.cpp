// The form metric's work for a list grid: its columns and its totals line.
#include "platform/db/dbvalue.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_background_read.h"
#include "vx_database.h"
#include "vx_form_grid.h"

#include <QDate>
#include <QStringList>

#include <QHeaderView>
#include <QLabel>

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

QString aggregateExpression(const TFieldMetric &m)
{
    const QString e = m.DataAgregExpr.isEmpty() ? m.DataField : m.DataAgregExpr;
    switch (m.DataAgreg) {
    case daSoma:
        return QStringLiteral("SUM(") + e + QStringLiteral(") AS TOTAL");
    case daMedia:
        return QStringLiteral("AVG(") + e + QStringLiteral(") AS TOTAL");
    case daMaximo:
        return QStringLiteral("MAX(") + e + QStringLiteral(") AS TOTAL");
    case daMinimo:
        return QStringLiteral("MIN(") + e + QStringLiteral(") AS TOTAL");
    case daConta:
        return QStringLiteral("COUNT(") + e + QStringLiteral(") AS TOTAL");
    case daNada:
        break;
    }
    return QString();
}

QString aggregateName(TDataAgreg a)
{
    switch (a) {
    case daSoma:
        return QStringLiteral("Soma");
    case daMedia:
        return QStringLiteral("Média");
    case daMaximo:
        return QStringLiteral("Maior");
    case daMinimo:
        return QStringLiteral("Menor");
    case daConta:
        return QStringLiteral("Contagem");
    case daNada:
        break;
    }
    return QString();
}

// Where the keyword first stands as words of the statement itself, outside
// parentheses (a derived table or a sub-select) and literals; -1 when nowhere.
qsizetype topLevelKeyword(const QString &sql, QLatin1String keyword)
{
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && (i == 0 || !isWordChar(sql[i - 1])) &&
                   QStringView(sql).mid(i, keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0 &&
                   (i + keyword.size() >= sql.size() || !isWordChar(sql[i + keyword.size()]))) {
            return i;
        }
    }
    return -1;
}

// The select cut at its FROM, without its grouping and order: the statement's
// own, not those of a derived table it reads from.
QString fromPart(const QString &datasetSql)
{
    QString sql = datasetSql;
    for (const char *k : {"GROUP BY", "ORDER BY"}) {
        const qsizetype p = topLevelKeyword(sql, QLatin1String(k));
        if (p >= 0)
            sql = sql.left(p);
    }
    const qsizetype p = topLevelKeyword(sql, QLatin1String("FROM"));
    if (p >= 0)
        sql = sql.mid(p);
    return sql.trimmed();
}

// One word, literal or sign of a statement, with where it starts and ends.
struct SqlToken
{
    QString text; // upper case for words; a literal keeps its quotes
    int begin = 0;
    int end = 0;
    bool word = false;
};

// Splits a statement into tokens; false when it holds what the reading below
// does not follow (a quoted name, a comment, an unclosed literal).
bool tokenize(const QString &sql, std::vector<SqlToken> &out)
{
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    int i = 0;
    const int n = static_cast<int>(sql.size());
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        SqlToken t;
        t.begin = i;
        if (isWordChar(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            t.word = true;
        } else if (c == u'\'') {
            ++i;
            for (;;) {
                if (i >= n)
                    return false;
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        } else if (c == u'"' || (c == u'-' && i + 1 < n && sql[i + 1] == u'-') ||
                   (c == u'/' && i + 1 < n && sql[i + 1] == u'*')) {
            return false;
        } else {
            ++i;
        }
        t.end = i;
        t.text = sql.mid(t.begin, t.end - t.begin);
        if (t.word)
            t.text = t.text.toUpper();
        out.push_back(std::move(t));
    }
    return true;
}

// A LEFT JOIN of the form "LEFT [OUTER] JOIN table [[AS] alias] ON [(] a.x = b.y [)]"
// that spans the tokens [first, last).
struct LookupJoin
{
    int first = 0;
    int last = 0;
    QString table;
    QString alias;
    QString key; // the joined table's column in the condition
};

bool isJoinStart(const std::vector<SqlToken> &t, size_t k)
{
    static const QStringList starts = {QStringLiteral("LEFT"),  QStringLiteral("RIGHT"), QStringLiteral("INNER"),
                                       QStringLiteral("FULL"),  QStringLiteral("CROSS"), QStringLiteral("JOIN"),
                                       QStringLiteral("NATURAL")};
    return t[k].word && starts.contains(t[k].text) &&
           !(k > 0 && (t[k - 1].text == QStringLiteral("LEFT") || t[k - 1].text == QStringLiteral("RIGHT") ||
                       t[k - 1].text == QStringLiteral("INNER") || t[k - 1].text == QStringLiteral("FULL") ||
                       t[k - 1].text == QStringLiteral("CROSS") || t[k - 1].text == QStringLiteral("OUTER") ||
                       t[k - 1].text == QStringLiteral("NATURAL")));
}

// Reads the joins of the FROM clause (tokens from the one after FROM up to the
// WHERE at the top level, or the end); only the lookup-shaped LEFT JOINs are kept.
std::vector<LookupJoin> lookupJoins(const std::vector<SqlToken> &t)
{
    size_t stop = t.size();
    int depth = 0;
    for (size_t k = 1; k < t.size(); ++k) {
        if (t[k].text == QStringLiteral("("))
            ++depth;
        else if (t[k].text == QStringLiteral(")"))
            --depth;
        else if (depth == 0 && t[k].word && t[k].text == QStringLiteral("WHERE")) {
            stop = k;
            break;
        }
    }
    std::vector<size_t> starts;
    depth = 0;
    for (size_t k = 1; k < stop; ++k) {
        if (t[k].text == QStringLiteral("("))
            ++depth;
        else if (t[k].text == QStringLiteral(")"))
            --depth;
        else if (depth == 0 && isJoinStart(t, k))
            starts.push_back(k);
    }
    std::vector<LookupJoin> joins;
    for (size_t j = 0; j < starts.size(); ++j) {
        const size_t first = starts[j];
        const size_t last = j + 1 < starts.size() ? starts[j + 1] : stop;
        size_t k = first;
        const auto at = [&](const char *word) {
            return k < last && t[k].word && t[k].text == QLatin1String(word);
        };
        if (!at("LEFT"))
            continue;
        ++k;
        if (at("OUTER"))
            ++k;
        if (!at("JOIN"))
            continue;
        ++k;
        if (k >= last || !t[k].word)
            continue;
        LookupJoin lj;
        lj.first = static_cast<int>(first);
        lj.last = static_cast<int>(last);
        lj.table = t[k].text;
        lj.alias = lj.table;
        ++k;
        if (at("AS"))
            ++k;
        if (k < last && t[k].word && t[k].text != QStringLiteral("ON"))
            lj.alias = t[k++].text;
        if (!at("ON"))
            continue;
        ++k;
        // The condition, with or without one pair of brackets.
        size_t end = last;
        if (k < last && t[k].text == QStringLiteral("(")) {
            if (t[end - 1].text != QStringLiteral(")"))
                continue;
            ++k;
            --end;
        }
        if (end - k != 7 || !t[k].word || t[k + 1].text != QStringLiteral(".") || !t[k + 2].word ||
            t[k + 3].text != QStringLiteral("=") || !t[k + 4].word || t[k + 5].text != QStringLiteral(".") ||
            !t[k + 6].word)
            continue;
        const QString q1 = t[k].text, c1 = t[k + 2].text, q2 = t[k + 4].text, c2 = t[k + 6].text;
        if (q1 == lj.alias && q2 != lj.alias)
            lj.key = c1;
        else if (q2 == lj.alias && q1 != lj.alias)
            lj.key = c2;
        else
            continue;
        joins.push_back(lj);
    }
    return joins;
}

// Whether the tokens, less those of [skipFirst, skipLast), name the alias as a
// qualifier or one of the columns as a bare word.
bool refersTo(const std::vector<SqlToken> &t, int skipFirst, int skipLast, const QString &alias,
              const QStringList &columns)
{
    for (int k = 0; k < static_cast<int>(t.size()); ++k) {
        if (k >= skipFirst && k < skipLast)
            continue;
        if (!t[k].word)
            continue;
        const bool qualified = k > 0 && t[k - 1].text == QStringLiteral(".");
        const bool qualifier = k + 1 < static_cast<int>(t.size()) && t[k + 1].text == QStringLiteral(".");
        if (qualifier && t[k].text == alias)
            return true;
        if (!qualified && !qualifier && columns.contains(t[k].text))
            return true;
    }
    return false;
}

QString totalCaption(const TFieldMetric &m, const QVariant &value)
{
    double v = 0;
    QDateTime moment;
    if (value.typeId() == QMetaType::QDate) {
        moment = QDateTime(value.toDate(), QTime());
        v = QDate(1899, 12, 30).daysTo(value.toDate());
    } else if (value.typeId() == QMetaType::QDateTime) {
        moment = value.toDateTime();
        v = QDate(1899, 12, 30).daysTo(moment.date());
    } else if (value.typeId() == QMetaType::QTime) {
        moment = QDateTime(QDate(1899, 12, 30), value.toTime());
        v = value.toTime().msecsSinceStartOfDay() / 86400000.0;
    } else if (!value.isNull()) {
        v = value.toDouble();
    }
    QString caption = rtl::FormatFloat(QStringLiteral("0"), v);
    if (m.DataAgreg == daConta)
        return caption;
    const bool extreme = m.DataAgreg == daMaximo || m.DataAgreg == daMinimo;
    switch (m.DataControl()) {
    case fcDate:
        if (extreme && moment.isValid())
            caption = moment.date().toString(QStringLiteral("dd/MM/yyyy"));
        break;
    case fcTime:
        if (extreme && moment.isValid())
            caption = moment.time().toString(QStringLiteral("HH:mm"));
        break;
    case fcNumeric:
        caption = rtl::FormatFloat(m.DataMaskDisplay.isEmpty() ? QStringLiteral("0") : m.DataMaskDisplay, v);
        break;
    case fcPercent:
        caption = rtl::FormatFloat(QStringLiteral("0.00 %"), v);
        break;
    case fcCurrency:
        caption = rtl::CurrencyText(v);
        break;
    default:
        break;
    }
    return caption;
}

} // namespace

void MakeGridColumns(TFormMetric &fm, TVXDbGrid &grid)
{
    grid.ClearColumns();
    grid.ColumnFormats().Clear();
    grid.InitialWidths.clear();
    for (int i = 0; i < fm.FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = fm.FieldMetrics[i];
        const TDataVisible v = m->DataVisible;
        if (!v.has(dtGrid) && !v.has(dtHideGrid) && !v.has(dtCad))
            continue;
        if (m->DataControl() == fcLine || v.has(dtNoGrid))
            continue;
        TVXColumn &c = grid.AddColumn(m->DataField);
        c.setTitleCaption(m->DataDisplay);
        c.setTitleAlignment(taCenter);
        c.setVisible(v.has(dtGrid));
        c.setWidth(m->DataWidth);
        c.setAlignment(m->DataAlignment);
        grid.InitialWidths += QString::number(m->DataWidth) + QLatin1Char(';');
        if (m->DataControl() == fcCombo) {
            TColumnFormat &f = grid.ColumnFormats().Add();
            f.DataField = m->DataField;
            f.setValuesData(m->ListValues());
            f.setValuesDisplay(m->ListItems());
        } else if (m->DataControl() == fcBoolean) {
            TColumnFormat &f = grid.ColumnFormats().Add();
            f.DataField = m->DataField;
            f.setValuesData({m->DataBoolCheckedValue, m->DataBoolUncheckedValue});
            f.setValuesDisplay({QStringLiteral("SIM"), QStringLiteral("NÃO")});
        }
    }
    grid.AutoSizeColumns(false);
}

namespace {

// Puts each cell of the totals line under its column: as wide as the column,
// the cell of the grid's last column filling the rest of the line. Run again
// whenever the grid sizes its columns anew (it fits them to its width), so
// the totals never stay under the widths they were built with.
void placeTotals(TVXDbGrid &grid, QWidget *panel)
{
    int left = 0;
    const int last = grid.ColumnCount() - 1;
    for (int i = 0; i <= last; ++i) {
        const TVXColumn &c = grid.Columns(i);
        if (!c.Visible() || c.Width() < 1)
            continue;
        const int width =
            i == last ? std::max(1, std::max(panel->width(), grid.width()) - left) : c.Width() + 1;
        if (auto *cell = panel->findChild<QLabel *>(QStringLiteral("Agreg%1").arg(i), Qt::FindDirectChildrenOnly))
            cell->setGeometry(left, 0, width, panel->height());
        left += width;
    }
}

// A list opened on some records binds their keys as parameters of its
// select; the totals query runs the same condition with the same values.
void bindParams(vxdb::DataSet *ds, vxdb::Query &q)
{
    vxdb::ParamList *from = TVXDBManager::GetDataSetParams(ds);
    if (!from)
        return;
    for (int i = 0; i < q.Params().Count(); ++i)
        if (const vxdb::Param *p = from->FindParam(q.Params()[i].Name()))
            q.Params()[i].setValue(p->value());
}

// The totals statement's one row read: one value per aggregate, null ones
// when the statement gives no row.
std::vector<QVariant> readTotals(vxdb::Query &q)
{
    q.Open();
    std::vector<QVariant> values;
    for (int k = 0; k < q.FieldCount(); ++k)
        values.push_back(q.IsEmpty() ? QVariant() : q.Fields(k).Value());
    q.Close();
    return values;
}

// Whether the totals statement of a select reads no row when the select
// itself gives none: every row it shows passes its WHERE, and nothing but the
// WHERE decides its rows (no FIRST, SKIP or ROWS cuts them, no HAVING drops
// groups). Any such word, even inside a sub-select, answers false.
bool totalsFollowRows(const QString &datasetSql)
{
    std::vector<SqlToken> tokens;
    if (!tokenize(datasetSql, tokens))
        return false;
    static const QStringList cuts{QStringLiteral("FIRST"),  QStringLiteral("SKIP"),
                                  QStringLiteral("ROWS"),   QStringLiteral("HAVING"),
                                  QStringLiteral("OFFSET"), QStringLiteral("FETCH")};
    return std::none_of(tokens.begin(), tokens.end(),
                        [](const SqlToken &t) { return t.word && cuts.contains(t.text); });
}

// A line waits this long for its totals before the window shows without them.
int g_totalsWaitMs = 30;
constexpr int kTotalsPollMs = 40;

} // namespace

void MakeTotals(TFormMetric &fm, TVXDbGrid &grid, QWidget *panel)
{
    panel->hide();
    const QList<QWidget *> old = panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        delete *it;
    // The watch on the grid's column widths, made anew with the cells.
    delete panel->findChild<QObject *>(QStringLiteral("AgregLayout"), Qt::FindDirectChildrenOnly);
    StopTotals(panel);
    vxdb::DataSet *ds = grid.DataSet();
    const QString datasetSql = ds ? TVXDBManager::GetDataSetSQL(ds) : QString();
    struct Total
    {
        QLabel *cell;
        const TFieldMetric *metric;
        QString expression;
    };
    std::vector<Total> totals;
    const int last = grid.ColumnCount() - 1;
    for (int i = 0; i <= last; ++i) {
        const TVXColumn &c = grid.Columns(i);
        if (!c.Visible() || c.Width() < 1)
            continue;
        const int fi = fm.IndexOfField(c.FieldName());
        const TFieldMetric *m = fi >= 0 ? fm.FieldMetrics[fi] : nullptr;
        const QString expression = m ? aggregateExpression(*m) : QString();

        auto *cell = new QLabel(QStringLiteral("-"), panel);
        cell->setObjectName(QStringLiteral("Agreg%1").arg(i));
        cell->setAutoFillBackground(true);
        cell->setPalette(panel->palette());
        cell->setFont(panel->font());
        cell->setIndent(2);
        cell->setAlignment(Qt::AlignVCenter | (c.Alignment() == taRightJustify ? Qt::AlignRight
                                               : c.Alignment() == taCenter     ? Qt::AlignHCenter
                                                                                : Qt::AlignLeft));
        cell->show();
        if (!expression.isEmpty() && !datasetSql.isEmpty())
            totals.push_back({cell, m, expression});
    }
    placeTotals(grid, panel);
    auto *watch = new QObject(panel);
    watch->setObjectName(QStringLiteral("AgregLayout"));
    QObject::connect(grid.horizontalHeader(), &QHeaderView::sectionResized, watch,
                     [&grid, panel] { placeTotals(grid, panel); });
    if (totals.empty())
        return;
    // Every column's aggregate in one pass over the rows: each expression
    // gets the name TOTAL followed by its position.
    QString list;
    for (size_t k = 0; k < totals.size(); ++k) {
        QString e = totals[k].expression;
        e.chop(QStringLiteral("TOTAL").size());
        list += (k ? QStringLiteral(", ") : QString()) + e + QStringLiteral("TOTAL") + QString::number(k);
    }
    const auto info = [](const QString &table) {
        TJoinedTable r;
        auto q = VXDBManager()->OpenQuery(
            QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS NOME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T"),
            false);
        q->ParamByName(QStringLiteral("T")).setAsString(table);
        q->Open();
        for (; !q->Eof(); q->Next())
            r.Columns << q->Fields(0).AsString();
        q = VXDBManager()->OpenQuery(
            QStringLiteral("SELECT MIN(TRIM(S.RDB$FIELD_NAME)) AS NOME FROM RDB$RELATION_CONSTRAINTS C JOIN "
                           "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$RELATION_NAME = :T "
                           "AND C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') GROUP BY C.RDB$CONSTRAINT_NAME "
                           "HAVING COUNT(*) = 1"),
            false);
        q->ParamByName(QStringLiteral("T")).setAsString(table);
        q->Open();
        for (; !q->Eof(); q->Next())
            r.SingleKeys << q->Fields(0).AsString();
        return r;
    };
    auto q = VXDBManager()->OpenQuery(TotalsStatement(datasetSql, list, info), false);
    bindParams(ds, *q);
    const QPointer<QWidget> guard(panel);
    const auto fill = [totals, guard](const std::vector<QVariant> &values) {
        if (!guard)
            return;
        for (size_t k = 0; k < totals.size(); ++k) {
            const QString caption =
                totalCaption(*totals[k].metric, k < values.size() ? values[k] : QVariant());
            totals[k].cell->setText(caption);
            totals[k].cell->setToolTip(aggregateName(totals[k].metric->DataAgreg) +
                                       QStringLiteral(" do campo ") + totals[k].metric->DataDisplay +
                                       QStringLiteral(": ") + caption);
        }
        guard->show();
    };
    // A list that shows no row has the totals of no row (a count of 0, the
    // others null) without a second pass over what its search read.
    if (ds->AllFetched() && ds->IsEmpty() && totalsFollowRows(datasetSql)) {
        fill(std::vector<QVariant>(totals.size()));
        return;
    }
    // Every row at hand: the pass over them is short, and it sees what this
    // workstation's own transaction sees.
    if (ds->AllFetched()) {
        fill(readTotals(*q));
        return;
    }
    const vxbackground::Params params = vxbackground::paramsOf(*q);
    vxbackground::Job job = vxbackground::start(*VXDBManager()->Database, {{q->SQL(), params}});
    const auto take = [job, fill, statement = q->SQL(), params] {
        if (!job.failed() && !job.rows().front().failed) {
            std::vector<QVariant> values;
            for (const vxdb::Value &v : job.rows().front().values)
                values.push_back(vxdb::valueToVariant(v));
            fill(values);
        } else if (!job.cancelled()) {
            auto again = VXDBManager()->OpenQuery(statement, false);
            vxbackground::setParams(*again, params);
            fill(readTotals(*again));
        }
    };
    if (job.wait(g_totalsWaitMs)) {
        take();
        return;
    }
    // The line is shown when its totals come; a new line or the window's end
    // stops them.
    auto *timer = new QTimer(panel);
    timer->setObjectName(QStringLiteral("AgregTotais"));
    QObject::connect(timer, &QObject::destroyed, [job]() mutable { job.cancel(); });
    QObject::connect(timer, &QTimer::timeout, timer, [job, timer, take]() mutable {
        if (!job.wait(0))
            return;
        timer->stop();
        take();
        timer->deleteLater();
    });
    timer->start(kTotalsPollMs);
}

void StopTotals(QWidget *panel)
{
    delete panel->findChild<QObject *>(QStringLiteral("AgregTotais"), Qt::FindDirectChildrenOnly);
}

void setTotalsWait(int ms)
{
    g_totalsWaitMs = ms;
}

void EndTotals()
{
    vxbackground::endAll();
}

int TotalsWait()
{
    return g_totalsWaitMs;
}

QString TotalsStatement(const QString &datasetSql, const QString &aggregates, const TJoinedTableInfo &info)
{
    QString from = fromPart(datasetSql);
    std::vector<SqlToken> tokens;
    std::vector<SqlToken> aggregateTokens;
    if (info && tokenize(from, tokens) && tokenize(aggregates, aggregateTokens) && !tokens.empty() &&
        tokens[0].text == QStringLiteral("FROM")) {
        // The aggregates count as part of the statement for the references.
        const int offset = static_cast<int>(tokens.size());
        tokens.insert(tokens.end(), aggregateTokens.begin(), aggregateTokens.end());
        std::vector<std::pair<int, int>> dropped;
        // A join another join refers to can go once that one has gone.
        for (bool changed = true; changed;) {
            changed = false;
            std::vector<SqlToken> current;
            std::vector<int> kept; // index of each current token in tokens
            for (int k = 0; k < static_cast<int>(tokens.size()); ++k) {
                const bool out = std::any_of(dropped.begin(), dropped.end(),
                                             [k](const auto &d) { return k >= d.first && k < d.second; });
                if (!out) {
                    current.push_back(tokens[k]);
                    kept.push_back(k);
                }
            }
            std::vector<SqlToken> fromTokens(current.begin(),
                                             current.begin() + (std::find(kept.begin(), kept.end(), offset) -
                                                                kept.begin()));
            for (const LookupJoin &j : lookupJoins(fromTokens)) {
                const TJoinedTable table = info(j.table);
                if (!table.SingleKeys.contains(j.key))
                    continue;
                if (refersTo(current, j.first, j.last, j.alias, table.Columns))
                    continue;
                dropped.emplace_back(kept[j.first], kept[j.last - 1] + 1);
                changed = true;
                break;
            }
        }
        if (!dropped.empty()) {
            std::sort(dropped.begin(), dropped.end());
            for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
                const int begin = tokens[it->first].begin;
                const int end = it->second < offset ? tokens[it->second].begin : static_cast<int>(from.size());
                from.remove(begin, end - begin);
            }
        }
    }
    return QStringLiteral("SELECT ") + aggregates + QLatin1Char(' ') + from;
}
