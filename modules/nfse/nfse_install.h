#pragma once
// The NFS-e issuing's place in the program: the program's one NFS-e
// component, made when the area is installed (and again at start-up if the
// shutdown of an earlier run freed it), linked to the program's e-mail sender
// and freed at shutdown; and the commands of the service invoices' menu and
// the DANFSe print routine the rest of the program reaches by name.
#include <QString>
#include <QStringList>

#include <functional>

class TRADuNFSe;

namespace dmnfse {

// Null before the install made it and after the shutdown freed it.
TRADuNFSe *NFSe();
// Makes the component when there is none (on the workstation's clock,
// linked to the e-mail sender when one is registered) and frees it.
void CriarComponente();
void LiberarComponente();

// Opens an http:// or https:// address in the desktop's browser; tests put
// their own opener in (an empty function puts the desktop's back).
using AbridorEndereco = std::function<bool(const QString &endereco)>;
void setAbridorEndereco(AbridorEndereco abridor);
bool AbrirEndereco(const QString &endereco);

} // namespace dmnfse

// The program's one NFS-e component; rtl::Exception when it has not been
// made.
TRADuNFSe &NFSeRADU();

// Makes the component and registers everything of the area (calling it again
// replaces what it registered):
//   commands of the service invoices' menu:
//     "GerareTransmitirNFSe1Click"   NFSeRADU_Enviar(false);
//     "GerarRPSemXML1Click"          NFSeRADU_Enviar(true);
//     "CancelarNFSe1Click"           NFSeRADU_Cancelar;
//     "AbrirNFSenonavegador1Click"   the NFS-e's public address in the
//         browser ("Consulta não suportada!" for an empty address or one
//         that is not http:// or https://);
//     "ConsultardisponibilidadedeNFSeparaminhacidade1Click"   the provider
//         of the company's city under "Disponibilidade da NFS-e";
//   print routine "NFSeRADU_DANFSE" (the report hook of the service
//       invoices): NFSeRADU_DANFSE;
//   the start-up steps that make the component, link it to the e-mail
//       sender and free it at shutdown.
void InstallNfseIssuing();
QStringList NfseIssuingEntryPoints();
