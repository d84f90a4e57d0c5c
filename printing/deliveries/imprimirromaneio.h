#pragma once
// The delivery manifest's printouts: the loading list of the products to put
// on the vehicle, the delivery control grouped by customer with a signature
// line for each, and one label per customer and product. The manifest grid
// opens the query of each printout on the manifest before the call and
// closes it afterwards; the manifest's own row (date, time, employee, plate)
// is the main data module's ROM, positioned on the code when it is elsewhere.
// UI thread only.

void ImprimirRomCarga(int romaneio);
void ImprimirRomEntrega(int romaneio);
// Small font: the labels' "[8]" size, else "[11]".
void ImprimirRomEtiqueta(int romaneio, bool fontePequena);
