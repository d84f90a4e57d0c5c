#pragma once
// The correction letters of a note (NOTASCARTAS, dataset NTC) and the voiding
// of note number ranges (NOTASINUTILIZA, dataset NIN): their lists, their
// sending to the tax service and the saving and loading of their XML.
#include <QString>
#include <QStringList>

// The letters of the current note in the list "NTC".
void NFeRADU_CartaCorrecao();
// Sends the current letter.
void NFeRADU_CartaCorrecao_Transmite();
// Prints the current letter (RlCartaCorrecao) from its archived event and
// the note's archived XML.
void NFeRADU_CartaCorrecao_Imprimer();
// true writes the letter's archived XML to a file; false loads a file into
// the archive as the letter's XML, only when it is this letter's event.
void NFeRADU_CartaCorrecaoXML(bool salvar);

// The voiding list "NIN".
void NFeRADU_Inutiliza();
// Sends the current voiding.
void NFeRADU_Inutiliza_Transmite();
// Prints the current voiding (RlNotaInutiliza) from its archived XML and the
// company record as it stands.
void NFeRADU_Inutiliza_Imprime();
// As for the letters, for the current voiding.
void NFeRADU_InutilizaXML(bool salvar);

// Registers the calls "NFeRADU_CartaCorrecao", "NFeRADU_CartaCorrecao_Transmite",
// "NFeRADU_Inutiliza", "NFeRADU_Inutiliza_Transmite" and
// "NFeRADU_CartaCorrecaoXML", "NFeRADU_InutilizaXML" ("Salvar" in), and the
// print routines "NFeRADU_CartaCorrecao_Imprimer" and "NFeRADU_Inutiliza_Imprime"
// that the letter and voiding lists' report hooks run (the row's code as the
// argument; the routines print the current row).
void InstallCartasEntryPoints();
QStringList CartasEntryPoints();
