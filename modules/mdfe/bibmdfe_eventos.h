#pragma once
// The MDF screen's commands after a manifest was sent: the query by key,
// which records an authorisation protocol the row lacks; the query of the
// company's manifests not yet closed; and the closure and cancellation
// events, sent with a city and state or a reason typed by the user, whose
// answers are archived and whose success is stored in the row.

// "Consultar Entrega". Only a successful query touches the row and the
// archive: the authorisation protocol (of an answer 100 or 150) is recorded
// once, never over a recorded one nor when it is the one the last
// transmission of this run obtained; a cancelled or closed manifest keeps
// its status.
void MDFeRADU_Consultar();
// "Consultar Não Encerrados": every key and protocol found, in a dialog.
void MDFeRADU_ConsultarNaoEncerrados();
// "Encerramento": the city and state typed, checked against the IBGE tables.
void MDFeRADU_Encerrar();
// "Cancelamento": a reason of 15 to 255 characters as typed (blank refused).
void MDFeRADU_Cancelar();
