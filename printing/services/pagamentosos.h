#pragma once
// The payment documents of service orders and rentals: the credit invoice,
// the change voucher and the payment extract of the sales, under the order's
// or the rental's label and cash-book ID. UI thread only.
#include "platform/rtl/currency.h"

// The credit invoice ("VALOR DA O.S", "VALOR DA LOCAÇÃO"), without items.
void ImprimirOSFiado(int cliente, bool forcarPergunta, rtl::Currency valor);
void ImprimirLocaFiado(int cliente, bool forcarPergunta, rtl::Currency valor);
// The change voucher.
void ImprimirOSTicket(int cliente, bool forcarPergunta, rtl::Currency credito);
void ImprimirLocaTicket(int cliente, bool forcarPergunta, rtl::Currency credito);
// The extract of the entries "OSE" + order and "LOC" + rental, always asked.
void ImprimirOSPagto(int ordem);
void ImprimirLocaPagto(int locacao);
