/*
 * Builds tabular list reports step by step through free functions and shows them in the preview. A
 * start call creates the report form, the setinfo, setgroup and create calls fill it in, and the
 * end call shows it and then frees it. The unfinished report lives between calls in one of two
 * function-local statics, one for simple lists and one for grouped ones, so building one kind does
 * not disturb the other. Filling in or ending a report that was not started throws EReportError.
 * The grid functions run the whole sequence themselves, taking columns, widths and title from a
 * grid.
 */
#include "vx_rel_lista.h"

#include "vx_dbgrid.h"
#include "vx_gridreport.h"
#include "vx_previewfr.h"
#include "vx_rel_listagroup_form.h"
#include "vx_rel_listasimples_form.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/datasetsource.h"
#include "platform/rtl/rtlmath.h"

#include <QSet>

#include <memory>

using namespace vxreport;

namespace {

// One report being built: its form and the row source it walks.
template <class Form> struct Building
{
    // Set only when the report was started from a dataset; empty when the caller passed its own
    // row source or a null dataset. Declared before the form so that it is destroyed after it,
    // since the form is built on the source's pointer.
    std::unique_ptr<DataSetRowSource> ownSource;
    // Not an owner: points either into ownSource or at the caller's source, which then has to live
    // until end() returns. Null when the report has no dataset.
    RowSource *source = nullptr;
    std::unique_ptr<Form> form;

    // Gate for the calls that need a started report: before start, or after end has freed the
    // form, it throws instead of dereferencing a null form.
    Form &current()
    {
        if (!form)
            throw EReportError(QStringLiteral("Nenhum relatório em construção"));
        return *form;
    }

    // src has to be the object held by own, or a caller's object with own left null. Moving the
    // unique_ptr does not move the object, so src stays valid.
    void start(RowSource *src, std::unique_ptr<DataSetRowSource> own, int width, bool rowLines,
               const QString &title)
    {
        // A start while building abandons the unfinished report.
        form.reset();
        // Replacing the owner destroys the previous report's source, which is why the old form had
        // to go first.
        ownSource = std::move(own);
        source = src;
        form = std::make_unique<Form>(source);
        Form &f = *form;
        f.Relatorio.title = title;
        f.QrTitulo->caption = title;
        // The limit itself stays upright: a width of 1200 prints in portrait, 1201 in landscape.
        f.Relatorio.page.orientation = width > 1200 ? Orientation::Landscape : Orientation::Portrait;
        f.ColPos = 0;
        f.TotalWidth = width;
        f.RowLines = rowLines;
        f.ClearNullFields();
    }

    // Shows the report while the source's controls stay still, then frees it.
    void end(const QString &recipient)
    {
        // Fetched before anything else, so an end without a start throws while the recipient and
        // the source are still untouched.
        Form &f = current();
        // A destructor does the cleanup so that an exception from the preview still re-enables the
        // controls and frees the report; otherwise the static would keep a stale form.
        struct Release
        {
            Building &b;
            ~Release()
            {
                // Has to run while the source still exists, so before ownSource is reset below.
                if (b.source)
                    b.source->enableControls();
                // The form goes before the source it was built on. Afterwards all three members
                // are empty and current() throws until the next start.
                b.form.reset();
                b.ownSource.reset();
                b.source = nullptr;
            }
        } release{*this};
        // Assigned on each end, also when empty, so a recipient from an earlier report does not
        // carry over to this one.
        preview_emaildestino = recipient;
        if (source)
            source->disableControls();
        preview_visualizar(f.Relatorio);
    }
};

// Created on first use and kept for the life of the program, which lets separate rellista calls
// work on the same report.
Building<TFrmRelListaSimples> &simple()
{
    static Building<TFrmRelListaSimples> b;
    return b;
}

// Separate from simple(), so a grouped and a simple report can be under construction at the same
// time.
Building<TFrmRelListaGroup> &grouped()
{
    static Building<TFrmRelListaGroup> b;
    return b;
}

// A null dataset gives a null source, and the report is then started without rows to walk.
std::unique_ptr<DataSetRowSource> sourceOf(vxdb::DataSet *ds)
{
    return ds ? std::make_unique<DataSetRowSource>(*ds) : nullptr;
}

// Shared by both list kinds through their base form. The summary is wanted only if the observation
// has visible text: one made of blanks is still stored in the lines but leaves the flag false.
void setInfo(TFrmRelListaBase &f, const QString &condition, const QString &observation,
             const QString &rowStyleField, bool halfSheet)
{
    f.QrlCond->caption = condition;
    f.QrlObs->lines = observation;
    f.SummaryWanted = !observation.trimmed().isEmpty();
    f.RowStyleField = rowStyleField;
    f.HalfSheet = halfSheet;
}

// The grid's rows with each field's own display text: a column without a
// total prints what the field's text handlers give (money with its currency
// and cents), the stored codes as they are; a totalled column keeps its
// values for the report's sums and shows its rows with the same display
// text; date columns keep their values for the report's own formats.
class GridRowSource : public DataSetRowSource
{
  public:
    explicit GridRowSource(vxdb::DataSet &ds) : DataSetRowSource(ds) {}
    // Names are kept in upper case and looked up trimmed and in upper case, so a column marked as
    // "Valor" is found by " valor ".
    void showAsText(const QString &field) { m_asText << field.toUpper(); }
    void showTotalled(const QString &field) { m_totalled << field.toUpper(); }
    // Answers only for totalled columns. The null string stands for no display text: the column is
    // not totalled, the field is missing or its value is null.
    QString displayText(const QString &name) const override
    {
        if (!m_totalled.contains(name.trimmed().toUpper()))
            return QString();
        const vxdb::Field *f = dataSet().FindField(name.trimmed());
        return f && !f->IsNull() ? FieldDisplayText(*f) : QString();
    }
    // Columns marked as text yield strings, so they can't be summed; that is why totalled columns
    // are kept in a separate set and fall through to the real value here.
    QVariant value(const QString &name) const override
    {
        if (!m_asText.contains(name.trimmed().toUpper()))
            return DataSetRowSource::value(name);
        const vxdb::Field *f = dataSet().FindField(name.trimmed());
        if (!f)
            return DataSetRowSource::value(name); // the unknown field's error
        // Null stays an invalid QVariant rather than becoming an empty string, so the report can
        // still tell the two apart.
        if (f->IsNull())
            return QVariant();
        // A memo gives its full stored text instead of the field's display text.
        return f->DataType() == vxdb::FieldType::Memo ? f->AsString() : FieldDisplayText(*f);
    }
    QString displayFormat(const QString &name) const override
    {
        // A value already turned into text must not be formatted again, so its format is blank;
        // other columns, totalled ones included, keep the base format.
        return m_asText.contains(name.trimmed().toUpper()) ? QString() : DataSetRowSource::displayFormat(name);
    }

  private:
    QSet<QString> m_asText;
    QSet<QString> m_totalled;
};

// Prints the grid; totalOf gives a column's total formula and mask (empty for none).
template <class TotalOf>
void printGrid(TVXDbGrid *grid, const QString &condition, const QString &observation, bool rowLines,
               TotalOf totalOf)
{
    // Only visible columns are printed, so hidden ones add nothing to the widths either.
    const QList<vxgridreport::Column> cols = vxgridreport::visibleColumns(*grid);
    int w = 0, s = 0;
    for (const vxgridreport::Column &c : cols) {
        // A column without a field adds to the screen total s but not to the report width w.
        if (c.field)
            w += vxrellista::typeWidth(*c.field);
        s += c.width;
    }
    vxdb::DataSet *ds = vxgridreport::dataSet(*grid);
    auto own = ds ? std::make_unique<GridRowSource>(*ds) : nullptr;
    // Taken before own is moved into the builder; the loop below marks columns through this
    // pointer, which stays valid until rellista_end frees the source.
    GridRowSource *source = own.get();
    simple().start(source, std::move(own), w, rowLines, vxgridreport::gridTitle(*grid));
    rellista_setinfo(condition, observation, QString(), false);
    for (qsizetype k = 0; k < cols.size(); ++k) {
        const vxgridreport::Column &c = cols[k];
        // Columns that are all zero-wide on screen share the page equally.
        const int weight = s > 0 ? static_cast<int>(rtl::Round(static_cast<double>(w) * c.width / s))
                                 : static_cast<int>(rtl::Round(static_cast<double>(w) / cols.size()));
        QString formula, mask;
        totalOf(c, formula, mask);
        // Date and time columns are marked in neither set, so their values reach the report
        // unconverted.
        const bool date = c.field && (c.field->DataType() == vxdb::FieldType::Date ||
                                      c.field->DataType() == vxdb::FieldType::DateTime ||
                                      c.field->DataType() == vxdb::FieldType::Time);
        // source is null for a grid without a dataset, and then there is nothing to mark.
        if (source && c.field && !date) {
            if (formula.trimmed().isEmpty())
                source->showAsText(c.fieldName);
            else
                source->showTotalled(c.fieldName);
        }
        // The data cells get no mask: each shows its field's display text.
        rellista_createfield(weight, c.fieldName, c.caption, QString(), formula, mask,
                             rellista_alinhamento(c.alignment), k == cols.size() - 1, false);
    }
    rellista_end(QString());
}

} // namespace

// The grid's alignment codes serve as the report's codes unchanged.
int rellista_alinhamento(int alignment)
{
    return alignment;
}

// ---- simple list ----

void rellista_start(vxdb::DataSet *dataSource, int width, bool rowLines, const QString &title)
{
    // The raw pointer is read on its own line because arguments are evaluated in no fixed order:
    // own could already be empty if get() stood in the call below.
    auto own = sourceOf(dataSource);
    RowSource *src = own.get();
    simple().start(src, std::move(own), width, rowLines, title);
}

// The caller keeps ownership of the source and must not free it before rellista_end returns.
void rellista_start(RowSource *source, int width, bool rowLines, const QString &title)
{
    simple().start(source, nullptr, width, rowLines, title);
}

// Needs a started report, and replaces what an earlier setinfo gave.
void rellista_setinfo(const QString &condition, const QString &observation, const QString &rowStyleField,
                      bool halfSheet)
{
    setInfo(simple().current(), condition, observation, rowStyleField, halfSheet);
}

// The order matters: start creates a new form, so info set before it would be lost.
void rellista_startinfo(vxdb::DataSet *dataSource, int width, bool rowLines, const QString &title,
                        const QString &condition, const QString &observation, const QString &rowStyleField,
                        bool halfSheet)
{
    rellista_start(dataSource, width, rowLines, title);
    rellista_setinfo(condition, observation, rowStyleField, halfSheet);
}

void rellista_createfield(int width, const QString &fieldName, const QString &caption, const QString &mask,
                          const QString &totalFormula, const QString &totalMask, int alignment,
                          bool lastColumn, bool memo)
{
    simple().current().CreateGenericField(width, fieldName, caption, mask, totalFormula, totalMask, alignment,
                                          lastColumn, memo);
}

// Band numbers here are one lower than the form's: band 0 is passed on as 1. The other create
// calls that take a band shift it the same way.
void rellista_createlabel(const QString &text, int left, int top, int width, int band, int alignment,
                          const QString &nullField, const QString &fontName, int fontSize, bool bold,
                          bool italic)
{
    simple().current().CreateLabel(text, left, top, width, band + 1, alignment, nullField, fontName, fontSize,
                                   bold, italic);
}

void rellista_creatememo(const QString &text, bool autoSize, int left, int top, int width, int band,
                         int alignment, const QString &nullField, const QString &fontName, int fontSize,
                         bool bold, bool italic)
{
    simple().current().CreateMemo(text, autoSize, left, top, width, band + 1, alignment, nullField, fontName,
                                  fontSize, bold, italic);
}

void rellista_createbarcode(const QString &text, int left, int top, const QString &nullField, int height,
                            int band, bool showText)
{
    simple().current().CreateBarcode(text, left, top, nullField, height, band + 1, showText);
}

void rellista_createassina(const QString &caption, int position, int top, int width, int band,
                           const QString &fontName, int fontSize, int explicitLeft)
{
    simple().current().CreateAssina(caption, position, top, width, band + 1, fontName, fontSize,
                                    explicitLeft);
}

void rellista_createhorline(int left, int top, int width, int band, bool stretch)
{
    simple().current().CreateHorLine(left, top, width, band + 1, stretch);
}

// Returns after the preview call has finished, with the report freed; a further create call needs
// a new start.
void rellista_end(const QString &emailRecipient)
{
    simple().end(emailRecipient);
}

// The empty callback leaves formula and mask blank, so no column is totalled and the non-date ones
// print as display text.
void rellista_grid(TVXDbGrid *grid, const QString &condition, const QString &observation, bool rowLines)
{
    printGrid(grid, condition, observation, rowLines,
              [](const vxgridreport::Column &, QString &, QString &) {});
}

// The three lists run in parallel. With columns {4, 2} and aggregates {"sum", "avg"}, the grid
// column whose index is 2 is found at place 1 and gets AVG(field). The numbers are matched with
// the column's own index, not its place among the visible ones.
void rellista_gridagreg(TVXDbGrid *grid, const QString &condition, const QString &observation,
                        const QList<int> &columns, const QStringList &masks, const QStringList &aggregates,
                        bool rowLines)
{
    printGrid(grid, condition, observation, rowLines,
              [&](const vxgridreport::Column &c, QString &formula, QString &mask) {
                  const qsizetype k = columns.indexOf(c.index); // a column listed twice takes its first place
                  // An unlisted column keeps a blank formula, which makes printGrid treat it as
                  // plain text.
                  if (k < 0)
                      return;
                  // value(k) gives an empty string when the list is shorter than columns, so a
                  // missing aggregate means no total instead of an out-of-range access.
                  const QString agg = aggregates.value(k).toUpper();
                  static const QStringList named = {"SUM", "MAX", "MIN", "AVG"};
                  // The four bare names are wrapped around the column's field, "max" becoming
                  // MAX(field); other text is used as the whole formula, in upper case.
                  formula =
                      named.contains(agg) ? agg + QLatin1Char('(') + c.fieldName + QLatin1Char(')') : agg;
                  mask = masks.value(k);
              });
}

// ---- grouped list ----

void rellistagroup_start(vxdb::DataSet *dataSource, int width, bool rowLines, const QString &title)
{
    auto own = sourceOf(dataSource);
    RowSource *src = own.get();
    grouped().start(src, std::move(own), width, rowLines, title);
}

// As with the simple list, the source remains the caller's and has to outlive rellistagroup_end.
void rellistagroup_start(RowSource *source, int width, bool rowLines, const QString &title)
{
    grouped().start(source, nullptr, width, rowLines, title);
}

void rellistagroup_setinfo(const QString &condition, const QString &observation, const QString &rowStyleField,
                           bool summaryBand, bool halfSheet)
{
    TFrmRelListaGroup &f = grouped().current();
    setInfo(f, condition, observation, rowStyleField, halfSheet);
    // setInfo has already asked for the summary if there is an observation; summaryBand decides
    // only without one, so passing false does not suppress a summary that has text to print.
    if (observation.trimmed().isEmpty())
        f.SummaryWanted = summaryBand;
}

// Needs a started report. The same field drives the group break and the value printed in its
// heading, so the two can't differ.
void rellistagroup_setgroup(const QString &groupField, const QString &groupTitle, bool hideGroupValue,
                            bool skipEmptyGroups, bool noGrandTotals, bool pageBreakPerGroup,
                            bool groupFooter)
{
    TFrmRelListaGroup &f = grouped().current();
    f.RLG->dataField = groupField;
    f.RlGroupField->dataField = groupField;
    // A blank title hides the label as well as clearing it; otherwise "Cliente" is shown as
    // "Cliente: ", ahead of the group's value.
    if (groupTitle.trimmed().isEmpty()) {
        f.RlGroupTitle->caption.clear();
        f.RlGroupTitle->visible = false;
    } else {
        f.RlGroupTitle->caption = groupTitle + QStringLiteral(": ");
        f.RlGroupTitle->visible = true;
    }
    f.HideGroupValue = hideGroupValue;
    f.SkipEmptyGroups = skipEmptyGroups;
    f.NoGrandTotals = noGrandTotals;
    f.RLG->pageBreakAfter = pageBreakPerGroup;
    f.GroupFooterWanted = groupFooter;
}

// Takes the flags in a different order from setinfo and setgroup, and the compiler won't notice
// swapped booleans. The group value is always left shown here; to hide it, call
// rellistagroup_setgroup afterwards.
void rellistagroup_startinfo(vxdb::DataSet *dataSource, int width, bool rowLines, const QString &title,
                             const QString &condition, const QString &observation, const QString &groupField,
                             const QString &groupTitle, bool noGrandTotals, bool halfSheet,
                             bool skipEmptyGroups, bool pageBreakPerGroup, const QString &rowStyleField,
                             bool groupFooter, bool summaryBand)
{
    rellistagroup_start(dataSource, width, rowLines, title);
    rellistagroup_setinfo(condition, observation, rowStyleField, summaryBand, halfSheet);
    rellistagroup_setgroup(groupField, groupTitle, false, skipEmptyGroups, noGrandTotals, pageBreakPerGroup,
                           groupFooter);
}

// Unlike the simple list's version it takes a transparent flag, placed before memo, so argument
// lists can't be copied from one to the other.
void rellistagroup_createfield(int width, const QString &fieldName, const QString &caption,
                               const QString &mask, const QString &totalFormula, const QString &totalMask,
                               int alignment, bool lastColumn, bool transparent, bool memo)
{
    grouped().current().CreateGenericField(width, fieldName, caption, mask, totalFormula, totalMask,
                                           alignment, lastColumn, transparent, memo);
}

void rellistagroup_createlabel(const QString &text, int left, int top, int width, int band, int alignment,
                               const QString &nullField, const QString &fontName, int fontSize, bool bold,
                               bool italic)
{
    grouped().current().CreateLabel(text, left, top, width, band + 1, alignment, nullField, fontName,
                                    fontSize, bold, italic);
}

void rellistagroup_creatememo(const QString &text, bool autoSize, int left, int top, int width, int band,
                              int alignment, const QString &nullField, const QString &fontName, int fontSize,
                              bool bold, bool italic)
{
    grouped().current().CreateMemo(text, autoSize, left, top, width, band + 1, alignment, nullField, fontName,
                                   fontSize, bold, italic);
}

void rellistagroup_createimage(const QString &source, int left, int top, const QString &nullField, int width,
                               int height, int band, bool stretch, bool center, bool scaled)
{
    grouped().current().CreateImage(source, left, top, nullField, width, height, band + 1, stretch, center,
                                    scaled);
}

void rellistagroup_createbarcode(const QString &text, int left, int top, const QString &nullField, int height,
                                 int band, bool showText)
{
    grouped().current().CreateBarcode(text, left, top, nullField, height, band + 1, showText);
}

void rellistagroup_createassina(const QString &caption, int position, int top, int width, int band,
                                const QString &fontName, int fontSize, int explicitLeft)
{
    grouped().current().CreateAssina(caption, position, top, width, band + 1, fontName, fontSize,
                                     explicitLeft);
}

void rellistagroup_createhorline(int left, int top, int width, int band, bool stretch)
{
    grouped().current().CreateHorLine(left, top, width, band + 1, stretch);
}

// Frees only the grouped report; a simple one under construction is left alone.
void rellistagroup_end(const QString &emailRecipient)
{
    grouped().end(emailRecipient);
}

namespace vxrellista {

// Null when no simple report is being built, where the other calls would throw. The pointer dies
// with the next start or end, so it should not be kept.
TFrmRelListaSimples *currentSimple()
{
    return simple().form.get();
}

TFrmRelListaGroup *currentGroup()
{
    return grouped().form.get();
}

// Report width for a field by its type. Strings take 5 units per character up to the cap: size 20
// gives 100, size 60 would give 300 and is cut to 250.
int typeWidth(const vxdb::Field &field)
{
    using vxdb::FieldType;
    int w = 100;
    switch (field.DataType()) {
    case FieldType::String:
        w = field.Size() * 5;
        break;
    case FieldType::Float:
    case FieldType::BCD:
        w = 120;
        break;
    case FieldType::DateTime:
        w = 130;
        break;
    default: // integers, boolean, date, time, blobs, memo, fixed character
        break;
    }
    // Only strings can reach this cap, as the fixed widths are all below it.
    return std::min(w, 250);
}

} // namespace vxrellista
