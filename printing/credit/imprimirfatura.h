#pragma once
// The invoice and the trade bills of a business document. Kinds: 1 sale, 2
// service order, 3 rental, 4 fiscal note (bills only), 5 the open
// receivables of the cash-book dataset as the caller left it (bills only).
//
// ImprimirFatura gives the document its invoice number from GEN_FATURA on its
// first print (posted and committed before anything prints; a failed post
// prints nothing and reaches the caller) and leaves the document, its items,
// the customer and its cash-book entries open. ImprimirDuplicata prints one
// bill per open instalment and closes CON, NFP and CAI however it ends.
// UI thread only.

void ImprimirFatura(int codigo, int tipo);
void ImprimirDuplicata(int codigo, int tipo);
