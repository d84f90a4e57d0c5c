#pragma once
// Receiving a payment of a customer's tab, on the current row of the
// contacts dataset: the dialog "Pagamento Fiado", the tab row, the cash-book
// entries tied to the open cash register, then the receipt or the boleto and
// the customer's tab statement.
class TDM;

void RecebeFiado(TDM &Modulo);
