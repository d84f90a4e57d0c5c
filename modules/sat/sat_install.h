#pragma once
// The SAT issuing's place in the program: the main data module's one SAT
// component, made at start-up with its two callbacks bound and freed at
// shutdown, and the entry points the rest of the program reaches the SAT
// sale by.
#include <QString>
#include <QStringList>

class TRADuSAT;

namespace dmsat {

// Null before the start-up made it and after the shutdown freed it.
TRADuSAT *SAT();
// Makes the component (the device is not touched until the first command),
// its session numbers drawn from the store's generator (sat_sessao.h), and
// frees it.
void CriarComponente();
void LiberarComponente();

} // namespace dmsat

// The component's callbacks: the activation code of INI SAT/CODIGOATIVA
// unscrambled with the SAT key, and the signature of INI SAT/VINCULO.
QString SATGetCodigoAtivacao();
QString SATGetSignAC();

// Registers everything of the area (calling it again replaces it):
//   the SAT list's menu commands that forward to one routine, and the calls
//       of those routines (InstallComandosListaSAT, sat_comandos_lista.h);
//   command "AcessaSAT": the SAT sale list;
//   call "SATRADU_ProcessaRetorno": "Funcao", "Silencioso" in, "Result" out
//       (the judgement of the component's last answer);
//   call "SATRADU_VendaMontar": "IgnorarEmitido", "Teste" in, "Result" out;
//   call "CarregaUltimoCupom": "Result" out;
//   calls "XML_IdSAT" ("Result" out), "XML_BuscarSAT" ("Codigo" in, "Result"
//       out) and "XML_SalvarArquivoSAT" ("Codigo", "Arquivo" in, "Result"
//       out);
//   calls "TDM.SATGetCodigoAtivacao" and "TDM.SATGetSignAC": "Result" out;
//   the SAT answers' list's "Consultarnmerodesesso1Click";
//   print "SATRADU_Imprimir": the sale's SAT_CODIGO, the cancellation flag
//       and whether the list asked for it (true when absent);
//   print "ImprimirExtratoSAT": the archived XML of a sale, or the
//       cancellation flag and the force flag over the component's CF-e;
//   call "SATRADU_XmlSignLibList": "Lista" out, one library name per line;
//   the start-up steps that make and free the component.
void InstallSatIssuing();
QStringList SatIssuingEntryPoints();
