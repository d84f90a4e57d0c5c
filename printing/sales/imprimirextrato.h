#pragma once
// The payment extract of one document: its cash-book entries (tied to it by
// CAI_ID, the document's three-letter case ID and its code) with due dates,
// payment dates or "PENDENTE", values and their total, and the customer's
// signature, on a sheet or as a receipt. UI thread only.
#include <QString>

// The entries of the ID ("VEN901", "OSE57", "LOC12"); the code is the one
// the title shows. Without the question it prints on the format chosen
// last (GERAL/FORMATO before any). The main data module's CAI is closed at
// the end, and CON when it was opened here.
void ImprimirExtratoPagto(const QString &id, int codigo, bool semPergunta);
// The extract of a sale.
void ImprimirVendaPagto(int venda);
