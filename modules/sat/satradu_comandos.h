#pragma once
// The SAT device's own commands, besides issuing a sale: activation, the
// ICP-Brasil certificate, the signature association, blocking, the code
// change, the status (with its report file), the device and session
// queries, the software update, the network, the end-to-end test and the
// device's logs. Each asks the user what it needs through the framework's
// input form, brings the component in line with the workstation's settings,
// sends the command and hands the answer to SATRADU_ProcessaRetorno. A
// prompt cancelled or answered empty ends the command before anything is
// sent.
#include <QString>

// "AtivarSAT": the code typed is stored scrambled at once, also when the
// device then refuses the activation.
void SATRADU_Ativar();
// "ComunicarCertificadoICPBRASIL" with the text of a chosen file.
void SATRADU_ComunicarCertificado();
// "AssociarAssinatura": the company's CNPJ as software house and issuer, and
// the stored signature.
void SATRADU_AssociarAssinatura();
void SATRADU_Bloquear();
void SATRADU_Desbloquear();
// "TrocarCodigoDeAtivacao"; on success the new code replaces the stored one
// when the old code typed was the stored one, else when the user agrees.
void SATRADU_TrocarCodigoAtiva();
// "ConsultarStatusOperacional". Nothing when the workstation has no device
// configured (SAT/MODELODLL 0) or the component cannot be made ready. Unless silent, "SAT_STATUS.TXT" beside the executable is written
// anew (the last status the device gave) and opened in the system's viewer.
void SATRADU_ConsultarStatusOperacional(bool silencioso);
// The 17 lines of the status report from the component's last status.
QStringList SATRADU_LinhasStatus();
void SATRADU_ConsultarSAT();
// A negative number is asked for; only 0 to 999999 are sent.
void SATRADU_ConsultarNumeroSessao(int numero);
void SATRADU_AtualizarSoftwareSAT();
// "ConfigurarInterfaceDeRede" with the component's network document.
void SATRADU_ConfigurarInterfaceRede();
// The selected sale built as a test (signAC of 344 zeros) and sent through
// "TesteFimAFim"; on success the row is marked as a test and the test CF-e
// archived as "TESTE FIM A FIM", without protocol.
void SATRADU_TesteFimaFim();
// "ExtrairLogs" into the file chosen in a save dialog.
void SATRADU_ExtrairLogs();
// The names of the XML libraries, one per line, in the order of their
// numbers (the stored LIBVALIDA is the position).
QString SATRADU_XmlSignLibList();
