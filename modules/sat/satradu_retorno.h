#pragma once
// How the program judges every answer of the SAT device: success by the
// command's return code, the texts of the four-digit alert code and of the
// tax authority's code, one row of SATRETORNO, two lines of "satlogmsg.txt"
// and the dialogs. The activation code never reaches any of them: the answer
// does not carry it and the component's log masks it.
#include <QString>

class TRADuSAT;

// Whether the name is the SAT function, letter case ignored.
bool ComparaFuncao(const QString &nome, const QString &funcao);

// Whether the return code is a success of the function; an unknown function
// never succeeds.
bool SATRADU_Sucesso(const QString &funcao, int codigoRetorno);
// The text of the four-digit code for "EnviarDadosVenda",
// "CancelarUltimaVenda" and "AssociarAssinatura"; empty for any other
// function or a code the function's table lacks.
QString SATRADU_TextoAlerta(const QString &funcao, int codigoAlerta);
// The notice of the tax authority's code and message ("\r" between lines).
QString SATRADU_AvisoSEFAZ(int codigo, const QString &mensagem);

// Judges the component's last answer as the answer of the function: writes
// the SATRETORNO row (with the current SAT sale for a sale, a cancellation
// and an end-to-end test), the log lines, and shows the outcome (when
// silent, only a failed sale shows its error). True for success.
bool SATRADU_ProcessaRetorno(TRADuSAT &sat, const QString &funcao, bool silencioso);
