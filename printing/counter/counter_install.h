#pragma once
// The receipts, the counter's closing printouts and the histories, registered
// under their names in the application's registry (entrypoints.h). Called
// from InstallPrinting().
void InstallCounterPrinting();
