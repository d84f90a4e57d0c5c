#pragma once
// What a sale or a quote brought in and what it cost, for the store's own
// use: each product's value, cost and commission, the freight, the sale's
// extra costs and the employee-account entries tied to it, with the totals
// and the profit over the costs; always a list report in the preview, without
// a question. The lines stay in the temporary data module's VEC until the
// next analysis. UI thread only.

// Sale code 0 analyses the current record of the main data module's VEN.
void ImprimirVendaCusto(int venda);
