#pragma once
// The list window's report menu: its fixed entries print the window's grid as
// a list report (without or with row lines) or write it as an HTML page
// (without or with cell borders), raising the data case's report events
// around the work. The list window calls GridReportClick with the chosen
// item's tag; the report metrics of the menu go to TVXDataCase::ExecuteReport.
#include <QList>
#include <QString>

class QObject;
class TVXDataCase;
class TFormMetric;
class TVXDbGrid;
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

// Runs the fixed entry of the tag (other tags do nothing). The sender goes to
// the data case with the report events.
void GridReportClick(TVXDataCase &dataCase, TFormMetric &formMetric, TVXDbGrid &grid, int tag,
                     QObject *sender = nullptr);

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
