#pragma once
// The purchase order or supplier quotation: a sheet (A4 or half sheet) or a
// receipt. Always asks first, whatever the routing says.

// Code 0, or the code of the current record, prints the main data module's
// current COP; another code positions COP on that purchase (closed again at
// the end, with the items and the supplier's record it opened).
void ImprimirCompra(int compra);
