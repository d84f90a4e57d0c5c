#pragma once
// Opening a document with the user's default program (the desktop's "open":
// xdg-open through QDesktopServices). Tests install their own opener so that
// no browser or viewer is launched.
#include <QString>
#include <functional>

namespace os {

using ShellOpener = std::function<bool(const QString &fileName)>;

// Opens the file with its default program; false when nothing could open it.
bool ShellOpen(const QString &fileName);

// Replaces the opener (an empty function puts the desktop's back).
void setShellOpener(ShellOpener opener);

} // namespace os
