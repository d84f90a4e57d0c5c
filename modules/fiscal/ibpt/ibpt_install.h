#pragma once
// The names by which the rest of the program reaches the IBPT table, the
// approximate taxes and the value markers of a note.
#include <QStringList>

// Registers (again, replacing):
//   call "CarregaLeiImpostoNaNota": "NTF_CODIGO" in, the note (NTF's current
//       row when absent or 0);
//   call "CarregaLeiImpostoNoSAT": "SAT_CODIGO" in, the SAT sale likewise;
//   call "TDM.TributosIBPTEmCalculo": "EmCalculo" out, the guard flag of the two;
//   call "TDM.RemodelarLinhasNota": the markers of the note being posted;
//   call "TDM.ZerarTotaisIBPT";
//   call "TDM.CalcularTributosIBPT": "Codigo", "UF", "Valor" in, optional
//       "EX" (text) and "Origem" (the ICMS origin, 0 when absent); "Result"
//       out, the item's approximate tax;
//   call "TDM.TextoTributosAproximados": "Texto" in (the previous text,
//       optional) and out (the new one);
//   call "TDM.MarcarItemIBPT": "VerificandoNCM" in, the checking flag;
//   calls "TDM.IBPAfterInsert" and "TDM.IBPAfterPost": IBP's events, which
//       are also set on the data module (now when it exists, and at start-up);
//   commands "TDM.AtualizarTabelasIBPT" (the alert) and
//       "Atualizartabelas1Click", "Removertodasastabelas1Click" (the IBPT
//       grid's menu).
void InstallIBPTEntryPoints();

// Every name registered above.
QStringList IBPTEntryPoints();
