#pragma once
// The commands of the list window: add, edit, delete, the report and chart
// menus, the action button, the go-to menu and the change of one field in
// every listed row. The report menu is the report unit's (vx_gridreport.h);
// charts go to the chart window.
#include "vx_form_grid.h"

namespace vxgridcommands {

// The commands every list window runs.
TFrmGridCommands defaultCommands();

// The menus as the window builds them (tags as the items carry them).
void UpdateMenuItemsChart(TFrmGrid &w);
void UpdateMenuItemsIr(TFrmGrid &w);
void UpdateMenuItemsCampo(TFrmGrid &w);

// What the chosen menu items do.
void ClickMenuChart(TFrmGrid &w, int tag);
void ClickMenuIr(TFrmGrid &w, int tag);
void ClickMenuCampo(TFrmGrid &w, int tag);

} // namespace vxgridcommands
