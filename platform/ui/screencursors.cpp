/*
 * Keeps a table of cursors by number, each registered as a factory and built at its first lookup;
 * one mutex covers registration, removal and lookup.
 */
#include "screencursors.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <optional>

namespace ui {

namespace {

struct CursorEntry
{
    std::function<QCursor()> make;
    std::optional<QCursor> cursor;
};

struct CursorTable
{
    QMutex mutex;
    QHash<int, CursorEntry> entries;
};

// Built on first use: units register their cursors during static start-up.
CursorTable &cursorTable()
{
    static CursorTable t;
    return t;
}

} // namespace

void setScreenCursor(int number, std::function<QCursor()> make)
{
    CursorTable &t = cursorTable();
    QMutexLocker lock(&t.mutex);
    // Registering a number again replaces its factory and drops the cursor already built, so the
    // next lookup makes a new one.
    t.entries.insert(number, CursorEntry{std::move(make), std::nullopt});
}

void removeScreenCursor(int number)
{
    CursorTable &t = cursorTable();
    QMutexLocker lock(&t.mutex);
    t.entries.remove(number);
}

bool hasScreenCursor(int number)
{
    CursorTable &t = cursorTable();
    QMutexLocker lock(&t.mutex);
    return t.entries.contains(number);
}

QCursor screenCursor(int number)
{
    CursorTable &t = cursorTable();
    QMutexLocker lock(&t.mutex);
    auto it = t.entries.find(number);
    if (it == t.entries.end() || !it->make)
        return QCursor(Qt::ArrowCursor);
    // The factory runs with the mutex held, so it must not call this file's functions: the lock is
    // not recursive and would deadlock. If it throws, nothing is stored and the next lookup tries
    // again.
    if (!it->cursor)
        it->cursor = it->make();
    return *it->cursor;
}

} // namespace ui
