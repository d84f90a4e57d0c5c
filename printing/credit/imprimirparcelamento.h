#pragma once
// The document that goes with the open instalments of a sale, service order
// or rental: booklets on a sheet or on receipts, boletos, promissory notes,
// the invoice and its trade bills, or the payment extract. GERAL/
// FORMAPARCELADO of "impressao.ini" chooses it (1 nothing, 2 booklet on a
// sheet, 3 booklet on receipts, 4 boletos, 5 promissory notes, 6 invoice and
// bills, 7 payment extract) unless the call is explicit and its kind says
// otherwise ("CAR_A4", "CAR_CUP", "BOL", "PRO"). Paid instalments never
// print. CAI is closed at the end, and CON when it was opened here.
// UI thread only.
#include <QString>

// id: the instalments' CAI_ID ("VEN" + code); codigo and tipoDocumento (1
// sale, 2 service order, 3 rental) go to the invoice, the bills and the
// extract.
void ImprimirParcelamento(bool explicito, const QString &tipo, const QString &id, int codigo,
                          int tipoDocumento);
