#pragma once
// The SAT sale list's menu commands that hand the current sale to one
// routine of the SAT issuing with fixed inputs, as rows of data over the
// fiscal list commands (comandos_listas.h), and the calls by which they reach
// those routines.
#include "comandos_listas.h"

#include <QStringList>

#include <span>

// The SAT list's rows: sending, cancelling, validating, the end-to-end test,
// the device's settings and queries, the five XML copies and the list of all
// device answers.
std::span<const TComandoLista> ComandosListaSAT();

// Registers the routines' calls and the rows' commands (again, replacing):
//   calls "SATRADU_Venda" ("Silencioso" in), "SATRADU_CancelaUltimaVenda",
//       "SATRADU_Validar", "SATRADU_TesteFimaFim", "SATRADU_Ativar",
//       "SATRADU_ComunicarCertificado", "SATRADU_AssociarAssinatura",
//       "SATRADU_Bloquear", "SATRADU_Desbloquear",
//       "SATRADU_ConfigurarInterfaceRede", "SATRADU_TrocarCodigoAtiva",
//       "SATRADU_AtualizarSoftwareSAT", "SATRADU_ConsultarStatusOperacional"
//       ("Silencioso" in), "SATRADU_ConsultarSAT", "SATRADU_ExtrairLogs" and
//       "SATRADU_SalvaXML" ("Todas", "Cancelamento", "DadosVenda" in);
//   the commands of ComandosListaSAT.
void InstallComandosListaSAT();
QStringList ComandosListaSATEntryPoints();
