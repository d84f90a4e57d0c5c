#pragma once
// Opening a document with the user's default program (the desktop's "open":
// xdg-open, or QDesktopServices where the desktop has no xdg-open). Tests
// install their own opener so that no browser or viewer is launched.
#include <QString>
#include <functional>

namespace os {

using ShellOpener = std::function<bool(const QString &fileName)>;

// Opens the file with its default program; false when nothing could open it:
// no opener on the desktop, or xdg-open ending at once with an error (no
// program for the file's kind, a file it cannot reach). An opener still
// running after a moment has handed the file to a program, and counts as
// opened.
bool ShellOpen(const QString &fileName);

// Replaces the opener (an empty function puts the desktop's back).
void setShellOpener(ShellOpener opener);

} // namespace os
