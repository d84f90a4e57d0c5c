#pragma once
// The smaller events of a note: the EPEC of a note issued in that
// contingency, the interested actor (a carrier allowed to read the note's
// XML, NOTASTRANSPINTERES, dataset NTIN), the recipient manifest on a
// supplier's note (NOTASMANIFDEST, dataset NMD) and the download and DANFE
// of the manifested note.
#include <QString>
#include <QStringList>

// Sends the EPEC of the current note; the event sender's result.
bool NFeRADU_EPECEnvio();
// The list "NTIN".
void NFeRADU_AtorInteressado();
// Sends the current interested-actor row.
void NFeRADU_AtorInteressado_Transmite();
// Sends the current manifest; semPergunta leaves out the question.
void NFeRADU_ManifestoDestinatario(bool semPergunta);
// Downloads the manifested note by its key and archives it under the
// manifest's own id.
void NFeRADU_BaixarXML(bool semPergunta);
// Prints the DANFE of the downloaded note: A4 for model 55, the receipt for 65.
void NFeRADU_DanfeBaixado();

// Registers the calls "NFeRADU_EPECEnvio" ("Result" out),
// "NFeRADU_AtorInteressado", "NFeRADU_AtorInteressado_Transmite",
// "NFeRADU_ManifestoDestinatario" and "NFeRADU_BaixarXML" ("SemPergunta" in)
// and "NFeRADU_DanfeBaixado".
void InstallDestinatarioEntryPoints();
QStringList DestinatarioEntryPoints();
