#pragma once
// Running the tools a test reads its output back with (the poppler tools,
// zbarimg and the like): without a shell, with a time-out.
#include <QString>
#include <QStringList>

namespace testutil {

// Whether the program is found on the PATH.
bool hasProgram(const QString &program);

// The program's standard output as UTF-8; empty when it cannot start or does
// not finish within the time-out. exitCode, when given, gets its exit code
// (-1 when it did not finish normally).
QString runProgram(const QString &program, const QStringList &args, int *exitCode = nullptr,
                   int timeoutMs = 60000);

} // namespace testutil
