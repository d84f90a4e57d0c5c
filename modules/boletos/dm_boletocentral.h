#pragma once
// The program's one boleto command, the main data module's BoletoCentral: a
// mode says what it does with the cash-book entries of TDM's CAI, their
// customers in CON and the contracts in CRT.
//   "EMITIR"    issue the current entry's boleto (numbered first when it has no number)
//   "PRECARGA"  queue the current entry's boleto
//   "DADOS"     number the entry under edit with a chosen configuration
//   "DADOSSEL"  the same with the configuration loaded last
//   "TODOS"     issue every listed entry (one batch, or one PDF each)
//   "CONTRATOS" create this month's entry of every listed contract
//   "REMESSA"   write the remittance file of the listed entries
//   "RETORNO"   settle a bank return file
// Modes call each other; a message ends the mode that shows it.
#include <QString>

class TDM;

// Direto: print without preview and printer dialog; GerarPDF: PDF files
// instead of printing; SemPergunta: no question before issuing; NomearPDF:
// each PDF named after the entry's customer and number.
void BoletoCentral(TDM &Modulo, const QString &Modo, bool Direto = false, bool GerarPDF = false,
                   bool SemPergunta = false, bool NomearPDF = false);

// Registers "TDM.BoletoCentral" in the program's entry points.
void InstallBoletoEntryPoints();
