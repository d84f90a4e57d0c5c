#pragma once
// The application core's own commands and windows in the registry of entry
// points: the main window's, and the data module's commands of the case
// grids' action menus. Called once from the program's entry, beside every
// other area's install function.
void InstallAppEntryPoints();
