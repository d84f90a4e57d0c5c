#pragma once
// An editable SQL dataset: a SELECT text for its rows and the INSERT, UPDATE,
// DELETE and refresh texts that write them back. In those texts :FIELD is the
// field's value in the record being written and :OLD_FIELD its value as it
// was read; other names are the dataset's parameters. A generator may draw the
// key of each new record when it is posted.
#include "sqlcursor.h"

namespace vxdb {

// Whether a name is a plain unquoted identifier (letters, digits, "_", "$",
// starting with a letter): the only names put into statement texts as they are.
bool isPlainIdentifier(const QString &name);

class SqlDataSet : public SqlCursor
{
  public:
    SqlDataSet() = default;
    explicit SqlDataSet(Database *db, Transaction *t = nullptr);

    const QString &SelectSQL() const { return m_select; }
    void setSelectSQL(const QString &sql);
    const QString &InsertSQL() const { return m_insert; }
    void setInsertSQL(const QString &sql) { m_insert = sql; }
    const QString &ModifySQL() const { return m_modify; }
    void setModifySQL(const QString &sql) { m_modify = sql; }
    const QString &DeleteSQL() const { return m_delete; }
    void setDeleteSQL(const QString &sql) { m_delete = sql; }
    const QString &RefreshSQL() const { return m_refresh; }
    void setRefreshSQL(const QString &sql) { m_refresh = sql; }
    // Runs the refresh text after every post so the record shows what the
    // server stored (defaults, triggers, computed columns).
    bool ForcedRefresh() const { return m_forcedRefresh; }
    void setForcedRefresh(bool v) { m_forcedRefresh = v; }

    ParamList &Params() { return m_params; }
    Param &ParamByName(const QString &name) { return m_params.ParamByName(name); }

    // Generator applied on post: a new record's field takes the generator's next value.
    void setGenerator(const QString &generator, const QString &field, int increment = 1);
    const QString &GeneratorName() const { return m_generator; }
    const QString &GeneratorField() const { return m_generatorField; }

    // Reads the current record again through the refresh text; without one,
    // runs the SELECT again keeping the position.
    void Refresh() override;

  protected:
    std::vector<FieldDef> openSource() override;
    void prepareWrite(bool inserting) override;
    void writeRecord(bool inserting, Record &values, const Record &oldValues) override;
    void deleteRecord(const Record &values) override;

  private:
    // Values of :FIELD / :OLD_FIELD / :PARAM for a write or a refresh.
    Value resolve(const QString &name, const Record &values, const Record &oldValues);
    bool refreshRecord(Record &values);

    QString m_select, m_insert, m_modify, m_delete, m_refresh;
    bool m_forcedRefresh = false;
    ParamList m_params;
    QString m_generator;
    QString m_generatorField;
    int m_increment = 1;
};

} // namespace vxdb
