// Pieces shared by the list window's commands and the record window's
// sub-record commands.
#include "vx_datacase_commands.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <exception>
#include <memory>

namespace vxcommands {

// Each field is looked up in its own metric's DataSource, which need not be fm.DataSource. Nothing
// here opens or posts the record: the caller has it in insert state before and saves it after.
void applyDefaultValues(TVXDataCase &dc, TFormMetric &fm)
{
    for (int i = 0; i < fm.FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = fm.FieldMetrics[i];
        if (!m->DataVisible.has(dtCad) || m->DataDefaultValue.isEmpty() || !m->DataSource)
            continue;
        vxdb::Field *f = m->DataSource->FindField(m->DataField);
        if (!f)
            continue;
        // The date comes from the data case's work date but the time from the system clock, so the
        // two can belong to different days. A text that is no keyword falls to the default branch
        // and is written literally.
        switch (vxdatacase::defaultValueKind(m->DataDefaultValue)) {
        case 1:
            f->setAsDate(dc.GetWorkDate().date());
            break;
        case 2:
            f->setAsTime(QTime::currentTime());
            break;
        default:
            f->setAsString(m->DataDefaultValue);
        }
    }
}

// The order of the tests matters: the pointer, the open state and the field count are settled
// before Fields(0) is touched.
bool noCurrentRecord(vxdb::DataSet *ds)
{
    return !ds || !ds->Active() || ds->IsEmpty() || ds->FieldCount() == 0 || ds->Fields(0).IsNull();
}

// The checks run in DeleteMetrics order and the first hit ends them, so with rows in two detail
// tables the user sees only the earlier message.
QString deleteRefusal(TFormMetric &fm, vxdb::DataSet *ds)
{
    for (int i = 0; i < fm.DeleteMetrics.Count(); ++i) {
        const TDeleteMetric *d = fm.DeleteMetrics[i];
        if (VXDBManager()->CountDetailRecords(d->CountField, d->DetailTable, d->DetailField, d->MasterField,
                                              ds) > 0)
            return d->MessageError;
    }
    return {};
}

// Neither noCurrentRecord nor deleteRefusal is called here, so a caller that wants those checks
// makes them first.
bool confirmAndDelete(TVXDataCase &dc, TFormMetric &fm, const QString &caption)
{
    if (MsgPergunta(QStringLiteral("Exclusão"), QStringLiteral("Deseja excluir este registro ?")) != 1)
        return false;
    QString values;
    // The values are read while the record still exists; after DeleteRecord the dataset no longer
    // stands on it.
    dc.GetCadValueList(fm.ID(), 0, values, 100);
    VXDBManager()->DeleteRecord(fm.DataSource);
    dc.AddLog(QStringLiteral("EXCLUIR"), caption + QStringLiteral(" - ") + values);
    return true;
}

// Decides from the metric alone. Whether the dataset has the field shows only when
// changeFieldInAllRows asks for it by name.
bool changeableField(const TFieldMetric &m)
{
    return m.DataControl() != fcLine && m.DataControl() != fcOptionSearch && !m.DataReadOnly &&
           m.DataVisible.has(dtCad);
}

QString massChangeText(const TFieldMetric &m, const QVariant &answer)
{
    QString text;
    // No answer means an empty text for every control type. Without this branch an unanswered
    // number would become "0" and an unanswered check box its unchecked value.
    if (answer.isNull() || !answer.isValid()) {
        text.clear();
    } else {
        switch (m.DataControl()) {
        case fcDate:
            text = rtl::DateToStr(answer.toDate());
            break;
        case fcTime:
            text = rtl::TimeToStr(answer.toTime());
            break;
        case fcNumeric:
        case fcPercent:
        case fcCurrency:
            text = rtl::FloatToStr(answer.toDouble());
            break;
        case fcInteger:
        case fcLookup:
            text = QString::number(answer.toLongLong());
            break;
        case fcBoolean:
            text = answer.toBool() ? m.DataBoolCheckedValue : m.DataBoolUncheckedValue;
            break;
        default:
            text = answer.toString();
        }
    }
    // The case rule applies to whatever text came out above, the check box values included.
    if (m.DataCharCase == ecUpperCase)
        text = text.toUpper();
    else if (m.DataCharCase == ecLowerCase)
        text = text.toLower();
    return text;
}

int changeFieldInAllRows(TFormMetric &fm, const TFieldMetric &m, const QString &text)
{
    vxdb::DataSet *ds = fm.DataSource;
    if (!ds || !ds->Active())
        return 0;
    int changed = 0;
    ds->DisableControls();
    try {
        // The walk moves the dataset's own cursor and does not put it back: after a full run it
        // stands past the last row.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            ds->Edit();
            ds->FieldByName(m.DataField).setAsString(text);
            VXDBManager()->PostDataSet(ds);
            ++changed;
        }
    } catch (...) {
        // The rows before stay saved; the failing one shows what the database holds.
        if (ds->State() == vxdb::DataSetState::Edit || ds->State() == vxdb::DataSetState::Insert)
            ds->Cancel();
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    return changed;
}

QString privateTempFile(const QString &name)
{
    // Created with owner-only rights, so that other users cannot read or
    // replace a record copied or a photo opened here.
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        const QString app = QCoreApplication::applicationName().isEmpty()
                                ? QStringLiteral("vx")
                                : QCoreApplication::applicationName();
        // QTemporaryDir replaces the X's with random characters. The static is set up once, so
        // later calls share the folder and the same name gives the same path again.
        return std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + app +
                                               QStringLiteral("-XXXXXX"));
    }();
    return folder->filePath(name);
}

void orderGridByColumn(TVXDbGrid &grid, int column, QString &lastField, QString &direction)
{
    vxdb::DataSet *ds = grid.DataSet();
    if (!ds || !ds->Active() || column < 0 || column >= grid.ColumnCount())
        return;
    const vxdb::Field *f = grid.Columns(column).Field();
    if (!f || f->Calculated())
        return;
    const QString field = grid.Columns(column).FieldName();
    // Clicks on NOME, NOME, NOME give ascending, " DESC", ascending; a click on another column
    // starts ascending again.
    if (field != lastField) {
        lastField = field;
        direction.clear();
    } else {
        direction = direction.isEmpty() ? QStringLiteral(" DESC") : QString();
    }
    QString sql = TVXDBManager::GetDataSetSQL(ds);
    const int p = TVXDBManager::PosUpper(QStringLiteral("ORDER BY"), sql);
    // PosUpper counts from 1, so a match at 21 keeps the first 20 characters. Everything from the
    // old ORDER BY on is dropped before the new one is added.
    if (p > 0)
        sql = sql.left(p - 1);
    sql += QStringLiteral(" ORDER BY ") + field + direction;
    TVXDBManager::SetDataSetSQL(ds, sql);
}

} // namespace vxcommands
