#pragma once
// What a service order earned and cost, for the store's own use: a credit
// line per item, a debit line per item cost, per commission and per extra
// cost of the order, and the totals with the profit and its percentage over
// the costs, always as a list report in the preview. The lines stay in the
// temporary data module's OSC until the next analysis. UI thread only.

// Order code 0 analyses the current record of the main data module's OSE.
void ImprimirOSCusto(int ordem);
