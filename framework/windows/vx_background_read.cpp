/*
 * Runs a batch of statements on a worker thread with its own connection and keeps the first row of
 * those that succeed. start() registers the job's shared state in g_jobs and launches run(), which
 * fills the rows and raises done under the state's mutex. The caller uses wait() to learn of the
 * end and then reads rows(). A thread is joined by a later start() once its job is done, or by
 * endAll().
 */
#include "vx_background_read.h"

#include "platform/db/dbvalue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vxbackground {

struct Job::State
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool failed = false;
    bool cancelled = false;
    std::vector<Row> rows;
    vxdb::Database *connection = nullptr; // while its statements may run
    std::thread thread;
};

namespace {

std::mutex g_jobsMutex;
// Holding the state here keeps it alive for run(), which has just a reference to it, even when the
// caller drops its Job.
std::vector<std::shared_ptr<Job::State>> g_jobs;
// A program that ends without its data module's end still waits for them.
struct JobsEnd
{
    // Declared after the mutex and the list, so it is destroyed before them and endAll() can still
    // use both.
    ~JobsEnd() { endAll(); }
} g_jobsEnd;

bool isDone(Job::State &s)
{
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.done;
}

// Without a row, names are still collected and a blank value is stored per column, which keeps
// names and values the same length for Row::number().
Row readRow(vxdb::Query &q)
{
    Row r;
    q.Open();
    r.empty = q.IsEmpty();
    for (int k = 0; k < q.FieldCount(); ++k) {
        r.names << q.Fields(k).FieldName();
        r.values.push_back(r.empty ? vxdb::Value{} : q.Fields(k).value());
    }
    q.Close();
    return r;
}

void run(Job::State &job, const QString &name, const QStringList &connectParams,
         const std::vector<Statement> &statements)
{
    vxdb::Database db;
    std::vector<Row> rows;
    bool ok = false;
    try {
        db.setDatabaseName(name);
        db.Params() = connectParams;
        db.Open();
        {
            // A cancel that came during Open() leaves connection null, so nothing is read and the
            // job ends as failed.
            std::lock_guard<std::mutex> lock(job.mutex);
            if (!job.cancelled)
                job.connection = &db;
        }
        if (job.connection) {
            vxdb::Transaction tr;
            tr.setDefaultDatabase(&db);
            tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                        << QStringLiteral("nowait") << QStringLiteral("read");
            vxdb::Query q(&db, &tr);
            tr.StartTransaction();
            for (const Statement &s : statements) {
                {
                    std::lock_guard<std::mutex> lock(job.mutex);
                    if (job.cancelled)
                        break;
                }
                try {
                    q.setSQL(s.sql);
                    setParams(q, s.params);
                    rows.push_back(readRow(q));
                } catch (const std::exception &) {
                    // read again on the window's own connection, which reports the error
                    try {
                        q.Close();
                    } catch (const std::exception &) {
                    }
                    // The marked row holds the statement's place, so row i still answers statement
                    // i.
                    Row failed;
                    failed.failed = true;
                    rows.push_back(failed);
                }
            }
            tr.Commit();
            // A cancel noticed between statements leaves fewer rows, say 2 of 5, and the partial
            // result is dropped.
            ok = rows.size() == statements.size();
        }
    } catch (const std::exception &) {
        // everything read again on the window's own connection, unless stopped
    }
    {
        // Cleared before Close(), so cancel() cannot reach a connection that is closing or
        // destroyed.
        std::lock_guard<std::mutex> lock(job.mutex);
        job.connection = nullptr;
    }
    try {
        if (db.Connected())
            db.Close();
    } catch (const std::exception &) {
    }
    std::lock_guard<std::mutex> lock(job.mutex);
    job.rows = ok ? std::move(rows) : std::vector<Row>{};
    job.failed = !ok;
    job.done = true;
    job.finished.notify_all();
}

} // namespace

bool Row::number(const QString &name, double *value) const
{
    qsizetype at = names.indexOf(name);
    // Runs just when no exact match was found, and stops at the first name that differs by case
    // alone.
    for (qsizetype i = 0; at < 0 && i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            at = i;
    if (at < 0)
        return false;
    const vxdb::Value &v = values[static_cast<size_t>(at)];
    try {
        *value = empty || vxdb::isNull(v) ? 0.0 : vxdb::valueToDouble(v);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

bool Job::wait(int ms)
{
    std::unique_lock<std::mutex> lock(state->mutex);
    // A negative ms counts as 0, which makes the call a plain poll of done.
    return state->finished.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)),
                                    [this] { return state->done; });
}

void Job::cancel()
{
    std::lock_guard<std::mutex> lock(state->mutex);
    state->cancelled = true;
    // The lock is held through the call, so run() cannot clear the pointer and close the database
    // meanwhile.
    if (state->connection)
        state->connection->CancelOperation();
}

bool Job::failed() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->failed;
}

bool Job::cancelled() const
{
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->cancelled;
}

const std::vector<Row> &Job::rows() const
{
    // Read without the lock, so call it after wait() has returned true, when run() no longer
    // writes the rows.
    return state->rows;
}

Job start(const vxdb::Database &db, std::vector<Statement> statements)
{
    Job job;
    job.state = std::make_shared<Job::State>();
    std::lock_guard<std::mutex> lock(g_jobsMutex);
    // The jobs that ended leave the list.
    for (auto it = g_jobs.begin(); it != g_jobs.end();) {
        // Joined before erasing, because destroying a std::thread that is still joinable
        // terminates the program.
        if (isDone(**it)) {
            (*it)->thread.join();
            it = g_jobs.erase(it);
        } else {
            ++it;
        }
    }
    // The thread gets its own copies of the name, parameters and statements; just the state is
    // passed by reference.
    job.state->thread =
        std::thread(run, std::ref(*job.state), db.DatabaseName(), db.Params(), std::move(statements));
    g_jobs.push_back(job.state);
    return job;
}

void endAll()
{
    std::vector<std::shared_ptr<Job::State>> jobs;
    {
        std::lock_guard<std::mutex> lock(g_jobsMutex);
        // Taking the list out lets the joins run without g_jobsMutex, and a second call finds
        // nothing to do.
        jobs.swap(g_jobs);
    }
    // All jobs are cancelled before the first join, so they wind down together rather than one
    // after another.
    for (const auto &s : jobs)
        Job{s}.cancel();
    for (const auto &s : jobs)
        if (s->thread.joinable())
            s->thread.join();
}

Params paramsOf(vxdb::Query &q)
{
    Params params;
    for (int i = 0; i < q.Params().Count(); ++i)
        params.emplace_back(q.Params()[i].Name(), q.Params()[i].value());
    return params;
}

void setParams(vxdb::Query &q, const Params &params)
{
    // A name the query does not have is skipped.
    for (const auto &[name, value] : params)
        if (vxdb::Param *p = q.Params().FindParam(name))
            p->setValue(value);
}

} // namespace vxbackground
