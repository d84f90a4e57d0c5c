#pragma once
// The data exchange windows: import from and export to delimited text files.
void InstallExchange();
