#pragma once
// One-page documents assembled at run time: the employee's basic-basket
// receipt, the RMA form, the express quote, the agenda entry's sheet and the
// customer's record card. Each reads the main data module's datasets as the
// caller left them and ends in the report preview. UI thread only.
#include "platform/rtl/currency.h"

#include <QDate>
#include <QString>

// The current employee's (FUN) receipt for this month's basket, or the
// previous month's.
void ImprimirReciboCesta(bool mesPassado);
// The same for a given competence (month 1 to 12).
void ImprimirReciboCestaCompetencia(int mes, int ano);
// The current RMA; its customer is read into CON and closed again.
void ImprimirRMA();
// The temporary data module's quote lines (ORC) with the value, guarantee,
// validity and payment forms the window passes.
void ImprimirOrcExpresso(const QString &formas, const QString &garantia, rtl::Currency valor,
                         const QDate &validade);
// The current agenda entry (AGP).
void ImprimirAgendaEncomenda();
// The current customer (CON).
void ImprimirFichaCliente();
