/*
 * Resolves form and field metrics by ID, passes the screens' operations on to the application's
 * handlers, and fills or describes the current record of a case's dataset. Most calls arrive with
 * a FormID, which GetFormMetric turns into a metric through IndexOfForm; the rest of the method
 * then works on that metric and its dataset. A failed lookup leaves by exception through fail, so
 * code after a lookup uses the result unchecked. The lookups share FormMetrics, which must already
 * hold the case when its ID is first used.
 */
#include "vx_datacase.h"

#include "platform/db/vxdb.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QFileInfo>

namespace vxdatacase {

QString overridesFile()
{
    return QFileInfo(vxinifile::programPath()).absolutePath() + QStringLiteral("/datacase.xml");
}

QString failedSqlFile()
{
    return vxinifile::programFileWithExtension(QStringLiteral("log.txt"));
}

// The whole text has to match a keyword, in any letter case and without trimming: "hoje" gives 1,
// while " HOJE" or "HOJE+1" gives 0 and is then treated as a plain value.
int defaultValueKind(const QString &value)
{
    const QString v = value.toUpper();
    for (const char *k : {"HOJE", "TODAY", "DATE", "DATA", "CURRENT_DATE"})
        if (v == QLatin1String(k))
            return 1;
    for (const char *k : {"HORA", "TIME", "CURRENT_TIME"})
        if (v == QLatin1String(k))
            return 2;
    return 0;
}

} // namespace vxdatacase

TVXDataCase::TVXDataCase()
{
    TraceExec(QStringLiteral("TVXDataCase.Create"), QStringLiteral("DATACASE1238"));
}

TVXDataCase::~TVXDataCase()
{
    TraceExec(QStringLiteral("TVXDataCase.Destroy"), QStringLiteral("DATACASE1248"));
}

void TVXDataCase::LoadCatalogue(const QString &fileName, const vxmetricxml::Bindings &bindings)
{
    vxmetricxml::loadCatalogueFile(FormMetrics, fileName, bindings);
}

void TVXDataCase::fail(const QString &message) const
{
    vxtrataerros::showError(QStringLiteral("Erro"), message);
    // This call must not come back: fail is declared noreturn, and IndexOfForm and IndexOfField
    // end with it without returning a value.
    rtl::Abort();
}

// The comparison is case-sensitive, so FormID must be spelled exactly as ID() gives it. When an ID
// is repeated, the metric with the lowest index is the one found.
int TVXDataCase::IndexOfForm(const QString &FormID) const
{
    for (int i = 0; i < FormMetrics.Count(); ++i)
        if (FormMetrics[i]->ID() == FormID)
            return i;
    fail(QStringLiteral("O FormID ") + FormID + QStringLiteral(" não foi localizado!"));
}

TFormMetric *TVXDataCase::GetFormMetric(const QString &FormID) const
{
    return FormMetrics[IndexOfForm(FormID)];
}

// Index must lie between 0 and FormMetrics.Count() - 1; it goes straight to the list, without the
// error path of the ID lookups.
QString TVXDataCase::GetFormIDByIndex(int Index) const
{
    return FormMetrics[Index]->ID();
}

// The form is resolved first, so an unknown FormID is reported as such before any field is looked
// at. The index returned counts within that form's FieldMetrics only.
int TVXDataCase::IndexOfField(const QString &FormID, const QString &FieldID) const
{
    const TFormMetric *fm = GetFormMetric(FormID);
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i)
        if (fm->FieldMetrics[i]->ID() == FieldID)
            return i;
    fail(QStringLiteral("O FieldID ") + FieldID + QStringLiteral(" não foi localizado!"));
}

// The form is looked up here and again inside IndexOfField; both searches take the first match, so
// the index belongs to the same metric.
TFieldMetric *TVXDataCase::GetFieldMetric(const QString &FormID, const QString &FieldID) const
{
    return GetFormMetric(FormID)->FieldMetrics[IndexOfField(FormID, FieldID)];
}

void TVXDataCase::CheckFormIDs() const
{
    for (int i = 0; i < FormMetrics.Count(); ++i) {
        const TFormMetric *fm = FormMetrics[i];
        if (fm->ID().trimmed().isEmpty()) {
            vxtrataerros::showError(QStringLiteral("Erro"),
                                    QStringLiteral("O FormMetric %1 está sem ID!").arg(i));
            return;
        }
        // Finds the first metric with this ID. The search always succeeds, at i at the latest, so
        // a is a valid index afterwards. With the IDs A, B, A, index 2 gives a = 0 and one
        // message, while index 0 finds itself and stays silent.
        int a = -1;
        for (int j = 0; j < FormMetrics.Count() && a < 0; ++j)
            if (FormMetrics[j]->ID() == fm->ID())
                a = j;
        if (a != i)
            vxtrataerros::showError(QStringLiteral("Erro"),
                                    QStringLiteral("Existem 2 FormMetrics com o mesmo ID: %1!\r"
                                                   "FormIndex: %2 / FormName: %3\r"
                                                   "FormIndex: %4 / FormName: %5")
                                        .arg(fm->ID())
                                        .arg(i)
                                        .arg(fm->FormName)
                                        .arg(a)
                                        .arg(FormMetrics[a]->FormName));
    }
}

void TVXDataCase::LoadFieldOverrides(TFormMetric *FormMetric) const
{
    // Path and existence are worked out at each call, so a file added while the program runs is
    // seen by the next one.
    const QString file = vxdatacase::overridesFile();
    if (QFileInfo::exists(file))
        FormMetric->LoadFieldOverrides(file);
}

// After selects one event of the pair, and the handler runs before this method returns. An
// exception raised in a handler reaches the caller, since nothing here catches it. Sender is
// passed on only for opAction, ReportIndex and ReportName only for opReport.
void TVXDataCase::SendOperation(QObject *Sender, bool After, TDataCaseOperation Operation,
                                const QString &FormID, int ReportIndex, const QString &ReportName)
{
    TraceExec(QStringLiteral("TVXDataCase.SendOperation"), QStringLiteral("DATACASE227"));
    auto raise = [&](const TDataCaseEvent &before, const TDataCaseEvent &after) {
        const TDataCaseEvent &e = After ? after : before;
        if (e)
            e(FormID);
    };
    switch (Operation) {
    case opGridOpen:
        raise(OnBeforeGridOpen, OnAfterGridOpen);
        break;
    case opSearch:
        raise(OnBeforeSearch, OnAfterSearch);
        break;
    case opAdd:
        raise(OnBeforeAdd, OnAfterAdd);
        break;
    case opEdit:
        raise(OnBeforeEdit, OnAfterEdit);
        break;
    case opDelete:
        raise(OnBeforeDelete, OnAfterDelete);
        break;
    case opAction: {
        const TActionEvent &e = After ? OnAfterAction : OnBeforeAction;
        if (e)
            e(Sender, FormID);
        break;
    }
    case opCadExec:
        raise(OnBeforeCadExec, OnAfterCadExec);
        break;
    case opSave:
        raise(OnBeforeSave, OnAfterSave);
        break;
    case opSub:
        raise(OnBeforeSub, OnAfterSub);
        break;
    case opSaveSub:
        raise(OnBeforeSaveSub, OnAfterSaveSub);
        break;
    case opReport: {
        const TReportEvent &e = After ? OnAfterReport : OnBeforeReport;
        if (e)
            e(FormID, ReportIndex, ReportName);
        break;
    }
    default: // the operations without events
        break;
    }
}

void TVXDataCase::SendFieldChange(const QString &FormID, const QString &OldFieldID, const QString &NewFieldID,
                                  const QString &OldFieldName, const QString &NewFieldName)
{
    TraceExec(QStringLiteral("TVXDataCase.SendFieldChange"), QStringLiteral("DATACASE297"));
    if (OnFieldChange)
        OnFieldChange(FormID, OldFieldID, NewFieldID, OldFieldName, NewFieldName);
}

void TVXDataCase::SendGridDrawCellExEvent(TGridDrawState AState, QColor &AColorBack, QColor &AColorBorder,
                                          TFont &AFont, int ARow, int ACol, const QRect &ARect,
                                          const QString &FormID)
{
    TraceExec(QStringLiteral("TVXDataCase.SendGridDrawCellExEvent"), QStringLiteral("DATACASE214"));
    // Tested before the lookup, so that without a handler a painted cell costs no search through
    // the catalogue.
    if (!OnGridDrawCellEx)
        return;
    const TFormMetric *fm = GetFormMetric(FormID);
    OnGridDrawCellEx(AState, AColorBack, AColorBorder, AFont, ARow, ACol, ARect, FormID, fm->FormName);
}

void TVXDataCase::SendButtonCad(const QString &FormID, const QString &FieldID, const QString &FieldName)
{
    TraceExec(QStringLiteral("TVXDataCase.SendButtonCad"), QStringLiteral("DATACASE304"));
    if (OnButtonCad)
        OnButtonCad(FormID, FieldID, FieldName);
}

// With OnlyNull false, a default also replaces a value already present. Each field is written
// through its own metric's DataSource, not the form's.
void TVXDataCase::SetDefaultFieldValues(const QString &FormID, bool OnlyNull)
{
    TraceExec(QStringLiteral("TVXDataCase.SetDefaultFieldValues"), QStringLiteral("DATACASE314"));
    TFormMetric *fm = GetFormMetric(FormID);
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
        TFieldMetric *m = fm->FieldMetrics[i];
        if (!m->DataVisible.has(dtCad) || m->DataField.isEmpty() || !m->DataSource)
            continue;
        vxdb::Field &f = m->DataSource->FieldByName(m->DataField);
        if (OnlyNull && !f.IsNull())
            continue;
        switch (vxdatacase::defaultValueKind(m->DataDefaultValue)) {
        case 1:
            f.setAsDate(QDate::currentDate());
            break;
        case 2:
            f.setAsTime(QTime::currentTime());
            break;
        default:
            // An empty default means there is none: the field keeps its value, even when OnlyNull
            // is false.
            if (!m->DataDefaultValue.isEmpty())
                f.setAsString(m->DataDefaultValue);
        }
    }
}

// Both indexes are inclusive and are clamped to the list: with 4 field metrics, -1 to 99 covers 0
// to 3. A reversed range or a case without a dataset gives an empty text.
void TVXDataCase::GetCadValueList(const QString &FormID, int FromIndex, QString &Text, int ToIndex)
{
    TraceExec(QStringLiteral("TVXDataCase.GetCadValueList"), QStringLiteral("DATACASE350"));
    Text.clear();
    TFormMetric *fm = GetFormMetric(FormID);
    vxdb::DataSet *ds = fm->DataSource;
    const int last = std::min(ToIndex, fm->FieldMetrics.Count() - 1);
    for (int i = std::max(FromIndex, 0); ds && i <= last; ++i) {
        const TFieldMetric *m = fm->FieldMetrics[i];
        if (!m->DataVisible.has(dtCad) && !m->DataVisible.has(dtGrid))
            continue;
        const vxdb::Field *f = m->DataField.isEmpty() ? nullptr : ds->FindField(m->DataField);
        if (!f || f->IsNull())
            continue;
        Text += m->DataDisplay + QStringLiteral(" = ") + f->AsString() + QStringLiteral(", ");
    }
    // Each entry ends with a separator, so the last one is cut off: "A = 1, B = 2, " becomes "A =
    // 1, B = 2".
    if (Text.endsWith(QLatin1String(", ")))
        Text.chop(2);
}

// The fallback is midnight of the current day, taken anew at each call; a WorkDate that was set
// keeps its time of day.
QDateTime TVXDataCase::GetWorkDate() const
{
    return WorkDate.isValid() ? WorkDate : QDateTime(QDate::currentDate(), QTime(0, 0));
}

// A module of blanks counts as none, which opens the case to every user. Refusal is only returned,
// with no message shown here.
bool TVXDataCase::CaseAllowed(const TFormMetric &fm)
{
    const QString module = fm.UserModId.trimmed();
    return module.isEmpty() || ModuleAllowed(module);
}
