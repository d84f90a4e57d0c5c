/*
 * Runs one SQL text as a read-only dataset or a plain statement, with the cursor base resolving
 * each parameter by name when it binds; edits and deletes throw.
 */
#include "query.h"

namespace vxdb {

Query::Query(Database *db, Transaction *t)
{
    setDatabase(db);
    setTransaction(t);
}

void Query::setSQL(const QString &sql)
{
    Close();
    m_sql = sql;
    QStringList names;
    if (ParamCheck())
        convertParams(sql, names);
    m_params.reset(names);
}

Value Query::paramValue(const QString &name)
{
    return m_params.ParamByName(name).value();
}

std::vector<FieldDef> Query::openSource()
{
    return openCursor(m_sql, [this](const QString &n) { return paramValue(n); });
}

void Query::ExecSQL()
{
    // Stays -1 after a failure or a SELECT, since execute() stores a count only for other
    // statements.
    m_rowsAffected = -1;
    execute(
        m_sql, [this](const QString &n) { return paramValue(n); }, nullptr, nullptr, &m_rowsAffected);
}

void Query::writeRecord(bool, Record &, const Record &)
{
    throw EDatabaseError(QStringLiteral("Não é possível alterar uma tabela somente para leitura"));
}

void Query::deleteRecord(const Record &)
{
    throw EDatabaseError(QStringLiteral("Não é possível alterar uma tabela somente para leitura"));
}

} // namespace vxdb
