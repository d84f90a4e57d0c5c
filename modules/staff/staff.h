#pragma once
// The staff windows' entry in the program's registry: the salary payment of
// the main window and the employee history of the employee grid's menu.

// Registers "act_fun_salarios" and the employee grid's history command.
// Called once from the program's entry.
void InstallStaffEntryPoints();
