#pragma once
// The accountant's month of fiscal files and the data module's commands that
// show where a fiscal file lies: the archive list's "Gerar zip para o
// contador...", the invoice list's "Salvar DANFE em PDF" and the NFS-e list's
// two "Ver xml ..." commands.
#include <QString>
#include <QStringList>

#include <functional>

// Writes one month of archived fiscal XML (and, by the option chosen, the
// DANFE of each NF-e, the DAMDFE of each MDF-e and the events) under
// "documentos_MM_YYYY/" in a private work folder, has the companion program
// "terzip" beside the executable pack it into the chosen zip file and removes
// the work folder. Only a zip that the companion made and reported as made
// counts as success.
void Gerarzipparaocontador1Click();
// The DANFE of the current invoice saved as PDF, the name proposed being
// the key + "-nfe.pdf".
void SalvarDANFEemPDF1Click();
// The XML of the current NFS-e, or of its RPS, shown in the desktop's file
// manager; a missing file opens the folder it belongs in.
void VerxmldanotanoWindowsExplorer1Click();
void VerxmldoRPSnoWindowsExplorer1Click();

namespace arquivosxml {

// Shows a file selected in the desktop's file manager; true when one took it.
using TMostrarArquivo = std::function<bool(const QString &arquivo)>;
// Replaces the file manager's call (the freedesktop FileManager1 service on
// the session bus); an empty function puts it back. Tests record with it.
void setMostrarArquivo(TMostrarArquivo mostrar);

} // namespace arquivosxml

// Registers the commands "Gerarzipparaocontador1Click",
// "SalvarDANFEemPDF1Click", "VerxmldanotanoWindowsExplorer1Click" and
// "VerxmldoRPSnoWindowsExplorer1Click".
void InstallArquivosContadorEntryPoints();
QStringList ArquivosContadorEntryPoints();
