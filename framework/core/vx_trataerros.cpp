/*
 * Keeps a short list of the routines last run and, when an exception reaches the application's
 * handler, writes that list and the error to the log and shows the message. TraceExec feeds the
 * list in the shared TraceState; trataerros_start installs the handler and switches the trace on,
 * and trataerros_end undoes both. TrataErro copies and empties the list, then logs through
 * WriteLogText, whose own TraceExec calls are held off by the busy flag. Messages leave through
 * one replaceable dialog hook.
 */
#include "vx_trataerros.h"

#include "exceptions.h"
#include "platform/ui/exceptionhook.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_textfile.h"

#include <QCoreApplication>
#include <QTime>
#include <deque>
#include <optional>

namespace {

// TraceExec records only with on set, busy clear and the list present; start and stop change on
// and the list together.
struct TraceState
{
    std::optional<std::deque<QString>> list; // exists only while the trace is on
    bool on = false;
    bool busy = false;
};

TraceState &state()
{
    static TraceState s;
    return s;
}

// A QPointer, because the application owns the handler and may delete it first; the pointer then
// turns null and a later delete does nothing.
QPointer<TVXApplicationEvents> &installed()
{
    static QPointer<TVXApplicationEvents> h;
    return h;
}

vxtrataerros::ErrorDialog &errorDialog()
{
    static vxtrataerros::ErrorDialog d;
    return d;
}

const QString kSeparator = QString(62, QLatin1Char('='));

} // namespace

namespace {

// The clock's text, made once a second: routines report thousands of
// times a second in a save.
const QString &horaDoRastro()
{
    static int segundo = -1;
    static QString hora;
    const QTime agora = QTime::currentTime();
    // The comparison is by second of the day: 01:02:03.400 is 3723400 ms, so 3723. The starting
    // value -1 matches no second, so the first call makes the text.
    if (const int agoraSeg = agora.msecsSinceStartOfDay() / 1000; agoraSeg != segundo) {
        segundo = agoraSeg;
        hora = agora.toString(QStringLiteral("HH:mm:ss"));
    }
    return hora;
}

// The caller must have checked that the list exists. Name and code may be QString or Latin-1
// views, which are appended without a temporary QString.
template <typename Nome, typename Codigo>
void registrarRastro(TraceState &s, const Nome &name, const Codigo &code, qsizetype tamanho)
{
    QString linha;
    // The fixed parts take 40 characters: 10, 8 for the time, 11 and 11. With tamanho for name and
    // code, the line is built in one allocation.
    linha.reserve(44 + tamanho);
    linha += QLatin1StringView("EXECU\xc7\xc3O: ");
    linha += horaDoRastro();
    linha += QLatin1StringView(" / FUN\xc7\xc3O: ");
    linha += name;
    linha += QLatin1StringView(" / CODIGO: ");
    linha += code;
    s.list->push_back(std::move(linha));
    // The limit is tested after the append, so the 81st line pushes out the oldest and 80 remain.
    if (s.list->size() > static_cast<size_t>(vxtrace::kMaxLines))
        s.list->pop_front();
}

} // namespace

void TraceExec(const QString &name, const QString &code)
{
    TraceState &s = state();
    if (!s.on || s.busy || !s.list)
        return;
    registrarRastro(s, name, code, name.size() + code.size());
}

void TraceExec(const char *name, const char *code)
{
    TraceState &s = state();
    if (!s.on || s.busy || !s.list)
        return;
    // Views are made only after the check above, so a switched-off trace doesn't even measure the
    // texts.
    const QLatin1StringView n(name), c(code);
    registrarRastro(s, n, c, n.size() + c.size());
}

void TraceExec(const char *name, const char *codePrefix, int codeNumber)
{
    TraceState &s = state();
    if (!s.on || s.busy || !s.list)
        return;
    const QString codigo = QLatin1StringView(codePrefix) + QString::number(codeNumber);
    const QLatin1StringView n(name);
    registrarRastro(s, n, codigo, n.size() + codigo.size());
}

namespace vxtrace {

void start()
{
    TraceState &s = state();
    // A second start replaces the list, dropping the lines kept so far.
    s.list.emplace();
    s.on = true;
}

void stop()
{
    TraceState &s = state();
    s.on = false;
    s.list.reset();
}

bool isOn()
{
    return state().on;
}

void setBusy(bool busy)
{
    // A flag and not a count: the first BusyGuard to end clears it, so guards must not be nested.
    state().busy = busy;
}

bool isBusy()
{
    return state().busy;
}

// Returns a copy, empty while the trace is off, so the caller may clear the trace and still use
// the lines.
QStringList lines()
{
    QStringList out;
    if (const auto &l = state().list)
        for (const QString &line : *l)
            out << line;
    return out;
}

void clear()
{
    if (auto &l = state().list)
        l->clear();
}

} // namespace vxtrace

TVXApplicationEvents::TVXApplicationEvents(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("TVXApplicationEvents"));
    // The hook holds a bare this, which is why the destructor has to clear it.
    ui::unhandledErrorHandler() = [this](QObject *sender, const std::exception &e, const QString &form,
                                         const QString &control) { TrataErro(sender, e, form, control); };
}

TVXApplicationEvents::~TVXApplicationEvents()
{
    ui::unhandledErrorHandler() = nullptr;
}

void TVXApplicationEvents::TrataErro(QObject *Sender, const std::exception &E, const QString &activeForm,
                                     const QString &activeControl)
{
    Q_UNUSED(Sender);
    const QString message = vxtrataerros::messageOf(E);
    // The log writer and the dialog trace themselves; none of that may enter the list.
    vxtrace::BusyGuard busy;
    const QString log = vxtrataerros::logFileName();
    // Copied and cleared before anything is written, so a failing log doesn't bring the same lines
    // back with the next error.
    const QStringList lines = vxtrace::lines();
    vxtrace::clear();
    try {
        auto write = [&log](const QString &line) { WriteLogText(line, log, vxtrataerros::kLogMaxSize); };
        for (const QString &line : lines)
            write(line);
        write(kSeparator);
        QString where;
        if (!activeForm.isEmpty())
            where = QStringLiteral("FORM: ") + activeForm;
        if (!activeControl.isEmpty())
            where += QStringLiteral(" - CONTROL: ") + activeControl;
        if (!where.isEmpty())
            write(where);
        write(QStringLiteral("ERRO: ") + message);
        write(kSeparator);
    } catch (const std::exception &e) {
        // A log that cannot even be read must not hide the error itself.
        qWarning("%s", qPrintable(vxtrataerros::messageOf(e)));
    }
    // The guard above lasts to the end of the method, so whatever the dialog traces stays out of
    // the list too.
    if (message.trimmed().toUpper() != QLatin1String("ABSTRACT ERROR"))
        vxtrataerros::showError(QStringLiteral("Erro"), message);
}

void trataerros_start()
{
    // The old handler must go before the new one is made: its destructor clears the shared hook,
    // and would otherwise wipe out the one just installed.
    delete installed().data();
    installed() = new TVXApplicationEvents(QCoreApplication::instance());
    vxtrace::start();
}

void trataerros_end()
{
    vxtrace::stop();
    delete installed().data();
    installed() = nullptr;
}

namespace vxtrataerros {

QString logFileName()
{
    return vxinifile::programFileWithExtension(QStringLiteral("_logerros.txt"));
}

TVXApplicationEvents *handler()
{
    return installed().data();
}

void setErrorDialog(ErrorDialog dialog)
{
    errorDialog() = std::move(dialog);
}

void showError(const QString &title, const QString &message)
{
    // An empty function counts as no dialog, so setErrorDialog with an empty one brings back the
    // warning output.
    if (errorDialog())
        errorDialog()(title, message);
    else
        qWarning("%s: %s", qPrintable(title), qPrintable(message));
}

QString messageOf(const std::exception &e)
{
    return VXDBErrorText(e);
}

} // namespace vxtrataerros
