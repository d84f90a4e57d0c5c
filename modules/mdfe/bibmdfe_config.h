#pragma once
// The program's manifest component brought, before every MDF-e operation,
// into the state that operation needs, from the workstation's INI sections
// NFE (proxy) and NFE_CONEXAO, the configuration row (CONFIGURA) and the
// company row (REGISTRO); the service-status query of the manifests' menu;
// and what the operations read from the component's last answers.
#include <QDate>
#include <QString>

class TDFeWebService;

// The folder of the manifests of a month: the executable's folder,
// "MDFE/" and "YYYY-MM/".
QString MDFeRADU_PastaSalvar(const QDate &data);

// Configures the component for an operation: the emission form (1 normal, 2
// contingency; any other keeps the previous one), the environment (1
// production, 2 homologation; any other keeps it), whether the certificate
// itself is loaded, and the date that names the month's folder, which is
// created with its parents. A folder that cannot be made raises the
// platform's error with its path; an NFE_CONEXAO value that is not a number
// raises rtl::EConvertError. A missing NFE_CONEXAO key takes the default of
// the settings screen (5 attempts, 15 s, no wait, 1 s between attempts).
void MDFeRADU_SetConfig(int formaEmissao, int ambiente, bool comCertificado, const QDate &data);

// The service status in production or homologation, shown under "Consulta
// Status do Serviço": as information when the service is running (107), as
// an error for any other answer. A query that read no answer and an
// exception of the query are shown too; an error of the settings passes to
// the caller.
void MDFeRADU_StatusServico(bool producao);

// The readable text of the answer of a manifest call, by its class; empty
// for a call without one. Lines are separated by CR and a blank.
void MDFeRADU_TextoRetorno(TDFeWebService &servico, QString &texto);

// True only when the first manifest of the component holds a confirmed
// protocol (100 authorised, 150 authorised out of time): a denial (110) or a
// batch merely received (103) is not an authorisation.
bool MDFeRADU_Autorizado();

// The protocol of the last transmission: the first manifest's, else the
// result query's, else the first protocol of the result query's answer;
// empty when none.
void MDFeRADU_GetProtocolo(QString &texto);
