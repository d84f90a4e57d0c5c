#pragma once
// What the completions of sales, service orders, rentals and tab receipts
// share: the payment check against the total and the hand-over of a
// movement's payment fields to the cash book.
#include "platform/rtl/currency.h"

#include <QDate>
#include <QString>

// True when A lies within a cent of B (both bounds strict): B - 0.01 < A < B + 0.01.
bool ComparaTotal(rtl::Currency A, rtl::Currency B);
bool ComparaTotal(double A, double B);

// Posts a movement's payments as cash-book entries (cash, ticket, PIX, the
// cards net of their fees; cheque and instalments through the instalment
// plan). The card terms come from CARTAO, the instalments' first due date
// from the customer's CON_PARCELADOFORMA. Runs inside the caller's unit of
// work when there is one; the tab amount never becomes an entry here.
void LancarPagamentos(const QString &ID, const QString &Historico, const QDate &Data,
                      const QString &Categoria, int Cliente, int CartaoCredito, int CartaoDebito,
                      rtl::Currency Dinheiro, rtl::Currency Ticket, rtl::Currency Cheque,
                      rtl::Currency Cartao, rtl::Currency CartaoDeb, rtl::Currency Parcelado,
                      rtl::Currency Pix, const QString &PlanoPix);

// Days from today (the workstation's date) to a customer's first instalment:
// CON_PARCELADOFORMA 1 = CON_PARCELADODIAS days, 2 = the next day of the
// month CON_PARCELADODIAS (cut to the month's length), otherwise 0.
int DiasPrazoCliente(int Forma, int Dias, const QDate &Hoje);
