#pragma once
// A dataset held in memory only, with the same fields, states and events as
// the database datasets: the temporary tables of the screens and reports.
#include "dataset.h"

namespace vxdb {

class MemDataSet : public DataSet
{
  public:
    MemDataSet() = default;

    void AddFieldDef(const QString &name, FieldType type, int size = 0, int scale = 0);
    void ClearFieldDefs();
    const std::vector<FieldDef> &FieldDefs() const { return m_defs; }
    // Opens the dataset empty with the field definitions.
    void CreateDataSet() { Open(); }
    // Removes every record.
    void EmptyDataSet() { clearRows(); }
    // The records are their own source: nothing to read again.
    void Refresh() override;

  protected:
    std::vector<FieldDef> openSource() override;
    bool fetchRow(Record &) override { return false; }
    void closeSource() override {}
    void writeRecord(bool, Record &, const Record &) override {}
    void deleteRecord(const Record &) override {}

  private:
    std::vector<FieldDef> m_defs;
};

} // namespace vxdb
