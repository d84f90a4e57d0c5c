/*
 * Hands the report routines a grid's shown columns, dataset, title and field texts as plain
 * values, so that they need not know the grid's class.
 */
#include "vx_gridreport.h"

#include "vx_dbgrid.h"

namespace vxgridreport {

QList<Column> visibleColumns(const TVXDbGrid &grid)
{
    QList<Column> out;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        const TVXColumn &c = grid.Columns(i);
        // The index stays the grid's own: with column 0 hidden, the first entry has index 1.
        if (c.Visible())
            out.append({i, c.FieldName(), c.TitleCaption(), c.Width(), static_cast<int>(c.Alignment()),
                        static_cast<int>(c.TitleAlignment()), c.Field()});
    }
    return out;
}

vxdb::DataSet *dataSet(const TVXDbGrid &grid)
{
    return grid.DataSet();
}

QString gridTitle(const TVXDbGrid &grid)
{
    return grid.GridTitle();
}

void setGridTitle(TVXDbGrid &grid, const QString &title)
{
    grid.setGridTitle(title);
}

QString displayText(const vxdb::Field &field)
{
    return FieldDisplayText(field);
}

} // namespace vxgridreport
