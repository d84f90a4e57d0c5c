#pragma once
// The MDF-e issuing's place in the program: the program's one manifest
// component, made when the area is installed (and again at start-up if the
// shutdown of an earlier run freed it), linked to the program's e-mail sender
// and freed at shutdown; the protocol of the last transmission of the run;
// and the entry points the rest of the program reaches the manifests by.
#include <QString>
#include <QStringList>

namespace mdfe {
class TRADuMDFe;
}

namespace dmmdfe {

// Null before the install made it and after the shutdown freed it.
mdfe::TRADuMDFe *MDFe();
// Makes the component when there is none (on the workstation's clock,
// linked to the e-mail sender when one is registered) and frees it; freeing
// also forgets the last protocol.
void CriarComponente();
void LiberarComponente();

} // namespace dmmdfe

// The program's one manifest component; rtl::Exception when it has not been
// made.
mdfe::TRADuMDFe &MDFeRADU();

// The protocol the last transmission of this run obtained; empty at start and
// after the shutdown.
QString &MDFeUltimoProtocolo();

// Makes the component and registers everything of the area (calling it again
// replaces what it registered):
//   commands "ConsultarStatusdoServio2Click" and
//       "ConsultarStatusdoServioHomologao2Click" of the manifests' menu:
//       MDFeRADU_StatusServico in production and in homologation;
//   commands "GerarXML2Click", "ransmitirXML1Click",
//       "GerareTransmitirXML1Click", "ConsultarEntrega1Click",
//       "ConsultarNoEncerrados1Click", "Encerramento1Click" and
//       "Cancelar32Click" of the manifests' menu: generate, transmit,
//       generate and transmit, consult by key, consult the manifests not
//       closed, close and cancel the current manifest;
//   call "MDFeRADU_Preencher": "Result" out (errors pass to the caller);
//   call "MDFeRADU_SetConfig": "FormaEmissao", "Ambiente", "Certificado",
//       "Data" in;
//   call "MDFeRADU_GravaLog": "UUID", "Operacao", "Texto" in;
//   call "MDFeRADU_AddLog": "Operacao", "Extra" in;
//   the screen's prints and XML files (bibmdfe_impressao.h:
//       InstallMdfeImpressao);
//   the start-up steps that link the component to the e-mail sender and
//       free it at shutdown.
void InstallMdfeIssuing();
QStringList MdfeIssuingEntryPoints();
