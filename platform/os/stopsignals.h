#pragma once
// A stop request from outside (SIGTERM, SIGINT) reaches the program as a call
// on its main thread, so that it ends the way it always ends: windows closed,
// database detached, settings written. The program blocks both signals before
// any thread starts and takes them on a thread of its own
// (takeStopSignalsOnOwnThread): the embedded database engine, which reacts to
// them and then hangs the detach that follows, never sees them. Programs
// started through QProcess get both signals back. Without that call (tests),
// handlers on both signals do the same; the engine puts its own handlers on
// them when it starts, so reinstallStopSignals puts the program's back.
#include <functional>

namespace os {

// Installs (or installs again) the handlers; `onStop` runs on the thread
// that made the first call, from its event loop, once per signal received.
// Needs a QCoreApplication.
void installStopSignals(std::function<void()> onStop);
// Puts the program's handlers back on both signals (after the engine took them).
void reinstallStopSignals();
// Blocks both signals in the calling thread (and so in every thread it starts afterwards) and takes
// them on a thread of its own: no other code of the process (the database engine's) sees them.
// Call first thing in main.
void takeStopSignalsOnOwnThread();
// Whether a stop was requested since the start.
bool stopRequested();
// Forgets the stop request and gives both signals their default action
// again (tests).
void resetStopSignals();

} // namespace os
