#pragma once
// The counter's lookup windows in the program's registry of entry points,
// each under its class name with the values its callers hand it and read
// back (see lookups_install.cpp), and the command "act_mov_serial".
void InstallLookups();
