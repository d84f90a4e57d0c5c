// The record window's pieces that need the data grid, kept apart so that the
// window's own source does not mix the grid's declarations with the metrics'.
#include "vx_dbgrid.h"
#include "vx_form_cad_p.h"

#include <QFont>
#include <QHeaderView>

namespace vxformcad {

QFont arialPixels(int pixels, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

TVXDbGrid *createSubGrid(QWidget *page, const QString &name)
{
    auto *grid = new TVXDbGrid(page);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setShowGrid(true);
    grid->horizontalHeader()->setVisible(true);
    grid->setAutoColumnSize(true);
    grid->setDefaultDrawing(false);
    grid->setFont(arialPixels(11, false));
    return grid;
}

void setGridTheme(TVXDbGrid *grid, TVXTheme *theme)
{
    if (theme)
        grid->setTheme(theme);
}

void placeGrid(TVXDbGrid *grid, const QRect &geometry)
{
    // The page's buttons and totals line keep their space below the grid.
    grid->setGeometry(geometry.adjusted(0, 0, 0, -grid->property("vxBottomReserve").toInt()));
}

void bindSubGrid(TVXDbGrid *grid, vxdb::DataSet *dataSet, const QString &title)
{
    if (!title.isNull())
        grid->setGridTitle(title);
    if (dataSet)
        grid->setDataSet(dataSet);
}

} // namespace vxformcad
