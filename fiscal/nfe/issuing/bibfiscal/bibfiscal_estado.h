#pragma once
// What the issue sequence of a note keeps between its steps and between runs,
// for the whole life of the program on this workstation. It sits apart from
// the sequence because the answer tests read it, and the invoice's after-post
// rule reads the issue-in-progress flag through the registry call
// "NFeRADU_EmissaoEmAndamento".
#include <QString>

struct TNFeEmissaoEstado
{
    // Emptied when a run starts; the first failing step leaves its message
    // here for the pending-notes screen.
    QString UltimoErro;
    // The protocol the last successful send captured: one equal to it is
    // never written to another note.
    QString ProtocoloAnterior;
    // True while a run lasts: the invoice's after-post rule leaves the
    // approximate taxes alone meanwhile.
    bool EmissaoEmAndamento = false;
    // The send failed for a network reason.
    bool FalhaConexao = false;
    // The send's error named the return-processing service.
    bool ErroProcessamentoRetorno = false;
    // State of one run: the send raised an error. A note whose send raised is
    // never taken as transmitted, whatever status the component kept.
    bool EnvioLevantouErro = false;
};

// The one instance of the process.
TNFeEmissaoEstado &NFeEmissaoEstado();
