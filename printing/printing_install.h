#pragma once
// The printing area's calls, windows and print routines, registered in the
// application's registry of named entry points (entrypoints.h). Called once
// from the program's entry.
void InstallPrinting();
