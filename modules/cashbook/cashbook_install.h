#pragma once
// The cash book's windows: the instalment plan, payments, transfers, splits,
// recurring entries and statistics, put into the dialogs the cash book's
// routines open. Called once at start-up; calling it again changes nothing.
void InstallCashBookWindows();
