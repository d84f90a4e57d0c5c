#pragma once
// What the workshop gets of a closed sale in the editions that make what
// they sell: the production order, grouped by sector (a sheet or a receipt
// on the standard or the first kitchen printer), and the production labels
// of the own-made items through the label sheets (the glass shops' edition
// prints its measured pieces instead). The callers offer them only where the
// edition has them; the routines themselves do not ask. UI thread only.

// Sale code 0 prints nothing. The routing of "PRD" may keep the order from
// printing unless the question is forced.
void ImprimirVendaProd(int venda, bool forcarPergunta);
// Labels print only when forced or when the routing of "ETP" lets them (by
// default it does not).
void ImprimirVendaProdEtiq(int venda, bool forcarPergunta);
