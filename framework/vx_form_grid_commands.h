#pragma once
// The commands of the list window: add, edit, delete, the report and chart
// menus, the action button, the go-to menu and the change of one field in
// every listed row. Printing is handed to the report unit through the
// hand-offs below; charts go to the chart window.
#include "vx_form_grid.h"

#include <QString>
#include <functional>

namespace vxgridcommands {

struct HandOffs
{
    // Prints report metric i of the case (it raises the report events itself).
    std::function<void(TVXDataCase &dc, const QString &FormID, int ReportIndex)> ExecuteReport;
    // The list report of the grid (tags -1 and -2) or its HTML report (tags
    // -3 and -4), between the report events the window raises.
    std::function<void(TFrmGrid &window, int Tag)> PrintGrid;
};
HandOffs &handOffs();

// The commands every list window runs.
TFrmGridCommands defaultCommands();

// The menus as the window builds them (tags as the items carry them).
void UpdateMenuItems(TFrmGrid &w);
void UpdateMenuItemsChart(TFrmGrid &w);
void UpdateMenuItemsIr(TFrmGrid &w);
void UpdateMenuItemsCampo(TFrmGrid &w);

// What the chosen menu items do.
void ClickMenu(TFrmGrid &w, int tag);
void ClickMenuChart(TFrmGrid &w, int tag);
void ClickMenuIr(TFrmGrid &w, int tag);
void ClickMenuCampo(TFrmGrid &w, int tag);

} // namespace vxgridcommands
