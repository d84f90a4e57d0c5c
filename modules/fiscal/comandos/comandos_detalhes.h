#pragma once
// The fiscal commands of the lists' action menus that do more than hand the
// current row to one routine: the viewers of a document's log and archived
// XML, the detail lists of an NFS-e and of a SAT sale, the recipient
// manifest's XML copy, the invoice log written to a text file and the NCM/NBS
// check of the listed products.
//
// Every condition they open a list with carries its code or id as a bound
// value, never written into the statement.
#include <QString>
#include <QStringList>

// Opens the case's list on the rows whose column equals the code, for this
// opening only: the condition joins the case's stored statement (so the
// list's own searches keep it) with the list's search conditions joined to
// it, and the stored statement and the flag come back however the list ends.
void AbrirListaDetalhe(const QString &caso, const QString &campo, int codigo);

// Invoice list: the note's log (the whole log list when no note is selected).
void Consultalogdemensagens1Click();
// MDF-e list: the manifest's log.
void VisualizarLOG1Click();
// The archive rows of the current MDF-e, invoice and SAT sale.
void VisualizarXMLsGeradosTransmitidos1Click();
void VisualizarXMLsGeradosTransmitidos2Click();
void VisualizarXMLsGeradosTransmitidos3Click();

// NFS-e list: its instalments ("NSP") and deductions ("NSD"); SAT list: the
// device's answers to the sale ("SAR").
void ParcelasdaNFSe1Click();
void DeduesdaNFSe1Click();
void VisualizarEventosVinculadosaestaVenda1Click();

// Recipient manifests: the XML saved to a file, or loaded from one chosen
// by the user in its place.
void SalvarcpiadoXML1Click();
void AbrirXMLdearquivo1Click();

// Invoice log list: every listed line appended to a text file.
void SalvarLogemArquivo1Click();

// Product list: every listed product saved again with the NCM/NBS check
// forced, each in its own unit of work; then the list shows the invalid ones.
void ValidarcdigosNCMNBS1Click();

// Registers (again, replacing) the commands above under their names.
void InstallComandosDetalhesEntryPoints();
// Every name registered above.
QStringList ComandosDetalhesEntryPoints();
