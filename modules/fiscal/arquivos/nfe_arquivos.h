#pragma once
// What the store does with an issued note on the current row of the invoice
// dataset (NTF): its DANFE printed or written as PDF, its XML (or its
// cancellation's) saved to files, an XML file taken as the note's own, and
// the XML and the DANFE e-mailed to the customer. The note's XML is always
// the archive's (operation "GERAR", else NTF_XML). Files are named after the
// digits of the note's key only.
#include <QString>
#include <QStringList>

// The DANFE of the current note; written as PDF to the file when one is
// given. Model 55 prints through radu_imprimirdanfe (the simplified layout on
// the receipt paper of "impressao.ini"), model 65 through the print routine
// "ImprimirDanfeNFCe" (the note's XML, the file). Errors of the printing pass
// to the caller.
void NFeRADU_Danfe(const QString &arquivoPdf, bool simplificado);

// The XML of the current note, or of every listed note (one file per row
// with an XML, in a chosen folder); with cancelamento the cancellation's.
void NFeRADU_SalvaXML(bool todos, bool cancelamento);

// Takes an XML file as the current note's XML: only an NF-e of that note
// (its key, or for a note without key yet the company's CNPJ, model, series
// and number) is archived under "GERAR"; anything else is refused.
void NFeRADU_AbreXML();

// E-mails the note's XML and/or its DANFE to the customer (address of the
// customer or asked). The files are made in a private temporary folder and
// removed on every way out.
void NFeRADU_SendMail(bool xml, bool danfe);

// Registers:
//   print routine "NFeRADU_Danfe": (note code, simplified) or (note code,
//       PDF flag, PDF file, simplified); code 0 is the current note;
//   call "NFeRADU_SalvaXML": "Todos", "Cancelamento" in;
//   call "NFeRADU_AbreXML";
//   call "NFeRADU_SendMail": "XML", "DANFE" in.
void InstallArquivosNFeEntryPoints();
QStringList ArquivosNFeEntryPoints();
