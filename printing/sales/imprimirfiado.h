#pragma once
// The customer's account documents: the credit ("fiado") invoice, with the
// previous debt, the amount put on the account or paid off and the current
// debt (and the sale's items on a receipt), and the voucher for the change
// of a meal ticket given as credit. Each prints on a sheet (A4 or half sheet)
// or as a receipt, as the print question decides. The customer dataset of the
// main data module is refreshed when it is on the customer, else opened on
// him and closed again, however the document ends. UI thread only.
#include "platform/rtl/currency.h"

#include <QString>

// valor: negative the document's value put on the account, positive a
// payment, 0 none (the current debt alone). A sale code other than 0 puts
// that sale's items on the receipt. documento names the document in the
// amount line ("VENDA": "VALOR DA VENDA"). GERAL/FORMAFIADO 2 prints the
// receipt twice and 3 no invoice at all.
void ImprimirVendaFiado(int cliente, int venda, bool forcarPergunta, rtl::Currency valor,
                        const QString &documento);
// The credit given as change.
void ImprimirVendaTicket(int cliente, bool forcarPergunta, rtl::Currency credito);
