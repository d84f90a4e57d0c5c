#pragma once
// The documents of a service order's stages: the call, the visit, the quote,
// the entry receipt of the customer's equipment and the final order. Each
// prints as a receipt or on a sheet (A4 or half sheet), as the print question
// decides. Order code 0 prints the current record of the main data module's
// OSE; another code reopens OSE on that order (closed again at the end).
// UI thread only.
#include <QString>

void ImprimirOSChamado(int ordem, bool forcarPergunta);
void ImprimirOSVisita(int ordem, bool forcarPergunta);
void ImprimirOSOrcamento(int ordem);
void ImprimirOSComprovante(int ordem);
void ImprimirOSFinal(int ordem, bool forcarPergunta);

// The most advanced date of the current OSE row (payment, delivery, finish,
// opening, order date) as "DD/MM/YYYY - HH:NN", or the date alone when its
// time is not set (00:00 counts as not set); empty without any date.
QString GetData();
