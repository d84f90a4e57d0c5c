#pragma once
// What the SAT list does with a sale already issued: cancelling the last
// one through the device, copies of the stored CF-e and cancellations (or of
// the sale data built for the device) in files, the extract and the check of
// the sale data against the schema.
#include <QString>

// Cancels the sale whose CF-e the component holds, else the last one issued
// from this workstation. Refused without asking the device for a sale not
// found, already cancelled or issued by an end-to-end test, and when the user
// does not confirm. On success the row, the archive ("CANCELAR") and the
// operations log are written and the cancellation's extract printed.
void SATRADU_CancelaUltimaVenda();

// dadosVenda: the sale data built for the device, to a chosen file.
// Otherwise todasDaLista: the stored sale (or, with cancelamento, its
// cancellation) of every row of the SAT list into a chosen folder, rows
// without it skipped; else the selected row's to a chosen file.
void SATRADU_SalvaXML(bool todasDaLista, bool cancelamento, bool dadosVenda);

// The extract of the selected sale or of its cancellation from the stored
// documents, through the print routine "ImprimirExtratoSAT" (arguments:
// cancellation, requested from the list).
void SATRADU_Imprimir(bool cancelamento, bool solicitado);

// The sale data of the selected sale against "SCHEMASAT/
// CfeDadosVendaAPL_0007.xsd" beside the executable, with the XML library of
// SAT/LIBVALIDA; the result shown.
void SATRADU_Validar();
