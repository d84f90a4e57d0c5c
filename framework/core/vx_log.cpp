/*
 * Appends entries to an operations log table and purges old ones. Table, column and generator
 * names come from the global LogSettings, which must be filled before either is called. LogAdd
 * goes through a dataset built by createLogDataSet, while LogPurge runs one DELETE statement and
 * commits it itself.
 */
#include "vx_log.h"

#include "vx_database.h"

#include <QDate>
#include <QTime>

// Read afresh at each call, so a change applies from the next entry on.
TLogSettings LogSettings;

namespace {

// The text cut to the column's size; a column without size (a memo) takes it whole.
QString fitToColumn(const vxdb::Field &f, const QString &text)
{
    // A size of 0 cuts everything away, which is how a column without size is recognised; with
    // size 5, "Cancel" becomes "Cance".
    const QString cut = text.left(f.Size());
    return cut.isEmpty() ? text : cut;
}

} // namespace

void LogAdd(const QString &user, const QString &operation, const QString &details)
{
    const TLogSettings &s = LogSettings;
    if (!s.LogEnabled)
        return;
    // The key condition fetches no existing row: the dataset is only appended to.
    auto ds = vxlog::createLogDataSet(true, QStringLiteral("WHERE ") + s.LogCodeField +
                                                QStringLiteral(" > 1000000000"));
    ds->Append();
    // Each column is filled only if the dataset has it, so a missing one is skipped instead of
    // stopping the entry.
    if (vxdb::Field *f = ds->FindField(s.LogDateField))
        f->setAsDate(QDate::currentDate());
    if (vxdb::Field *f = ds->FindField(s.LogTimeField))
        f->setAsTime(QTime::currentTime());
    if (vxdb::Field *f = ds->FindField(s.LogUserField))
        f->setAsString(user);
    if (vxdb::Field *f = ds->FindField(s.LogOperField))
        f->setAsString(fitToColumn(*f, operation));
    if (vxdb::Field *f = ds->FindField(s.LogDetaField))
        f->setAsString(fitToColumn(*f, details));
    VXDBManager()->PostDataSet(ds.get());
}

// Works whether or not LogEnabled is set. With days = 30, entries dated exactly 30 days ago stay.
void LogPurge(int days)
{
    TVXDBManager *m = VXDBManager();
    auto q = m->OpenQuery(QStringLiteral("DELETE FROM ") + LogSettings.LogTable + QStringLiteral(" WHERE ") +
                              LogSettings.LogDateField + QStringLiteral(" < CURRENT_DATE - ") +
                              QString::number(days),
                          false);
    vxdb::UnitOfWork work(*m->Transaction);
    q->ExecSQL();
    work.CommitRetaining();
}

namespace vxlog {

std::unique_ptr<vxdb::SqlDataSet> createLogDataSet(bool open, const QString &where)
{
    const TLogSettings &s = LogSettings;
    TVXDBFieldDefs defs;
    // The first row spells out std::pair so the compiler can deduce the list's type; the braced
    // rows after it convert to that.
    for (const auto &[field, label] : {std::pair{s.LogCodeField, QStringLiteral("Código")},
                                       {s.LogDateField, QStringLiteral("Data")},
                                       {s.LogTimeField, QStringLiteral("Hora")},
                                       {s.LogUserField, QStringLiteral("Usuário")},
                                       {s.LogOperField, QStringLiteral("Operação")},
                                       {s.LogDetaField, QStringLiteral("Detalhes")}}) {
        TVXDBFieldDef d;
        d.FieldName = field;
        d.DisplayLabel = label;
        d.TableName = s.LogTable;
        defs.push_back(d);
    }
    // LogAdd never sets the code column; the generator's name is handed over here with the key.
    return VXDBManager()->CreateDataSet(defs, open, s.LogCodeField, s.LogTable, QString(), where, QString(),
                                        QString(), QString(), s.LogGenerator);
}

} // namespace vxlog
