/*
 * Turns the dataset's SQL texts into reads and writes through the cursor base class. The SELECT
 * takes its values from the parameter list alone, while the insert, modify, delete and refresh
 * texts go through resolve(), which tries the record's fields first. Rows the server returns are
 * matched to fields by column name and copied into the record, so column order in those texts is
 * free.
 */
#include "sqldataset.h"

#include "fbapi.h"

#include <QRegularExpression>

namespace vxdb {

SqlDataSet::SqlDataSet(Database *db, Transaction *t)
{
    setDatabase(db);
    setTransaction(t);
}

void SqlDataSet::setSelectSQL(const QString &sql)
{
    Close();
    m_select = sql;
    QStringList names;
    convertParams(sql, names);
    // Values already set survive when the new text still uses their names: going from :ID to :ID
    // and :DAY keeps ID's value.
    m_params.reset(names);
}

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return ident.match(name).hasMatch();
}

void SqlDataSet::setGenerator(const QString &generator, const QString &field, int increment)
{
    // The name goes into the statement text: only a plain identifier is accepted.
    const QString g = generator.trimmed();
    // Checked before any member is assigned, so a rejected name leaves the previous generator in
    // force. An empty name is accepted and turns the key draw off.
    if (!g.isEmpty() && !isPlainIdentifier(g))
        throw EDatabaseError(QStringLiteral("Invalid generator name '%1'").arg(generator));
    m_generator = g;
    m_generatorField = field.trimmed();
    m_increment = increment;
}

std::vector<FieldDef> SqlDataSet::openSource()
{
    return openCursor(m_select, [this](const QString &n) { return m_params.ParamByName(n).value(); });
}

Value SqlDataSet::resolve(const QString &name, const Record &values, const Record &oldValues)
{
    // :OLD_ID reads field ID from oldValues. When there is no field ID, the full name OLD_ID is
    // still tried as a field and then as a parameter.
    if (name.startsWith(QLatin1String("OLD_"))) {
        if (const Field *f = FindField(name.mid(4)))
            return oldValues[static_cast<size_t>(f->Index())];
    }
    if (const Field *f = FindField(name))
        return values[static_cast<size_t>(f->Index())];
    if (Param *p = m_params.FindParam(name))
        return p->value();
    throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(name));
}

void SqlDataSet::prepareWrite(bool inserting)
{
    if (!inserting || m_generator.isEmpty() || m_generatorField.isEmpty())
        return;
    Field *f = FindField(m_generatorField);
    if (!f)
        return;
    Record out;
    // GEN_ID adds the increment and returns the result: a generator at 41 with increment 1 gives
    // 42. Generators work outside transactions, so a rollback does not return the number. The
    // drawn value replaces whatever the field held.
    execute(
        QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(m_generator).arg(m_increment),
        [](const QString &) { return Value{}; }, nullptr, &out);
    f->setValue(out.at(0));
}

bool SqlDataSet::refreshRecord(Record &values)
{
    if (m_refresh.trimmed().isEmpty())
        return false;
    std::vector<fb::Column> cols;
    Record row;
    // The record now carries its stored key: old and new values are the same.
    if (!execute(
            m_refresh, [&](const QString &n) { return resolve(n, values, values); }, &cols, &row))
        return false;
    // Columns without a field are skipped, and calculated fields keep their value.
    for (size_t i = 0; i < cols.size(); ++i)
        if (const Field *f = FindField(cols[i].name); f && !f->Calculated())
            values[static_cast<size_t>(f->Index())] = f->normalize(row[i]);
    return true;
}

void SqlDataSet::writeRecord(bool inserting, Record &values, const Record &oldValues)
{
    const QString &sql = inserting ? m_insert : m_modify;
    if (sql.trimmed().isEmpty())
        throw EDatabaseError(inserting
                                 ? QStringLiteral("Cannot insert: the dataset has no insert statement")
                                 : QStringLiteral("Cannot update: the dataset has no modify statement"));
    // An insert text may end with RETURNING: the columns the server filled
    // (a key a trigger drew) go into the record, so the refresh finds the row.
    std::vector<fb::Column> cols;
    Record returned;
    if (execute(
            sql, [&](const QString &n) { return resolve(n, values, oldValues); }, &cols, &returned)) {
        for (size_t i = 0; i < cols.size() && i < returned.size(); ++i)
            if (const Field *f = FindField(cols[i].name); f && !f->Calculated())
                values[static_cast<size_t>(f->Index())] = f->normalize(returned[i]);
    }
    // The result is ignored: when the refresh finds no row, the record keeps the values just
    // written.
    if (m_forcedRefresh)
        refreshRecord(values);
}

void SqlDataSet::deleteRecord(const Record &values)
{
    if (m_delete.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot delete: the dataset has no delete statement"));
    // A delete has one set of values, so :ID and :OLD_ID give the same key.
    execute(m_delete, [&](const QString &n) { return resolve(n, values, values); });
}

void SqlDataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    if (m_refresh.trimmed().isEmpty() || !hasCurrentRow()) {
        DataSet::Refresh();
        return;
    }
    if (BeforeRefresh)
        BeforeRefresh(*this);
    // Works on a copy, so the buffer changes only when the server returned the row; otherwise the
    // old values stay and AfterRefresh still runs.
    Record values = currentRow();
    if (refreshRecord(values))
        replaceCurrentRow(values);
    if (AfterRefresh)
        AfterRefresh(*this);
}

} // namespace vxdb
