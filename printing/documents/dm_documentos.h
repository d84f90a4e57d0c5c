#pragma once
// The document models (table DOCUMENTOS, case "DOC") filled from the record
// selected in a grid, and the issued documents (DOCUMENTOSEMITIDOS, case
// "DOE"): the main data module's document commands, on the RTF template
// engine of vx_relrtf.h.
#include <QString>

namespace vxdb {
class DataSet;
}

// Template mode (SomenteModelo): the model's text is edited with the
// placeholders of its kind before the record is saved. Document mode: the
// model named Documento is merged for the current record of the kind, shown,
// and stored as the issued document of that model and record (asking before
// it replaces an earlier one). Tipo is a kind text ("CONTATO", "VENDA",
// "COMPRA", "FUNCIONÁRIO", "CAIXA", "ORDEMSERV", "RMA", "CONTRATO",
// "LOCAÇÃO", "AGENDA").
void ExecuteDocumento(const QString &Tipo, const QString &Documento, bool SomenteModelo);

// The placeholders of the document being made (rtf_flags).
// Appends a placeholder with an empty value.
void AddFlag(const QString &Name, const QString &Title);
// Whether, and where, a placeholder of that name (ignoring case) is registered.
bool FindFlagBool(const QString &Name);
int FindFlagInt(const QString &Name);
// Registers the placeholders of the case's fields, their titles starting
// with Title; a name registered before keeps its first title.
void ListFields(const QString &CaseID, const QString &Title);
// Gives the registered placeholders of the dataset's fields the values of
// its current record.
void ReplaceDataset(vxdb::DataSet &DataSet);

// "Abrir Documento Emitido": the current issued document opens in the
// desktop's program for ".rtf" (the template editor when none is set), and
// what the user saved there is stored.
void AbrirDocumentoEmitido1Click();

// Registers the calls and commands above and the start-up step that hands
// the engine the models' text column.
void InstallDocumentos();
