#pragma once
// The list window's report menu ("Relatório F6"): one entry per report metric
// of the case, printed by TVXDataCase::ExecuteReport, and four fixed entries
// that print the window's grid as a list report (without or with row lines)
// or write it as an HTML page (without or with cell borders), raising the
// data case's report events around the work. The list window's report button
// calls GridReportMenu; the pieces are public for windows that keep their own
// menu.
#include <QList>
#include <QString>

class QMenu;
class QObject;
class QWidget;
class TVXDataCase;
class TFormMetric;
class TVXDbGrid;
class TFrmGrid;
namespace vxdb {
class DataSet;
class Field;
} // namespace vxdb

// Tags of the fixed entries of the report menu.
enum TGridReportTag {
    grListaSemLinhas = -1,
    grListaComLinhas = -2,
    grHtmlSemLinhas = -3,
    grHtmlComLinhas = -4,
};

// Fills the menu: the report metrics in collection order (tag i + 1), a
// separator when there is any, the four fixed entries, a separator and
// "Cancelar" (tag 0). Tags are kept as the actions' Tag (ui::Tag).
void UpdateReportMenuItems(QMenu &PopRel, const TFormMetric &formMetric);

// Runs the entry of the tag: report metric tag - 1, a fixed entry, or
// nothing for 0. The sender goes to the data case with the report events.
void GridReportClick(TVXDataCase &dataCase, TFormMetric &formMetric, TVXDbGrid &grid, int tag,
                     QObject *sender = nullptr);

// Fills the menu, pops it up at the button's top-left corner and runs the
// entry chosen. The caller raises the report-menu operation around it.
void GridReportMenu(TVXDataCase &dataCase, TFormMetric &formMetric, TVXDbGrid &grid, QWidget *button);

// The list window's report button (F6): the report-menu operation before and
// after the menu. The unit of the list window's commands installs it as
// TFrmGrid::Commands().ReportMenu.
void GridReportMenuCommand(TFrmGrid &window);

// What the report routines read of a grid.
namespace vxgridreport {

struct Column
{
    int index = 0; // among all the grid's columns, hidden ones counted
    QString fieldName;
    QString caption;
    int width = 0;
    int alignment = 0; // 0 left, 1 right, 2 centre
    int titleAlignment = 0;
    vxdb::Field *field = nullptr; // null when the dataset lacks it
};

// The shown columns, in the grid's order.
QList<Column> visibleColumns(const TVXDbGrid &grid);
vxdb::DataSet *dataSet(const TVXDbGrid &grid);
QString gridTitle(const TVXDbGrid &grid);
void setGridTitle(TVXDbGrid &grid, const QString &title);
// The field's text as the screens show it.
QString displayText(const vxdb::Field &field);

} // namespace vxgridreport
