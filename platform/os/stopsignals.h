#pragma once
// A stop request from outside (SIGTERM, SIGINT) reaches the program as a call
// on its main thread, so that it ends the way it always ends: windows closed,
// database detached, settings written. The embedded database engine puts its
// own handlers on both signals when it is first used (it closes its
// databases and lets the process run on), so the program installs its
// handlers again after its first connection.
#include <functional>

namespace os {

// Installs (or installs again) the handlers; `onStop` runs on the thread
// that made the first call, from its event loop, once per signal received.
// Needs a QCoreApplication.
void installStopSignals(std::function<void()> onStop);
// Puts the program's handlers back on both signals (after the engine took them).
void reinstallStopSignals();
// Whether a stop was requested since the start.
bool stopRequested();
// Forgets the stop request and gives both signals their default action
// again (tests).
void resetStopSignals();

} // namespace os
