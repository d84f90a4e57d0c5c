#pragma once
// The closing statement of a counter register shift (the current row of the
// data module's PDV): on a receipt, on an A4 sheet, chosen by the
// workstation's page format, and the list of every shift with its totals.
// UI thread only.

// The receipt when GERAL/FORMATO is 3, else the A4 statement after a question.
void ImprimirFechamentoPDV();
// The statement of the current shift on the receipt printer, after a question.
void ImprimirFechamentoCupom();
// The statement on an A4 sheet; asks first when perguntar is set.
void ImprimirFechamentoA4(bool perguntar);
// Every shift of PDV as a list, each row with its block of totals under it.
void ImprimirTotaisPDV();
