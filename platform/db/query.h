#pragma once
// A read-only query: one SQL text with named parameters, opened as a dataset
// or executed.
#include "sqlcursor.h"

namespace vxdb {

class Query : public SqlCursor
{
  public:
    Query() = default;
    explicit Query(Database *db, Transaction *t = nullptr);

    const QString &SQL() const { return m_sql; }
    // Closes the query; parameters keep the values of names that stay.
    void setSQL(const QString &sql);
    ParamList &Params() { return m_params; }
    Param &ParamByName(const QString &name) { return m_params.ParamByName(name); }

    // Runs the statement (any kind); a SELECT is not opened.
    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }
    bool CanModify() const override { return false; }

  protected:
    std::vector<FieldDef> openSource() override;
    void writeRecord(bool inserting, Record &values, const Record &oldValues) override;
    void deleteRecord(const Record &values) override;

  private:
    Value paramValue(const QString &name);

    QString m_sql;
    ParamList m_params;
    int m_rowsAffected = -1;
};

} // namespace vxdb
