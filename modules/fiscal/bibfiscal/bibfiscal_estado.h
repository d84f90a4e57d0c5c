#pragma once
// What the issue sequence of a note keeps between its steps and between runs,
// for the whole life of the program on this workstation. It sits apart from
// the sequence because the answer tests read it, and the invoice's after-post
// rule reads the issue-in-progress flag through the registry call
// "NFeRADU_EmissaoEmAndamento".
#include <QString>
#include <QtGlobal>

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

// What one run of the issue sequence of a note keeps between its steps.
struct TNFeEmissaoExecucao
{
    // The three modes the run was started in.
    bool Transmitir = false;
    bool ApenasTransmitir = false;
    bool Silencioso = false;
    // The batch of the send; 0 until a send numbers one.
    qint64 Lote = 0;
    // The answer denied the use of the note.
    bool Denegada = false;
    // The answer of the send for the closing dialog and the log.
    QString TextoRetorno;
    // The 44-digit key a duplicity rejection named, and the note shown with
    // the error about it; both empty when none.
    QString ChaveDuplicidade;
    QString ObservacaoDuplicidade;
};

// The one instance of the process.
TNFeEmissaoEstado &NFeEmissaoEstado();
// The run in course, or the last one.
TNFeEmissaoExecucao &NFeEmissaoExecucao();
