#pragma once
// Bounds on how long the program waits for the database server.
#include "database.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace vxdb {

// Watches, from a thread of its own, the calls the thread that made it makes
// into the client library (on the given connection), and ends a wait that
// runs too long with the client library's own cancellation:
// - the budget: once the calls that waited (a tenth of a second or more: a
//   wait for rows another transaction holds, mostly) have taken, together,
//   longer than it, the running one is cancelled and ends with an error for
//   which BudgetSpent() is true; the connection stays usable. It counts only
//   while BudgetActive. Zero: no budget.
// - the answer bound: once one call has had no answer from the server for
//   longer than it (a server that stopped, a network cut), the connection is
//   dropped: the call ends with a network error, NoAnswer() is true, and the
//   connection must be opened again. While the budget counts, a call is
//   given what is left of it and two seconds more at least. Zero: no bound.
// One watch a thread at a time; the thread's calls are watched until it goes.
// Every watch of the process is looked at by one thread, started with the
// first watch and asleep while no watch is set: a watch costs no thread of
// its own, however many saves set one.
class CallWatch
{
  public:
    using ms = std::chrono::milliseconds;
    CallWatch(Database &db, ms budget, ms answerBound);
    ~CallWatch();
    CallWatch(const CallWatch &) = delete;
    CallWatch &operator=(const CallWatch &) = delete;

    void setBudgetActive(bool active);
    // Time the calls took while the budget counted.
    ms Spent() const;
    ms Budget() const { return m_budget; }
    bool BudgetSpent() const;
    bool NoAnswer() const;

    // For the client library's wrappers (fb::CallScope).
    static void enter();
    static void leave();

  private:
    friend class CallWatcher;
    using clock = std::chrono::steady_clock;
    // Looked at by the watching thread, about every 10 ms while set.
    void check();
    void cancel(int kind);
    void callStarted();
    void callEnded();

    Database &m_db;
    const ms m_budget;
    const ms m_answerBound;
    mutable std::mutex m_lock;
    bool m_budgetActive = true;
    bool m_inCall = false;
    clock::time_point m_callStart;
    ms m_callBound{0};
    clock::duration m_spent{};
    bool m_budgetSpent = false;
    bool m_noAnswer = false;
    bool m_cancelSent = false;
    CallWatch *m_previous = nullptr;
};

} // namespace vxdb
