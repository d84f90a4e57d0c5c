// The data case's report command and the list window's fixed report entries:
// list reports through the list-report builder, the HTML list report.
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_form_grid.h"
#include "vx_gridreport.h"
#include "vx_htmlreport.h"
#include "vx_rel_lista.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/form.h"

#include <QCursor>
#include <QMenu>

namespace {

// The case's module, when it names one, must be held by the current user.
bool moduleAllowed(const TFormMetric &fm)
{
    // A module ID made only of blanks counts as none, and then ModuleAllowed is not asked at all.
    const QString module = fm.UserModId.trimmed();
    return module.isEmpty() || ModuleAllowed(module);
}

QStringList fieldNames(const QString &list)
{
    // "A;B;" splits into "A", "B" and an empty end, which is dropped. An empty list gives no
    // names, while an empty name in the middle, as in "A;;B", stays and is left to the field
    // lookup.
    QStringList names = list.split(QLatin1Char(';'));
    // The list ends in ";": nothing follows it.
    if (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

// The total formula without the dataset's name in front of its fields
// ("QrVendas.VALOR" becomes "VALOR"), first occurrence only or every one.
QString withoutDataSetName(QString formula, const QString &dataSetName, bool everyOne)
{
    // An empty name would make the prefix a bare ".", and "VALOR*.5" would lose its decimal point.
    if (dataSetName.isEmpty())
        return formula;
    const QString prefix = dataSetName + QLatin1Char('.');
    qsizetype at = formula.indexOf(prefix, 0, Qt::CaseInsensitive);
    while (at >= 0) {
        // Only a whole name: "CAF." must not eat the end of "DCAF.".
        if (at > 0 && (formula[at - 1].isLetterOrNumber() || formula[at - 1] == QLatin1Char('_'))) {
            // A rejected match does not count as the first occurrence. With the prefix "CAF.",
            // "DCAF.X+CAF.Y" is rejected at 1, searched again from 5, matched at 7 and becomes
            // "DCAF.X+Y".
            at = formula.indexOf(prefix, at + prefix.size(), Qt::CaseInsensitive);
            continue;
        }
        formula.remove(at, prefix.size());
        if (!everyOne)
            break;
        // The search resumes at the same position because the removal has pulled the rest of the
        // formula up to it.
        at = formula.indexOf(prefix, at, Qt::CaseInsensitive);
    }
    return formula;
}

// The catalogue qualifies a total's fields with the case's dataset ("SUM(CAI.CAI_CREDITO)"), and the
// query cases with the case's own ID ("SUM(POSEST.CUSTO_TOTAL)" over the query QPOSEST): the report
// reads the fields of its one dataset, so each of those names goes.
QString totalFormula(const TFormMetric &fm, const QString &formula, bool everyOne)
{
    // Three passes, one for each name the fields may be qualified with: the dataset's own name,
    // DataSourceName and the case ID. With everyOne off each pass removes at most one prefix. For
    // the ID "CAI", "SUM(CAI.CAI_CREDITO)" becomes "SUM(CAI_CREDITO)"; the second "CAI" stays
    // because no dot follows it.
    QString f = formula;
    if (fm.DataSource)
        f = withoutDataSetName(f, fm.DataSource->Name(), everyOne);
    f = withoutDataSetName(f, fm.DataSourceName, everyOne);
    return withoutDataSetName(f, fm.ID(), everyOne);
}

// What the report metric or the arguments ask to print.
struct ReportPlan
{
    QString name, fields, obs, groupField, groupTitle;
    // These defaults serve the call by arguments, which sets no group and no automatic flag: it
    // always builds a plain, ungrouped list.
    bool lines = false, groupPageBreak = false, automatic = true;
    vxdb::DataSet *source = nullptr;
};

} // namespace

// Names the case does not know add nothing, and ExecuteReport skips the same names when it creates
// the columns, so the total fits the columns printed. With A at 40 and B at 60, "A;B;X" gives 100
// when X is unknown.
int TVXDataCase::GetTotalWidth(const QString &FormID, const QString &FieldList)
{
    TraceExec(QStringLiteral("GetTotalWidth : Integer"), QStringLiteral("DATACASE809"));
    TFormMetric *fm = GetFormMetric(FormID);
    int total = 0;
    for (const QString &name : fieldNames(FieldList)) {
        TraceExec(QStringLiteral("FindField"), QStringLiteral("DATACASE792"));
        const int i = fm->IndexOfField(name);
        if (i >= 0)
            total += fm->FieldMetrics[i]->DataWidth;
    }
    return total;
}

// A negative ReportIndex prints what the other arguments describe; an index from 0 up takes
// everything from that report metric and ignores them. Both ways fill one ReportPlan, so the
// printing below does not care which was used.
void TVXDataCase::ExecuteReport(const QString &FormID, int ReportIndex, const QString &ReportName,
                                const QString &FieldList, const QString &Obs, bool GridLines)
{
    TraceExec(QStringLiteral("TVXDataCase.ExecuteReport"), QStringLiteral("DATACASE826"));
    TFormMetric *fm = GetFormMetric(FormID);
    // A user without the module gets a silent return, before either opReport event is sent.
    if (!moduleAllowed(*fm))
        return;
    ReportPlan plan;
    if (ReportIndex < 0) {
        plan.name = ReportName;
        plan.fields = FieldList;
        plan.obs = Obs;
        plan.lines = GridLines;
        plan.source = fm->DataSource;
    } else {
        // The check comes before the first event, so a wrong index raises no "before" without its
        // "after". With 3 reports the valid indexes are 0 to 2.
        if (ReportIndex >= fm->ReportMetrics.Count())
            throw rtl::Exception(
                QStringLiteral("O relatório %1 não existe em %2").arg(ReportIndex).arg(FormID));
        const TReportMetric *rm = fm->ReportMetrics[ReportIndex];
        plan.name = rm->ReportName;
        plan.fields = rm->ReportFields;
        plan.obs = rm->ReportObs;
        plan.lines = rm->ReportFrameLine;
        plan.groupField = rm->ReportGroupField;
        plan.groupTitle = rm->ReportGroupTitle;
        plan.groupPageBreak = rm->ReportGroupPageBreak;
        plan.automatic = rm->ReportAuto;
        // A report with its own dataset prints from that one, but field widths, captions and
        // formulas still come from the case's field metrics.
        plan.source = rm->SecondaryDataSource ? rm->SecondaryDataSource : fm->DataSource;
    }
    SendOperation(nullptr, false, opReport, FormID, ReportIndex, plan.name);
    // For a report that is not automatic nothing is built here; the two opReport events around
    // this block are all that happens.
    if (plan.automatic) {
        const int width = GetTotalWidth(FormID, plan.fields);
        QString list = plan.fields;
        if (!list.endsWith(QLatin1Char(';')))
            list += QLatin1Char(';');
        // The grouped and the plain builder are separate sets of calls. This one flag picks the
        // set for the start, for each field and for the end, so the three choices must stay in
        // step.
        const bool grouped = !plan.groupField.trimmed().isEmpty();
        if (grouped)
            rellistagroup_startinfo(plan.source, width, plan.lines, plan.name, fm->VisualSql, plan.obs,
                                    plan.groupField, plan.groupTitle, false, false, false,
                                    plan.groupPageBreak, QString(), false, false);
        else
            rellista_startinfo(plan.source, width, plan.lines, plan.name, fm->VisualSql, plan.obs, QString(),
                               false);
        const QStringList names = fieldNames(list);
        for (qsizetype k = 0; k < names.size(); ++k) {
            TraceExec(QStringLiteral("FindField"), QStringLiteral("DATACASE792"));
            const int i = fm->IndexOfField(names[k]);
            if (i < 0)
                continue;
            const TFieldMetric *f = fm->FieldMetrics[i];
            // Only the first occurrence of each name is removed here, whereas listReport removes
            // every one.
            const QString formula = totalFormula(*fm, f->DataReportExpression, false);
            const bool last = k == names.size() - 1;
            if (grouped)
                rellistagroup_createfield(f->DataWidth, f->DataField, f->DataDisplay, f->DataReportMask,
                                          formula, f->DataReportExpressionMask,
                                          rellista_alinhamento(f->DataAlignment), last, false, false);
            else
                rellista_createfield(f->DataWidth, f->DataField, f->DataDisplay, f->DataReportMask, formula,
                                     f->DataReportExpressionMask, rellista_alinhamento(f->DataAlignment),
                                     last, false);
        }
        if (grouped)
            rellistagroup_end(QString());
        else
            rellista_end(QString());
    }
    SendOperation(nullptr, true, opReport, FormID, ReportIndex, plan.name);
}

// ---- the list window's fixed report entries ----

namespace {

QString reportTitle(const TFormMetric &fm)
{
    return fm.ReportDefTitle.isEmpty() ? QStringLiteral("Relatório de ") + fm.FormName : fm.ReportDefTitle;
}

// Indexed directly by DataAgreg, so the order must follow that enumeration: the value 1 gives
// "SUM", 5 gives "COUNT". A value added to the enumeration needs its entry here at the same
// position.
const char *const kAgregNames[] = {"", "SUM", "AVG", "MAX", "MIN", "COUNT"}; // daNada .. daConta

// Sends only the "before" event; GridReportClick sends the matching "after" once this returns.
void listReport(TVXDataCase &dc, TFormMetric &fm, TVXDbGrid &grid, bool withLines, QObject *sender)
{
    const QString title = reportTitle(fm);
    QList<int> columns;
    QStringList masks, aggregates;
    for (const vxgridreport::Column &c : vxgridreport::visibleColumns(grid)) {
        const TFieldMetric *f = dc.FindFieldMetric(fm.ID(), c.fieldName);
        // Columns without a field metric, or with neither an aggregate nor an expression, get no
        // total. They are still printed, since the grid itself is handed to the builder.
        if (!f || (f->DataAgreg == daNada && f->DataReportExpression.trimmed().isEmpty()))
            continue;
        // The three lists run in parallel: entry n of each belongs to the same column, so they
        // must grow together.
        columns << c.index;
        masks << f->DataReportExpressionMask;
        if (!f->DataAgregExpr.isEmpty())
            aggregates << totalFormula(fm, f->DataReportExpression, true);
        else
            aggregates << QLatin1String(kAgregNames[f->DataAgreg]);
    }
    struct TitleBack
    {
        TVXDbGrid &grid;
        QString saved;
        // Restoring in the destructor puts the old title back even when building the report
        // throws. The grid is held by reference and must outlive this object.
        ~TitleBack() { vxgridreport::setGridTitle(grid, saved); }
    } back{grid, vxgridreport::gridTitle(grid)};
    // Neither builder call below takes a title, so it is set on the grid first. The old one was
    // already saved when the guard was made.
    vxgridreport::setGridTitle(grid, title);
    dc.SendOperation(sender, false, opReport, fm.ID(), -1, QString());
    if (columns.isEmpty())
        rellista_grid(&grid, fm.VisualSql, fm.ReportDefObs, withLines);
    else
        rellista_gridagreg(&grid, fm.VisualSql, fm.ReportDefObs, columns, masks, aggregates, withLines);
}

// The text a cell shows in the page: memos as stored, check boxes as "SIM" or
// "NÃO", option lists by their items.
QString cellText(const vxdb::Field &field, const TFieldMetric *f)
{
    QString text =
        field.DataType() == vxdb::FieldType::Memo ? field.AsString() : vxgridreport::displayText(field);
    // A column without a field metric has no control type to translate by, so its text stays as it
    // is.
    if (!f)
        return text;
    if (f->DataControl() == fcBoolean) {
        if (text == f->DataBoolCheckedValue)
            text = QStringLiteral("SIM");
        if (text == f->DataBoolUncheckedValue)
            text = QStringLiteral("NÃO");
    } else if (f->DataControl() == fcCombo) {
        // Values and items are matched by position. The bound on the items covers a list with
        // fewer items than values: with values 1 and 2 but a single item, "2" is found at 1, has
        // no item and is shown as "2".
        const qsizetype i = f->ListValues().indexOf(text);
        if (i >= 0 && i < f->ListItems().size())
            text = f->ListItems().at(i);
    }
    return text;
}

void htmlReport(TVXDataCase &dc, TFormMetric &fm, TVXDbGrid &grid, bool withLines, QObject *sender)
{
    vxdb::DataSet *ds = vxgridreport::dataSet(grid);
    // A closed dataset ends the command before the first event, so no "before" is left without an
    // "after". Unlike listReport, this function sends both itself.
    if (!ds || !ds->Active())
        return;
    dc.SendOperation(sender, false, opReport, fm.ID(), -1, QString());
    const QString title = reportTitle(fm);
    // The HTM_ calls pass no page object between them, so their order shapes the page: start,
    // column settings, header, headings, rows, totals, preview.
    HTM_START(title, withLines);
    const QList<vxgridreport::Column> cols = vxgridreport::visibleColumns(grid);
    int total = 0;
    for (const vxgridreport::Column &c : cols)
        total += c.width;
    QStringList captions, masks;
    QList<int> widths;
    QList<THTMAlign> titleAligns, aligns;
    QList<THTMAgreg> agregs;
    QList<THTMControl> formats;
    QList<const TFieldMetric *> metrics;
    for (const vxgridreport::Column &c : cols) {
        const TFieldMetric *f = dc.FindFieldMetric(fm.ID(), c.fieldName);
        // A missing metric is stored as null rather than skipped, so that metrics[i] keeps
        // matching cols[i] in the row loop.
        metrics << f;
        captions << c.caption;
        // Widths become percentages of the visible total: 100, 50 and 50 give 50, 25 and 25. Each
        // is rounded on its own, so three equal columns give 33 each and 99 together. A total of 0
        // would otherwise divide by zero.
        widths << (total > 0 ? static_cast<int>(rtl::Round(c.width * 100.0 / total)) : 0);
        titleAligns << c.titleAlignment;
        aligns << c.alignment;
        // The casts here and for the control carry the number over unchanged, so THTMAgreg and
        // THTMControl must number their values like the enumerations of the field metric.
        agregs << (f ? static_cast<THTMAgreg>(f->DataAgreg) : dhNada);
        formats << (f ? static_cast<THTMControl>(f->DataControl()) : fhEdit);
        masks << (f ? f->DataMaskDisplay : QString());
    }
    HTM_SET_COLUMCOUNT(static_cast<int>(cols.size()));
    HTM_SET_CONTAB(agregs);
    HTM_SET_FORMAT(formats);
    HTM_SET_MASK(masks);
    HTM_CAB(dc.ReportFoto, title, fm.VisualSql, dc.ReportRegLine1, dc.ReportRegLine2, dc.ReportRegLine3,
            dc.ReportRegLine4);
    HTM_COL(captions, widths, titleAligns);
    bool anyRow = false;
    {
        struct Controls
        {
            vxdb::DataSet *ds;
            // Switches the controls back on when the block ends, also when an error leaves the row
            // loop.
            ~Controls() { ds->EnableControls(); }
        } controls{ds};
        ds->DisableControls();
        // Prints every row of the dataset, not just those visible in the grid, and leaves its
        // cursor past the last one.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QStringList texts;
            QVariantList values;
            for (qsizetype i = 0; i < cols.size(); ++i) {
                QString text;
                QVariant value;
                // A cell that cannot be read stays empty; the page goes on.
                try {
                    if (const vxdb::Field *field = ds->FindField(cols[i].fieldName)) {
                        text = cellText(*field, metrics[i]);
                        // The stored value travels beside the text because the text may already be
                        // a translation, such as "SIM" or a list item.
                        value = field->IsNull() ? QVariant() : field->Value();
                    }
                } catch (const std::exception &) {
                    // The text may already be set when reading the value fails; both are cleared
                    // so the cell is not half filled.
                    text.clear();
                    value = QVariant();
                }
                // Added outside the try, so each column gives exactly one entry even when its
                // field is missing or unreadable, and later cells do not shift to the left.
                texts << text;
                values << value;
            }
            HTM_ROW(texts, aligns, values);
            anyRow = true;
        }
        if (!fm.ReportDefObs.isEmpty())
            HTM_ROW_LINE(fm.ReportDefObs);
    }
    // Without rows the headings' alignment is used in place of the cells'.
    HTM_SET_ALIGN(anyRow ? aligns : titleAligns);
    HTM_TOT();
    HTM_END_PREVIEW();
    dc.SendOperation(sender, true, opReport, fm.ID(), -1, QString());
}

} // namespace

// The tag is the only link between an entry and its action: own reports get 1 and up, the fixed
// entries their gr constants, separators and "Cancelar" 0. GridReportClick takes any tag above 0
// for an own report, so the gr constants must not be positive.
void UpdateReportMenuItems(QMenu &PopRel, const TFormMetric &formMetric)
{
    TraceExec(QStringLiteral("UpdateReportMenuItems"), QStringLiteral("DATACASEREP180"));
    // Emptied first, so that filling the same menu again does not double its entries.
    PopRel.clear();
    auto add = [&](const QString &caption, int tag) {
        QAction *a = caption == QLatin1String("-") ? PopRel.addSeparator() : PopRel.addAction(caption);
        ui::setTag(a, tag);
    };
    // The index is shifted by one because 0 is taken by the entries that do nothing;
    // GridReportClick shifts it back.
    for (int i = 0; i < formMetric.ReportMetrics.Count(); ++i)
        add(formMetric.ReportMetrics[i]->ReportName, i + 1);
    // The separator divides own reports from fixed ones and is left out when there are none of the
    // former.
    if (formMetric.ReportMetrics.Count() > 0)
        add(QStringLiteral("-"), 0);
    const QString base = QStringLiteral("Relatório de ") + formMetric.FormName;
    add(base + QStringLiteral(" em HTML (com linhas)"), grHtmlComLinhas);
    add(base + QStringLiteral(" em HTML (sem linhas)"), grHtmlSemLinhas);
    add(base + QStringLiteral(" (com linhas)"), grListaComLinhas);
    add(base + QStringLiteral(" (sem linhas)"), grListaSemLinhas);
    add(QStringLiteral("-"), 0);
    add(QStringLiteral("Cancelar"), 0);
}

void GridReportMenu(TVXDataCase &dataCase, TFormMetric &formMetric, TVXDbGrid &grid, QWidget *button)
{
    TraceExec(QStringLiteral("GridReportMenu"), QStringLiteral("DATACASEREP210"));
    // The menu lives on the stack and owns the chosen action, so the tag has to be read before
    // this function returns.
    QMenu PopRel(button);
    UpdateReportMenuItems(PopRel, formMetric);
    // Opens with its corner at the button's upper left corner, or at the mouse pointer when there
    // is no button. exec waits for the choice and gives null when the menu is dismissed.
    const QAction *chosen = PopRel.exec(button ? button->mapToGlobal(QPoint(0, 0)) : QCursor::pos());
    if (chosen)
        GridReportClick(dataCase, formMetric, grid, ui::Tag(chosen), button);
}

// The window's FDataCase and FFormMetric must be set before this runs, as both are dereferenced at
// once. The menu events enclose the whole choice: a report's own opReport events fall between
// them, and both are sent even when nothing is chosen.
void GridReportMenuCommand(TFrmGrid &window)
{
    TraceExec(QStringLiteral("GridReportMenuCommand"), QStringLiteral("DATACASEREP220"));
    TVXDataCase &dc = *window.FDataCase;
    TFormMetric &fm = *window.FFormMetric;
    dc.SendOperation(window.BtnRelatorio, false, opReportMenu, fm.ID());
    GridReportMenu(dc, fm, *window.GridView, window.BtnRelatorio);
    dc.SendOperation(window.BtnRelatorio, true, opReportMenu, fm.ID());
}

void GridReportClick(TVXDataCase &dataCase, TFormMetric &formMetric, TVXDbGrid &grid, int tag,
                     QObject *sender)
{
    TraceExec(QStringLiteral("GridReportClick"), QStringLiteral("DATACASEREP200"));
    if (tag > 0) {
        // Tag 3 runs the report at index 2. The index is never negative here, so the empty name,
        // fields and remarks are not used.
        dataCase.ExecuteReport(formMetric.ID(), tag - 1, QString(), QString(), QString(), false);
        return;
    }
    switch (tag) {
    case grListaSemLinhas:
    case grListaComLinhas:
        listReport(dataCase, formMetric, grid, tag == grListaComLinhas, sender);
        // Closes the event pair that listReport opened. The HTML branch has no such line because
        // htmlReport sends its own, and a second one would report the end twice.
        dataCase.SendOperation(sender, true, opReport, formMetric.ID(), -1, QString());
        break;
    case grHtmlSemLinhas:
    case grHtmlComLinhas:
        htmlReport(dataCase, formMetric, grid, tag == grHtmlComLinhas, sender);
        break;
    // "Cancelar" carries tag 0 and ends here without any event.
    default:
        break;
    }
}
