#pragma once
// Execution trace and the global error handler: the last routines that ran
// are kept and written to "<program>_logerros.txt" with the error that
// escaped an event handler, and the error is shown under "Erro".
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

// Records one line "EXECUÇÃO: HH:NN:SS / FUNÇÃO: <name> / CODIGO: <code>".
// Does nothing unless the global error handler is installed, and nothing while
// the handler is writing an entry.
void TraceExec(const QString &name, const QString &code);
// The same for names and codes known at compile time ("BOLETO570" given as
// "BOLETO" and 570): no text is made while the trace is off, which is almost
// always, and routines called per record of a large file call it.
void TraceExec(const char *name, const char *code);
void TraceExec(const char *name, const char *codePrefix, int codeNumber);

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

// The handler of the errors that reach the event loop; created by
// trataerros_start with the application as its owner.
class TVXApplicationEvents : public QObject
{
  public:
    explicit TVXApplicationEvents(QObject *owner);
    ~TVXApplicationEvents() override;

    // Writes the kept trace lines and the error to the error log, empties the
    // trace and shows the message under "Erro" (an "ABSTRACT ERROR" is only
    // logged). activeForm and activeControl are the object names of the active
    // window and of the focused control, empty when there is none. Raises nothing.
    void TrataErro(QObject *Sender, const std::exception &E, const QString &activeForm = QString(),
                   const QString &activeControl = QString());
};

// Installs the handler and switches the trace on; the main window calls it
// first thing when it is created.
void trataerros_start();
// Removes the handler and switches the trace off; the main window calls it
// when it closes.
void trataerros_end();

// Companion routines of the error handler.
namespace vxtrataerros {

// The error log loses its oldest third past this size.
constexpr qint64 kLogMaxSize = 2097152;

// "<program>_logerros.txt" beside the executable.
QString logFileName();

// The installed handler, or null.
TVXApplicationEvents *handler();

// Window-free units show their error dialogs through this hook, which the
// message dialogs connect to MsgErro at start-up. Unset, the message only goes
// to the warning channel.
using ErrorDialog = std::function<void(const QString &title, const QString &message)>;
void setErrorDialog(ErrorDialog dialog);
void showError(const QString &title, const QString &message);

// The text a user reads for an exception (rtl::Exception's message, else what()).
QString messageOf(const std::exception &e);

} // namespace vxtrataerros
