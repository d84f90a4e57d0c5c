#pragma once
// The history of the fiscal operations: one operations-log entry for each
// finished step on a note, a number voiding or a SAT sale; one note-log row
// (NOTASLOG) for each step of a note's issue and of its events; and the SAT
// device's messages in "satlogmsg.txt" beside the executable.
#include <QString>

// One operations-log entry for the current row of the data module's note
// (tipo "NOTA"), voiding (tipo "NOTA", passo "INUTILIZA") or SAT sale (tipo
// "SAT"), with the document's number, series and customer; extra goes at
// the end of the details. A model other than 55 and 65, or another kind,
// writes nothing. Database errors reach the caller.
void AddLog(const QString &tipo, const QString &passo, const QString &extra);

// One note-log row with today's date and time, the step and the text; the
// note is left null when nota is 0. The note-log dataset keeps only the rows
// this routine appended. An NFC-e security code shown in the text ("CSC: "
// lines of the answers) is masked before it is stored.
void NFeRADU_Log(int nota, const QString &passo, const QString &texto);

// While one lives, the note-log rows of NFeRADU_Log wait in memory, with the
// date and time of their call, instead of costing a commit each; they are
// written in their order, all in one unit of work, by NFeRADU_LogGravar and
// when the outermost one ends. The issue of a note holds one for its run and
// writes the rows at the points a crash must find them recorded.
class TNFeLogLote
{
  public:
    TNFeLogLote();
    // Writes what still waits; a database error here is dropped with the
    // rows (call NFeRADU_LogGravar first to see it).
    ~TNFeLogLote();
    TNFeLogLote(const TNFeLogLote &) = delete;
    TNFeLogLote &operator=(const TNFeLogLote &) = delete;
};

// Writes the note-log rows waiting in a TNFeLogLote in one unit of work (one
// commit); nothing when none wait. A database error reaches the caller, the
// unit is rolled back and the rows go on waiting.
void NFeRADU_LogGravar();

// Appends the message, stamped, to "satlogmsg.txt" (kept under 1,000,000
// bytes). A failure is shown under "Erro ao gravar log"; nothing is raised.
void WriteLogSATMSG(const QString &mensagem);
