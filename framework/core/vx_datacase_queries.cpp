// The data case's queries: the stored SQL with an extra condition merged in,
// the quick search over every search field, the collation of the text fields
// in an ORDER BY, and the shared list tables.
#include "platform/db/vxdb.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_trataerros.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Position (0-based) of the first occurrence of name as a whole identifier,
// so PRO_NOME is not found inside PRO_NOMEFANTASIA; -1 when none.
qsizetype findIdentifier(const QString &text, const QString &name)
{
    for (qsizetype p = text.indexOf(name); p >= 0; p = text.indexOf(name, p + 1)) {
        const qsizetype end = p + name.size();
        if ((p == 0 || !isIdentChar(text[p - 1])) && (end >= text.size() || !isIdentChar(text[end])))
            return p;
    }
    return -1;
}

// A text as a LIKE pattern that finds it anywhere, inside a quoted literal;
// a "%" or "_" typed by the user keeps its LIKE meaning.
QString containsPattern(const QString &text)
{
    return rtl::QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
}

// Printable ASCII only, without LIKE's wildcards, and not empty.
bool plainText(const QString &upper)
{
    return !upper.isEmpty() && std::all_of(upper.begin(), upper.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != QLatin1Char('%') && c != QLatin1Char('_');
    });
}

QString getFieldName(const QString &dataField)
{
    TraceExec(QStringLiteral("GetFieldName"), QStringLiteral("DATACASE941"));
    const qsizetype dot = dataField.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? dataField.mid(dot + 1) : dataField;
}

// The clause of one search field for the typed text, or empty.
QString searchClause(const QString &dataField, const vxdb::Field &f, const QString &text)
{
    using vxdb::FieldType;
    switch (f.DataType()) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo: {
        const QString upper = rtl::AnsiUpperCase(text);
        // A text of plain letters, digits and signs, without a wildcard, is
        // found by CONTAINING: the engine upper-cases the column with the same
        // table UPPER uses and looks for the text in it, the rows of the LIKE
        // below at a lower cost per row.
        if (plainText(upper))
            return dataField + QStringLiteral(" CONTAINING ") + rtl::QuotedStr(upper);
        return QStringLiteral("UPPER(") + dataField + QStringLiteral(") LIKE ") + containsPattern(upper);
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: {
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok);
        if (!ok || QString::number(v) != text)
            return QString();
        // A number the column cannot hold (a bar code typed into the search
        // is a long number) matches none of its rows; compared, it would make
        // the server refuse the whole search.
        const qlonglong limite = f.DataType() == FieldType::SmallInt  ? 32767
                                 : f.DataType() == FieldType::Integer ? 2147483647LL
                                                                      : std::numeric_limits<qlonglong>::max();
        if (v > limite || v < -limite - 1)
            return QString();
        return dataField + QStringLiteral(" = ") + QString::number(v);
    }
    case FieldType::Float:
    case FieldType::BCD: {
        QString t = text;
        if (t.endsWith(rtl::FormatSettings().DecimalSeparator))
            t.chop(1);
        double v = 0;
        if (t.isEmpty() || !rtl::TryStrToFloat(t, v))
            return QString();
        const qsizetype comma = t.indexOf(rtl::FormatSettings().DecimalSeparator);
        const qsizetype decimals = comma >= 0 ? t.size() - comma - 1 : 0;
        const QString mask = decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'))
                                          : QStringLiteral("#,##0");
        if (rtl::FloatToStr(v) != t && rtl::FormatFloat(mask, v) != t)
            return QString();
        // Exact numerics hold at most 18 digits: a longer number matches no row.
        if (f.DataType() == FieldType::BCD && std::fabs(v) >= std::pow(10.0, 18 - f.Scale()))
            return QString();
        return dataField + QStringLiteral(" = ") +
               rtl::FloatToStr(v).replace(rtl::FormatSettings().DecimalSeparator, QLatin1Char('.'));
    }
    case FieldType::Date: {
        QDate d;
        if (!rtl::TryStrToDate(text, d))
            return QString();
        return dataField + QStringLiteral(" = ") + rtl::QuotedStr(d.toString(QStringLiteral("MM/dd/yyyy")));
    }
    case FieldType::Time: {
        QTime t;
        if (!rtl::TryStrToTime(text, t))
            return QString();
        return dataField + QStringLiteral(" = ") + rtl::QuotedStr(rtl::TimeToStr(t));
    }
    default:
        return QString();
    }
}

} // namespace

namespace {

QString listKeyField(const QString &table);

// A join of the case's statement on another table's key:
// "JOIN <table> [<alias>] ON (<alias>.<key> = <column>)", either way round.
struct KeyJoin
{
    QString table, alias, key, column;
};

std::vector<KeyJoin> keyJoinsOf(const QString &sql)
{
    static const QRegularExpression re(
        QStringLiteral(R"(\bJOIN\s+(\w+)(?:\s+(?:AS\s+)?(?!ON\b)(\w+))?\s+ON\s*\(?\s*([\w$.]+)\s*=\s*([\w$.]+)\s*\)?)"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<KeyJoin> r;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        KeyJoin j{m.captured(1).toUpper(), m.captured(2).toUpper(), QString(), QString()};
        if (j.alias.isEmpty())
            j.alias = j.table;
        const QString a = m.captured(3).toUpper(), b = m.captured(4).toUpper();
        const QString prefix = j.alias + QLatin1Char('.');
        if (a.startsWith(prefix) && !b.startsWith(prefix))
            j.key = a.mid(prefix.size()), j.column = m.captured(4);
        else if (b.startsWith(prefix) && !a.startsWith(prefix))
            j.key = b.mid(prefix.size()), j.column = m.captured(3);
        if (!j.key.isEmpty())
            r.push_back(j);
    }
    return r;
}

bool hasColumn(const QString &table, const QString &column)
{
    auto q = VXDBManager()->OpenQuery(QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATION_FIELDS WHERE "
                                                     "RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C"),
                                      false);
    q->ParamByName(QStringLiteral("T")).setAsString(table.toUpper());
    q->ParamByName(QStringLiteral("C")).setAsString(column.toUpper());
    q->Open();
    return q->Fields(0).AsInteger() > 0;
}

// The clause on a column of a table the case joins by that table's key,
// turned into the case's own column among the keys of the rows that match:
// the same rows, tested on the case's table itself as its rows are read
// instead of after each row's join. Empty when it does not apply (a column
// of the case's own table, a join not on a single key, too many keys).
QString clauseByKeys(const QString &sql, const QString &dataField, const QString &keyClause)
{
    constexpr int kMaxKeys = 1000;
    static const QRegularExpression from(QStringLiteral(R"(\bFROM\s+(\w+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString main = from.match(sql).captured(1);
    const qsizetype dot = dataField.indexOf(QLatin1Char('.'));
    const QString prefix = dot > 0 ? dataField.left(dot).toUpper() : QString();
    const QString column = dataField.mid(dot + 1);
    if (main.isEmpty())
        return QString();
    const KeyJoin *join = nullptr;
    const std::vector<KeyJoin> joins = keyJoinsOf(sql);
    for (const KeyJoin &j : joins) {
        const bool owns = prefix.isEmpty() ? hasColumn(j.table, column) : j.alias == prefix;
        if (!owns)
            continue;
        if (join)
            return QString(); // two joined tables hold it
        join = &j;
    }
    if (!join || (prefix.isEmpty() && hasColumn(main, column)) ||
        listKeyField(join->table).compare(join->key, Qt::CaseInsensitive) != 0)
        return QString();
    auto q = VXDBManager()->OpenQuery(QStringLiteral("SELECT FIRST %1 %2 FROM %3 WHERE %4")
                                          .arg(kMaxKeys + 1)
                                          .arg(join->key, join->table, keyClause),
                                      true);
    QStringList keys;
    for (; !q->Eof(); q->Next()) {
        const vxdb::Field &k = q->Fields(0);
        if (k.DataType() != vxdb::FieldType::Integer && k.DataType() != vxdb::FieldType::SmallInt &&
            k.DataType() != vxdb::FieldType::LargeInt)
            return QString();
        keys << QString::number(k.AsLargeInt());
    }
    if (keys.size() > kMaxKeys)
        return QString();
    return keys.isEmpty()
               ? QStringLiteral("1 = 0")
               : join->column + QStringLiteral(" IN (") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

QString TVXDataCase::superPesquisaSQL(TFormMetric *fm, const QString &typed) const
{
    // What no column can hold (a NUL, which would end the statement, other
    // control characters, characters Windows-1252 lacks) is left out.
    QString text;
    text.reserve(typed.size());
    for (QChar c : typed)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && rtl::cp1252Code(c) >= 0)
            text += c;
    vxdb::DataSet *ds = fm->DataSource;
    if (!ds)
        return QString();
    QString list;
    bool noneMatch = false;
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = fm->FieldMetrics[i];
        const TFieldControl kind = m->DataControl();
        if (!m->DataVisible.has(dtSearch) || kind == fcBoolean || kind == fcLine || kind == fcOptionSearch)
            continue;
        const vxdb::Field *f = ds->FindField(getFieldName(m->DataField));
        if (!f)
            continue;
        QString clause = searchClause(m->DataField, *f, text);
        // A text searched in a table the case joins by its key: that table's
        // matching keys, few and found at once, instead of the join of every
        // row read.
        if (!clause.isEmpty() &&
            (f->DataType() == vxdb::FieldType::String || f->DataType() == vxdb::FieldType::FixedChar)) {
            const QString column = getFieldName(m->DataField);
            const QString byKeys = clauseByKeys(fm->SqlStored, m->DataField, searchClause(column, *f, text));
            if (!byKeys.isEmpty())
                clause = byKeys;
        }
        // A column whose matching keys are none adds nothing to the OR, but
        // would still be tested at every row read.
        if (clause == QLatin1String("1 = 0")) {
            noneMatch = true;
            continue;
        }
        if (!clause.isEmpty())
            list += (list.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral(" OR ")) + clause;
    }
    if (list.isEmpty() && noneMatch)
        list = QStringLiteral("WHERE 1 = 0");
    QString filters;
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = fm->FieldMetrics[i];
        if (!m->DataVisible.has(dtSearch) || m->DataControl() != fcBoolean ||
            m->DataBoolSearchStyle == bssNone)
            continue;
        const vxdb::Field *f = m->DataField.isEmpty() ? nullptr : ds->FindField(m->DataField);
        if (!f)
            continue;
        QString value =
            m->DataBoolSearchStyle == bssChecked ? m->DataBoolCheckedValue : m->DataBoolUncheckedValue;
        const QString upper = value.toUpper();
        if (upper == QLatin1String("IS NULL") || upper == QLatin1String("IS NOT NULL")) {
            filters += QStringLiteral(" AND (") + m->DataField + QLatin1Char(' ') + value + QLatin1Char(')');
        } else {
            if (f->DataType() == vxdb::FieldType::String || f->DataType() == vxdb::FieldType::FixedChar)
                value = rtl::QuotedStr(value);
            filters +=
                QStringLiteral(" AND (") + m->DataField + QStringLiteral(" = ") + value + QLatin1Char(')');
        }
    }
    if (list.trimmed().isEmpty())
        return QString();
    if (!filters.isEmpty()) {
        list.replace(list.indexOf(QLatin1String("WHERE ")), 6, QStringLiteral("WHERE ("));
        list += QLatin1Char(')') + filters;
    }
    return list;
}

void TVXDataCase::SuperPesquisa(const QString &FormID, const QString &Text, const QString &OrderBy,
                                const QString &ExtraCondition)
{
    TraceExec(QStringLiteral("TVXDataCase.SuperPesquisa"), QStringLiteral("DATACASE951"));
    TFormMetric *fm = GetFormMetric(FormID);
    QString sql = superPesquisaSQL(fm, Text);
    if (sql.isEmpty())
        return;
    if (!ExtraCondition.trimmed().isEmpty())
        sql += QLatin1Char(' ') + ExtraCondition;
    if (!OrderBy.trimmed().isEmpty())
        sql += QLatin1Char(' ') + OrderBy;
    OpenDataSetSQL(FormID, sql, 0);
}

void TVXDataCase::OpenDataSetSQL(const QString &FormID, const QString &Condition, int First)
{
    OpenDataSetSQL(FormID, Condition, First, QVariantMap());
}

void TVXDataCase::OpenDataSetSQL(const QString &FormID, const QString &Condition, int First,
                                 const QVariantMap &Params)
{
    TraceExec(QStringLiteral("TVXDataCase.OpenDataSetSQL"), QStringLiteral("DATACASE1053"));
    TFormMetric *fm = GetFormMetric(FormID);

    QString body = fm->SqlStored;
    QString tail;
    qsizetype p = TVXDBManager::PosUpper(QStringLiteral("GROUP BY"), body);
    if (p == 0)
        p = TVXDBManager::PosUpper(QStringLiteral("ORDER BY"), body);
    if (p > 0) {
        tail = body.mid(p - 1);
        body = body.left(p - 1);
    } else if (rtl::Pos(QStringLiteral("ORDER BY"), fm->OrderBy) > 0) {
        tail = fm->OrderBy;
    } else if (!fm->OrderBy.trimmed().isEmpty()) {
        tail = QStringLiteral("ORDER BY ") + fm->OrderBy;
    }

    if (fm->DataSource)
        fm->DataSource->Close();

    QString condition = Condition;
    if (TVXDBManager::PosUpper(QStringLiteral("WHERE"), body) > 0) {
        const QString closing =
            rtl::Pos(QStringLiteral("WHERE"), condition) > 0 ? QStringLiteral(")") : QString();
        condition = rtl::StringReplace(condition, QStringLiteral("WHERE"), QStringLiteral("AND ("), false);
        if (rtl::Pos(QStringLiteral("GROUP BY"), condition) > 0)
            condition = rtl::StringReplace(condition, QStringLiteral("GROUP BY"),
                                           closing + QStringLiteral(" GROUP BY"), false);
        else if (rtl::Pos(QStringLiteral("ORDER BY"), condition) > 0)
            condition = rtl::StringReplace(condition, QStringLiteral("ORDER BY"),
                                           closing + QStringLiteral(" ORDER BY"), false);
        else if (!condition.trimmed().isEmpty())
            condition += closing;
    }
    // The condition's own clauses win over the stored ones.
    for (const QString &k : {QStringLiteral("ORDER BY"), QStringLiteral("GROUP BY")}) {
        const qsizetype t = rtl::Pos(k, tail);
        if (rtl::Pos(k, condition) > 0 && t > 0)
            tail = tail.left(t - 1);
    }

    QString sql =
        GetSQLOrder_win_ptbr(FormID, body + QLatin1Char(' ') + condition + QLatin1Char(' ') + tail, false);

    if (First > 0 && TVXDBManager::PosUpper(QStringLiteral("SELECT FIRST"), sql) == 0) {
        // Only the statement's own SELECT takes the limit, never a sub-select
        // written in another letter case further on.
        qsizetype at = -1;
        for (const char *k : {"SELECT ", "Select ", "select "}) {
            const qsizetype q = sql.indexOf(QLatin1String(k));
            if (q >= 0 && (at < 0 || q < at))
                at = q;
        }
        if (at >= 0)
            sql.replace(at, 7, QStringLiteral("SELECT FIRST %1 ").arg(First));
    }

    vxdb::DataSet *ds = fm->DataSource;
    if (!ds)
        return;
    try {
        TVXDBManager::SetDataSetSQL(ds, sql);
        if (vxdb::ParamList *list = TVXDBManager::GetDataSetParams(ds))
            for (auto p = Params.cbegin(); p != Params.cend(); ++p)
                list->ParamByName(p.key()).setValue(p.value());
        ds->Open();
    } catch (...) {
        QFile log(vxdatacase::failedSqlFile());
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.write(rtl::toCp1252(sql)); // a text file beside the program: Windows-1252
        throw;
    }
}

namespace {

// The single primary-key column of a table; empty when it has none or several.
QString listKeyField(const QString &table)
{
    auto q = VXDBManager()->OpenQuery(
        QStringLiteral(
            "SELECT TRIM(S.RDB$FIELD_NAME) AS CAMPO FROM RDB$RELATION_CONSTRAINTS C JOIN "
            "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$RELATION_NAME = ") +
            rtl::QuotedStr(table.toUpper()) + QStringLiteral(" AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
        true);
    QString key;
    int count = 0;
    for (; !q->Eof(); q->Next(), ++count)
        key = q->FieldByName(QStringLiteral("CAMPO")).AsString();
    return count == 1 ? key : QString();
}

} // namespace

void TVXDataCase::AtualizaTableCombo(const QString &FormID, const QString &FieldID)
{
    TraceExec(QStringLiteral("TVXDataCase.AtualizaTableCombo"), QStringLiteral("DATACASE1013"));
    TFormMetric *fm = GetFormMetric(FormID);
    TFieldMetric *m = GetFieldMetric(FormID, FieldID);
    TVXDBManager *db = VXDBManager();
    const int entries = db->GetValueInteger(QStringLiteral("TOTAL"),
                                            QStringLiteral("SELECT COUNT(") + m->ListViewField +
                                                QStringLiteral(") AS TOTAL FROM ") + m->ListTableName +
                                                QStringLiteral(" WHERE ") + m->ListIDField +
                                                QStringLiteral(" = ") + rtl::QuotedStr(m->ListIDValue));
    if (entries != 0)
        return;
    const int used = db->GetValueInteger(
        QStringLiteral("TOTAL"),
        QStringLiteral("SELECT COUNT(") + m->DataField + QStringLiteral(") AS TOTAL FROM ") + fm->TableName +
            QStringLiteral(" WHERE ") + m->DataField + QStringLiteral(" IS NOT NULL"));
    if (used == 0)
        return;
    const QStringList values =
        db->GetValueList(QStringLiteral("DISTINCT ") + m->DataField, fm->TableName, QString())
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A list table keyed by a column of its own (drawn from "GEN_<table>_ID")
    // gets the key with each entry: the list is empty for this ID, so every
    // value is new.
    const QString chave = listKeyField(m->ListTableName);
    const bool gerada = !chave.isEmpty() && chave.compare(m->ListViewField, Qt::CaseInsensitive) != 0 &&
                        chave.compare(m->ListIDField, Qt::CaseInsensitive) != 0;
    // The values travel as parameters, so no stored text can change the statement.
    auto q =
        db->OpenQuery(gerada ? QStringLiteral("INSERT INTO ") + m->ListTableName + QStringLiteral(" ( ") +
                                   chave + QStringLiteral(" , ") + m->ListViewField + QStringLiteral(" , ") +
                                   m->ListIDField + QStringLiteral(" ) VALUES ( GEN_ID(GEN_") +
                                   m->ListTableName + QStringLiteral("_ID, 1) , :VALOR , :LISTA )")
                             : QStringLiteral("UPDATE OR INSERT INTO ") + m->ListTableName +
                                   QStringLiteral(" ( ") + m->ListViewField + QStringLiteral(" , ") +
                                   m->ListIDField + QStringLiteral(" ) VALUES ( :VALOR , :LISTA )"),
                      false);
    vxdb::UnitOfWork work(*db->Transaction);
    for (const QString &v : values) {
        q->ParamByName(QStringLiteral("VALOR")).setAsString(v);
        q->ParamByName(QStringLiteral("LISTA")).setAsString(m->ListIDValue);
        q->ExecSQL();
    }
    work.CommitRetaining();
}

void TVXDataCase::GetSQL(const QString &FormID)
{
    TraceExec(QStringLiteral("TVXDataCase.GetSQL"), QStringLiteral("DATACASE1037"));
    TFormMetric *fm = GetFormMetric(FormID);
    fm->SqlStored = TVXDBManager::GetDataSetSQL(fm->DataSource);
}

void TVXDataCase::SetSQL(const QString &FormID)
{
    TraceExec(QStringLiteral("TVXDataCase.SetSQL"), QStringLiteral("DATACASE1043"));
    TFormMetric *fm = GetFormMetric(FormID);
    vxdb::DataSet *ds = fm->DataSource;
    if (!ds)
        return;
    TVXDBManager::SetDataSetSQL(ds, fm->SqlStored); // reopens it when it was open
}

void TVXDataCase::SetSQLs()
{
    TraceExec(QStringLiteral("TVXDataCase.SetSQLs"), QStringLiteral("DATACASE1191"));
    for (int i = 0; i < FormMetrics.Count(); ++i) {
        TFormMetric *fm = FormMetrics[i];
        if (fm->DataSource)
            fm->SqlStored = TVXDBManager::GetDataSetSQL(fm->DataSource);
    }
}

TFieldMetric *TVXDataCase::FindFieldMetric(const QString &FormID, const QString &FieldName)
{
    TraceExec(QStringLiteral("TVXDataCase.FindFieldMetric"), QStringLiteral("DATACASE1157"));
    TFormMetric *fm = GetFormMetric(FormID);
    const int i = fm->IndexOfField(FieldName);
    return i >= 0 ? fm->FieldMetrics[i] : nullptr;
}

QString TVXDataCase::GetSQLOrder_win_ptbr(const QString &FormID, const QString &SQL, bool OnlyOrder)
{
    TraceExec(QStringLiteral("TVXDataCase.GetSQLOrder_win_ptbr"), QStringLiteral("DATACASE1204"));
    TFormMetric *fm = GetFormMetric(FormID);
    if (!CollateChecked) {
        CollateWin1252 = VXDBManager()->GetCharset() == QLatin1String("WIN1252");
        CollateChecked = true;
    }
    auto collate = [&](QString order) {
        if (!CollateWin1252)
            return order;
        for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
            const TFieldMetric *m = fm->FieldMetrics[i];
            if ((m->DataControl() != fcEdit && m->DataControl() != fcMemo) || m->DataField.isEmpty())
                continue;
            const qsizetype p = findIdentifier(order, m->DataField);
            if (p < 0)
                continue;
            const qsizetype end = p + m->DataField.size();
            // A field listed twice in the case must not be collated twice.
            if (order.mid(end).trimmed().startsWith(QLatin1String("COLLATE"), Qt::CaseInsensitive))
                continue;
            order.insert(end, QStringLiteral(" COLLATE WIN_PTBR"));
        }
        return order;
    };
    if (OnlyOrder)
        return collate(SQL);
    const TVXDBSelectSQL parts = TVXDBManager::SplitSelectSQL(SQL);
    return TVXDBManager::BuildSQL(parts.Select, parts.From, parts.Where, parts.Having, collate(parts.Order),
                                  parts.Group);
}
