#pragma once
// Invoices made from the store's own documents and the way back: the invoice
// of the current sale, service order or rental (through the database's
// procedures), the invoice of a customer's pending items (built here), the
// view of the invoice a document was last invoiced by, and a supplier's NF-e
// loaded into the import component and handed to the purchase import form.
#include <QString>
#include <QStringList>

// Checks the current document of the kind ("VEN", "OSE" or "LOC"), asks for
// the model where one is asked and calls one of the three next routines.
void EmitirNotaInterna(const QString &tipo);
// The current sale's invoice, always model "NFE".
void EmitirNotaVenda();
// The current service order's invoice; itens 0 every item, 1 products, 2
// services; modelo "NFE", "NFCE" or "NFCEC".
void EmitirNotaOS(int itens, const QString &modelo);
// The current rental's invoice.
void EmitirNotaLoca(const QString &modelo);

// The invoice a sale ("VEN"), service order ("OSE") or rental ("LOC") was
// last invoiced by, in the invoice list.
void VisualizarNotaEmitida(const QString &tipo);

// One invoice of every row of the pending-items list (query QNFP, case
// "NOTPEN") for the current customer: header, items, the links of the source
// items and the totals are written together or not at all.
void GerarNotaPendentes();
// The product of the current pending row in the product list.
void IrAoCadastroDoProdutoPendente();

// The purchase import from a file chosen by the user.
void ImportarCompraArquivoXML();
// Loads the NF-e text into the import component and opens the purchase
// import form on it; false when the text holds no note.
bool ImportarCompraDoXML(const QString &xml);
// The purchase import by access key: from the archive when the note is
// there, else through the recipient manifest and the download.
void ImportarCompraViaChave();

// The typed key without blanks; empty when it is not 44 characters long.
QString NotaInternaChaveDigitada(const QString &texto);

// Registers the commands of the lists' action menus:
//   "Emitirnotafiscal1Click" (sales), "emitenotaosClick" (service orders),
//   "Emitirnotafiscal4Click" (rentals): EmitirNotaInterna;
//   "Visualizarnotaemitidadavenda1Click", "...2Click", "...3Click": the view
//   of the sale's, order's and rental's invoice;
//   "Gerarnotafiscal1Click", "Iraocadastrodoproduto1Click" (pending items);
//   "ImportarcompradeNFeimportarXML1Click", "ImportarcompradeNFeviachave1Click"
//   (purchases);
// and the calls "TDM.EmitirNotaInterna" ("Tipo" in) and
// "ImportarCompraDoXML" ("XML" in, "Result" out).
void InstallNotaInternaEntryPoints();
QStringList NotaInternaEntryPoints();
