#include "callwatch.h"

#include "fbapi.h"

#include <condition_variable>
#include <thread>
#include <vector>

using namespace Firebird;

namespace vxdb {

namespace {
thread_local CallWatch *t_watch = nullptr;
thread_local int t_depth = 0;
} // namespace

namespace fb {

CallScope::CallScope()
{
    if (t_depth++ == 0 && t_watch)
        CallWatch::enter();
}

CallScope::~CallScope()
{
    if (--t_depth == 0 && t_watch)
        CallWatch::leave();
}

} // namespace fb

// The thread that looks at every watch set in the process.
class CallWatcher
{
  public:
    static CallWatcher &instance()
    {
        static CallWatcher watcher;
        return watcher;
    }

    void add(CallWatch *w)
    {
        std::lock_guard lock(m_lock);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_watches.push_back(w);
        if (m_watches.size() == 1)
            m_wake.notify_all();
    }

    // Once it returns, the watching thread no longer touches w.
    void remove(CallWatch *w)
    {
        std::lock_guard lock(m_lock);
        std::erase(m_watches, w);
    }

  private:
    CallWatcher() = default;
    ~CallWatcher()
    {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void run()
    {
        std::unique_lock lock(m_lock);
        while (!m_stop) {
            if (m_watches.empty()) {
                m_wake.wait(lock);
                continue;
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(10));
            // Under m_lock: a watch being let go waits in remove() until
            // its look is over.
            for (CallWatch *w : m_watches)
                w->check();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<CallWatch *> m_watches;
    bool m_stop = false;
    std::thread m_thread;
};

CallWatch::CallWatch(Database &db, ms budget, ms answerBound)
    : m_db(db), m_budget(budget), m_answerBound(answerBound), m_previous(t_watch)
{
    t_watch = this;
    CallWatcher::instance().add(this);
}

CallWatch::~CallWatch()
{
    CallWatcher::instance().remove(this);
    t_watch = m_previous;
    // A cancellation that arrived after its call had ended would hit the
    // next statement of the connection: take it back.
    if (m_cancelSent && !m_noAnswer && m_db.handle()) {
        try {
            fb::call([&](ThrowStatusWrapper *st) {
                m_db.handle()->cancelOperation(st, fb_cancel_disable);
                m_db.handle()->cancelOperation(st, fb_cancel_enable);
            });
        } catch (const EDatabaseError &) {
            // The connection is gone; nothing is pending on it then.
        }
    }
}

void CallWatch::enter()
{
    t_watch->callStarted();
}

void CallWatch::leave()
{
    t_watch->callEnded();
}

namespace {
// A call that takes this long is waiting (for a row, for the server); the
// statements of a save take a few milliseconds each, and however many they
// are they do not eat the lock wait.
constexpr std::chrono::milliseconds kWaiting(100);
// What a cancelled call is given to come back before it counts as unanswered.
constexpr std::chrono::seconds kCancelGrace(2);
} // namespace

void CallWatch::callStarted()
{
    std::lock_guard lock(m_lock);
    m_inCall = true;
    m_callStart = clock::now();
    m_callBound = m_answerBound;
    if (m_budgetActive && m_budget.count() > 0 && m_answerBound.count() > 0) {
        const auto left = std::chrono::duration_cast<ms>(m_budget - m_spent);
        m_callBound = std::max(m_answerBound, left + kCancelGrace);
    }
}

void CallWatch::callEnded()
{
    std::lock_guard lock(m_lock);
    m_inCall = false;
    const clock::duration took = clock::now() - m_callStart;
    if (m_budgetActive && took >= kWaiting)
        m_spent += took;
}

void CallWatch::setBudgetActive(bool active)
{
    std::lock_guard lock(m_lock);
    m_budgetActive = active;
}

CallWatch::ms CallWatch::Spent() const
{
    std::lock_guard lock(m_lock);
    return std::chrono::duration_cast<ms>(m_spent);
}

bool CallWatch::BudgetSpent() const
{
    std::lock_guard lock(m_lock);
    return m_budgetSpent;
}

bool CallWatch::NoAnswer() const
{
    std::lock_guard lock(m_lock);
    return m_noAnswer;
}

void CallWatch::cancel(int kind)
{
    // Under m_lock, while the watched thread is inside its call: the
    // connection cannot close under us.
    IAttachment *att = m_db.handle();
    if (!att)
        return;
    m_cancelSent = true;
    try {
        fb::call([&](ThrowStatusWrapper *st) { att->cancelOperation(st, kind); });
    } catch (const EDatabaseError &) {
        // Nothing to cancel (the call has just ended) or the connection is gone.
    }
}

void CallWatch::check()
{
    std::lock_guard lock(m_lock);
    if (!m_inCall)
        return;
    const clock::duration inCall = clock::now() - m_callStart;
    if (m_budgetActive && m_budget.count() > 0 && !m_budgetSpent && inCall >= kWaiting &&
        m_spent + inCall >= m_budget) {
        m_budgetSpent = true;
        cancel(fb_cancel_raise);
    }
    if (m_answerBound.count() > 0 && !m_noAnswer && inCall >= m_callBound) {
        m_noAnswer = true;
        cancel(fb_cancel_abort);
    }
}

} // namespace vxdb
