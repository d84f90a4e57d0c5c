#pragma once
// Private pieces of the record window shared by its source files.
#include <QString>
#include <functional>

class QFont;
class QRect;
class QWidget;
class TVXDbGrid;
class TVXTheme;

namespace vxdb {
class DataSet;
}

namespace vxformcad {

// Arial (the metric-compatible face the system installs) with a character
// height in pixels.
QFont arialPixels(int pixels, bool bold);

// The sub-record grid of a page: rows selected whole, lines, titles and
// columns sized to the grid.
TVXDbGrid *createSubGrid(QWidget *page, const QString &name);
void setGridTheme(TVXDbGrid *grid, TVXTheme *theme);
void placeGrid(TVXDbGrid *grid, const QRect &geometry);
void bindSubGrid(TVXDbGrid *grid, vxdb::DataSet *dataSet, const QString &title);

} // namespace vxformcad
