#pragma once
// Execution trace: the last routines that ran, kept for the error log.
#include <QString>
#include <QStringList>

// Records one line "EXECUÇÃO: HH:NN:SS / FUNÇÃO: <name> / CODIGO: <code>".
// Does nothing unless the global error handler is installed, and nothing while
// the handler is writing an entry.
void TraceExec(const QString &name, const QString &code);

// State of the trace, driven by the global error handler.
namespace vxtrace {

constexpr int kMaxLines = 80;

// Creates the empty list and switches the trace on.
void start();
// Switches the trace off and frees the list.
void stop();
bool isOn();

// While busy, TraceExec records nothing (the handler's own routines trace too).
void setBusy(bool busy);
bool isBusy();

// The kept lines, oldest first.
QStringList lines();
void clear();

// RAII guard that holds the busy flag for the lifetime of a log entry, and
// releases it even when writing the entry fails.
class BusyGuard
{
public:
    BusyGuard() { setBusy(true); }
    ~BusyGuard() { setBusy(false); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;
};

} // namespace vxtrace
