#pragma once
// The receipts of money that changed hands: the short payment receipt signed
// by the store, the full receipt of a cash-book entry and the salary receipt
// an employee signs. UI thread only.
#include "platform/rtl/currency.h"

#include <QDate>
#include <QString>

// Asks (document kind "REC", the page format offered) and prints the store's
// receipt for the payer on the standard receipt printer or on a sheet.
void ImprimirRecibo(const QString &pagador, const QString &referente, const QDate &data, rtl::Currency valor);

// The full receipt of the current cash-book entry (CAI) on an A4 sheet, with
// the customer's data (CON is reopened on the entry's customer).
void ImprimirReciboCaixa();

// The salary receipt of the data module's current employee (FUN).
void ImprimirReciboSalario(rtl::Currency salario, rtl::Currency extras, rtl::Currency comissoes,
                           rtl::Currency creditos, rtl::Currency descontos, rtl::Currency debitos,
                           rtl::Currency vales, rtl::Currency pagar, const QDate &inicio, const QDate &fim);
