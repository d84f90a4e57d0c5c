/*
 * Passes the payment documents of service orders and rentals on to the shared sale and statement
 * printing, adding only the origin label or a prefixed document key.
 */
#include "pagamentosos.h"

#include "imprimirextrato.h"
#include "imprimirfiado.h"

#include <QString>

void ImprimirOSFiado(int cliente, bool forcarPergunta, rtl::Currency valor)
{
    ImprimirVendaFiado(cliente, 0, forcarPergunta, valor, QStringLiteral("O.S"));
}

void ImprimirLocaFiado(int cliente, bool forcarPergunta, rtl::Currency valor)
{
    ImprimirVendaFiado(cliente, 0, forcarPergunta, valor, QStringLiteral("LOCAÇÃO"));
}

void ImprimirOSTicket(int cliente, bool forcarPergunta, rtl::Currency credito)
{
    ImprimirVendaTicket(cliente, forcarPergunta, credito);
}

void ImprimirLocaTicket(int cliente, bool forcarPergunta, rtl::Currency credito)
{
    ImprimirVendaTicket(cliente, forcarPergunta, credito);
}

// The key joins the table prefix and the code, so order 123 becomes "OSE123" and cannot be
// confused with rental "LOC123".
void ImprimirOSPagto(int ordem)
{
    ImprimirExtratoPagto(QStringLiteral("OSE") + QString::number(ordem), ordem, false);
}

void ImprimirLocaPagto(int locacao)
{
    ImprimirExtratoPagto(QStringLiteral("LOC") + QString::number(locacao), locacao, false);
}
