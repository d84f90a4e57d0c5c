#pragma once
// Starting other programs: always a program and its arguments as a list,
// never a command line handed to a shell, so no text can change what runs.
#include <QString>
#include <QStringList>

namespace os {

// Runs the program in the current folder and waits, without a time limit,
// until it ends. Its exit code, or -1 when it could not be started or did
// not end normally (killed by a signal).
int runAndWait(const QString &program, const QStringList &arguments);

// Starts the program and returns at once; false when it could not start.
bool startDetached(const QString &program, const QStringList &arguments);

// The desktop's "open": an executable file (or a program on the PATH) is
// started with the arguments; any other file or address goes to the
// application the desktop associates with it. False when nothing started.
bool shellOpen(const QString &file, const QStringList &arguments);

} // namespace os
