// Select texts handled as text (read, replace, remember, cut into clauses,
// extend) and snapshots of the current record.
#include "platform/rtl/strutils.h"
#include "vx_database.h"
#include "vx_textfile.h"

namespace {

// Cuts a clause before the first keyword of the list that it contains, tried
// in the list's order (not the nearest one).
QString cutBefore(const QString &part, std::initializer_list<const char *> keywords)
{
    for (const char *k : keywords) {
        const int p = TVXDBManager::PosUpper(QLatin1String(k), part);
        if (p > 0)
            return rtl::Copy(part, 1, p - 1);
    }
    return part;
}

// The part of the text from the keyword's first occurrence to the end.
QString fromKeyword(const QString &sql, const char *keyword)
{
    return rtl::Copy(sql, TVXDBManager::PosUpper(QLatin1String(keyword), sql), sql.size());
}

// Values of the fields, as text, that a state or a copy keeps.
QStringList valuesOf(const vxdb::DataSet &ds, const std::function<bool(const QString &)> &wanted)
{
    QStringList values;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const vxdb::Field &f = ds.Fields(i);
        if (wanted(f.FieldName()))
            values << f.AsString();
    }
    return values;
}

// The state text of a record: each value followed by ";". A ";" or "\" inside
// a value is escaped, so two different records never give the same text.
QString stateOf(const vxdb::DataSet &ds, const QString &fields)
{
    QString list = fields;
    if (!list.trimmed().isEmpty() && !list.endsWith(QLatin1Char(';')))
        list += QLatin1Char(';');
    const bool all = list.trimmed().isEmpty();
    QString state;
    const QStringList values =
        valuesOf(ds, [&](const QString &name) { return all || list.contains(name + QLatin1Char(';')); });
    for (QString v : values) {
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        v.replace(QLatin1Char(';'), QLatin1String("\\;"));
        state += v + QLatin1Char(';');
    }
    return state;
}

} // namespace

QString TVXDBManager::GetDataSetSQL(vxdb::DataSet *DataSet)
{
    if (auto *ds = dynamic_cast<vxdb::SqlDataSet *>(DataSet))
        return ds->SelectSQL();
    if (auto *q = dynamic_cast<vxdb::Query *>(DataSet))
        return q->SQL();
    return {};
}

vxdb::ParamList *TVXDBManager::GetDataSetParams(vxdb::DataSet *DataSet)
{
    if (auto *ds = dynamic_cast<vxdb::SqlDataSet *>(DataSet))
        return &ds->Params();
    if (auto *q = dynamic_cast<vxdb::Query *>(DataSet))
        return &q->Params();
    return nullptr;
}

void TVXDBManager::SetDataSetSQL(vxdb::DataSet *DataSet, const QString &SQL)
{
    auto *ds = dynamic_cast<vxdb::SqlDataSet *>(DataSet);
    auto *q = dynamic_cast<vxdb::Query *>(DataSet);
    if (!ds && !q)
        return;
    const bool wasOpen = DataSet->Active();
    DataSet->Close();
    if (ds)
        ds->setSelectSQL(SQL);
    else
        q->setSQL(SQL);
    if (wasOpen)
        DataSet->Open();
}

void TVXDBManager::SetDataSetSQLLines(vxdb::DataSet *DataSet, const QString &Line1, const QString &Line2,
                                      const QString &Line3, const QString &Line4)
{
    SetDataSetSQL(DataSet, vxtextfile::joinLines({Line1, Line2, Line3, Line4}));
}

void TVXDBManager::SaveMemorySQL()
{
    checkComponents();
    MemorySQL.clear();
    for (vxdb::SqlCursor *c : Database->DataSets()) {
        const auto *ds = dynamic_cast<const vxdb::SqlDataSet *>(c);
        MemorySQL.push_back({c->Name(), ds ? ds->SelectSQL() : QString()});
    }
}

QString TVXDBManager::GetMemorySQL(const QString &Name) const
{
    for (const TVXDBMemorySQL &m : MemorySQL)
        if (m.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return m.SQL;
    return {};
}

int TVXDBManager::PosUpper(const QString &Sub, const QString &Text)
{
    return static_cast<int>(rtl::Pos(rtl::AnsiUpperCase(Sub), rtl::AnsiUpperCase(Text)));
}

// The clauses are found as text, not parsed: the first occurrence of each
// keyword anywhere counts, inside a sub-select or a literal too.
TVXDBSelectSQL TVXDBManager::SplitSelectSQL(const QString &SQL)
{
    TVXDBSelectSQL r;
    r.Select = rtl::Copy(SQL, 1, PosUpper(QStringLiteral("FROM"), SQL) - 1);
    r.From = cutBefore(fromKeyword(SQL, "FROM"), {"WHERE", "HAVING", "GROUP BY", "ORDER BY"});
    if (PosUpper(QStringLiteral("WHERE"), SQL) > 0)
        r.Where = cutBefore(fromKeyword(SQL, "WHERE"), {"HAVING", "GROUP BY", "ORDER BY"});
    if (PosUpper(QStringLiteral("HAVING"), SQL) > 0)
        r.Having = cutBefore(fromKeyword(SQL, "HAVING"), {"GROUP BY", "ORDER BY"});
    if (PosUpper(QStringLiteral("GROUP BY"), SQL) > 0)
        r.Group = cutBefore(fromKeyword(SQL, "GROUP BY"), {"ORDER BY"});
    if (PosUpper(QStringLiteral("ORDER BY"), SQL) > 0)
        r.Order = fromKeyword(SQL, "ORDER BY");
    return r;
}

QString TVXDBManager::BuildSQL(const QString &Select, const QString &From, const QString &Where,
                               const QString &Having, const QString &Order, const QString &Group)
{
    QStringList lines{Select, From};
    for (const QString *part : {&Where, &Having, &Group, &Order})
        if (!part->isEmpty())
            lines << *part;
    return vxtextfile::joinLines(lines);
}

void TVXDBManager::AddWhere(vxdb::DataSet *DataSet, const QString &Condition)
{
    auto *ds = dynamic_cast<vxdb::SqlDataSet *>(DataSet);
    if (!ds)
        return;
    TVXDBSelectSQL s = SplitSelectSQL(ds->SelectSQL());
    if (!s.Where.trimmed().isEmpty()) {
        // Callers write "WHERE X = 1": on a filtered text it joins with AND.
        s.Where += QLatin1Char(' ') +
                   rtl::StringReplace(Condition, QStringLiteral("WHERE"), QStringLiteral("AND"), false);
    } else if (!rtl::AnsiUpperCase(Condition).contains(QLatin1String("WHERE"))) {
        s.Where = QStringLiteral("WHERE ") + Condition;
    } else {
        s.Where = Condition;
    }
    const QString sql =
        rtl::Trim(s.Select + QLatin1Char(' ') + s.From + QLatin1Char(' ') + s.Where + QLatin1Char(' ') +
                  s.Having + QLatin1Char(' ') + s.Group + QLatin1Char(' ') + s.Order);
    ds->Close();
    ds->setSelectSQL(sql);
    ds->Open();
}

void TVXDBManager::CopyRecordValues(vxdb::DataSet *DataSet, const QStringList &Except)
{
    FieldValues.clear();
    for (const QString &v : valuesOf(*DataSet, [&](const QString &n) { return !Except.contains(n); }))
        FieldValues.push_back({v});
}

void TVXDBManager::PasteRecordValues(vxdb::DataSet *DataSet, const QStringList &Except)
{
    std::vector<vxdb::Field *> targets;
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        if (!Except.contains(DataSet->Fields(i).FieldName()))
            targets.push_back(&DataSet->Fields(i));
    // Checked before writing, so a short copy does not leave half a record.
    if (targets.size() > FieldValues.size())
        throw rtl::Exception(QStringLiteral("Argument out of range"));
    // Calculated fields take their kept value's place but compute their own.
    for (size_t i = 0; i < targets.size(); ++i)
        if (!targets[i]->Calculated())
            targets[i]->setAsString(FieldValues[i].Value);
}

void TVXDBManager::DuplicateRecord(vxdb::DataSet *DataSet, bool Post)
{
    // The values are kept one by one (not joined into one text and cut
    // again), so a value containing the separator is copied as it is.
    const QStringList values = valuesOf(*DataSet, [](const QString &) { return true; });
    DataSet->Append();
    for (int i = 0; i < DataSet->FieldCount() && i < values.size(); ++i)
        if (!DataSet->Fields(i).Calculated()) // computed again for the new record
            DataSet->Fields(i).setAsString(values[i]);
    if (Post)
        PostDataSet(DataSet);
}

void TVXDBManager::SaveRecordState(vxdb::DataSet *DataSet, const QString &Fields)
{
    RecordState = stateOf(*DataSet, Fields);
    m_recordStates[DataSet] = RecordState;
}

bool TVXDBManager::RecordChanged(vxdb::DataSet *DataSet, const QString &Fields) const
{
    const auto kept = m_recordStates.find(DataSet);
    return kept == m_recordStates.end() || stateOf(*DataSet, Fields) != kept->second;
}
