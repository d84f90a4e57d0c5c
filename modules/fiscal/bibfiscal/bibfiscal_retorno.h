#pragma once
// What the tax services answered after an operation of the data module's
// NF-e component: the service-status query with its dialog, the text of any
// service's answer for the screens and the logs, and the tests and the
// protocol lookup the issue sequence makes after a send.
#include <QString>

class TDFeWebService;

// Configures the component for the model (with the stored layout version,
// emission code 1 and today), asks the authorisation service of the
// environment whether it works and shows the answer under "Status do
// Serviço": information for 107, error for any other status. A request that
// brought no answer shows "A consulta de status do serviço falhou!". Errors
// the request raises (certificate, connection, time-out) pass to the caller.
void NFeRADU_StatusServico(bool producao, const QString &modelo);

// The lines of the service's answer, by the service's class (status, batch
// send, receipt consult, note consult, event send, number voiding, CSC
// administration, distribution), each carriage return followed by one
// blank; an empty text for any other service and for an event answer
// without results.
QString NFeRADU_TextoRetorno(TDFeWebService &servico);

// The send's status is one of an accepted note and the send did not raise.
bool NFETransmitidaSucesso();
// The send's status, or else the receipt consult's, denies the use.
bool NFEDenegada();
// The component's emission form is an off-line contingency (not a service
// contingency); then the current note's log gets "ENVIO EM CONTINGÊNCIA".
bool NFEContingenciaOFF();
// The first protocol number found: the component's first note's, the
// receipt consult's, the first of its protocol list; empty when none.
void GetProtocolo(QString &protocolo);
