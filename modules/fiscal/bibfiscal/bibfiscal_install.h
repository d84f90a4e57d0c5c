#pragma once
// The names by which the rest of the program reaches the NF-e settings,
// logs, answer tests and XML archive of this area.
#include <QStringList>

// Registers (again, replacing):
//   call "ProgramaModeloNota": "Result" out, the default note model (55/65);
//   call "ProgramaSATFiscal": "Result" out, 0 without SAT, 1 or 2 with it;
//   call "ProgramaSATSignAC": "Result" out, the SAT signature text;
//   call "NFEGetLogoDanfe": "Result" out, the DANFE logo file or empty;
//   call "NFeRADU_EmissaoEmAndamento": "EmAndamento" out, whether a note's
//       issue sequence is running;
//   the fiscal XML archive's calls and commands (InstallArquivoXMLEntryPoints,
//       bibfiscal_xml.h);
//   call "NFeRADU_StatusServico": "Producao" and "Modelo" ("55", "65") in,
//       the service status shown (the note grid's four status commands reach
//       it, comandos_listas.h);
//   the Sintegra command "GerararquivodoSINTEGRA1Click".
void InstallBibFiscalEntryPoints();

// Every name registered above, for whoever takes them away again.
QStringList BibFiscalEntryPoints();
