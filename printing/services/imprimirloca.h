#pragma once
// The rental document, or the rental quote: the rented products with their
// return deadlines, quantities and values, the totals, the delivery address,
// the terms text and the signatures, as a receipt or on a sheet (A4 or half
// sheet). The question is always asked. Rental code 0 prints the current
// record of the main data module's LOC; another code reopens LOC on that
// rental. LOC and LOI are closed again when reopened here, and CON always, on
// every way out. UI thread only.

void ImprimirLoca(int locacao);
