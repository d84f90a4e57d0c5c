/*
 * Keeps a bounded trace of executed routines in one process-wide state. start() creates the list,
 * TraceExec() appends to it, lines() hands out a copy and stop() frees it. The busy flag pauses
 * recording without touching what is already kept.
 */
#include "vx_trataerros.h"

#include <QTime>
#include <deque>
#include <optional>

namespace {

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

} // namespace

void TraceExec(const QString &name, const QString &code)
{
    TraceState &s = state();
    if (!s.on || s.busy || !s.list)
        return;
    s.list->push_back(QStringLiteral("EXECUÇÃO: ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
                      QStringLiteral(" / FUNÇÃO: ") + name + QStringLiteral(" / CODIGO: ") + code);
    // The 81st line is appended first and then the oldest goes, so a call ends with at most 80.
    if (s.list->size() > static_cast<size_t>(vxtrace::kMaxLines))
        s.list->pop_front();
}

namespace vxtrace {

void start()
{
    TraceState &s = state();
    // Replaces a list left from an earlier start(), so tracing begins empty.
    s.list.emplace();
    s.on = true;
}

void stop()
{
    TraceState &s = state();
    s.on = false;
    s.list.reset();
}

bool isOn() { return state().on; }

void setBusy(bool busy) { state().busy = busy; }

bool isBusy() { return state().busy; }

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
