#pragma once
// The progress window: a small always-on-top box with a title, a progress bar
// and a status line, shown while a long loop runs on the user-interface
// thread. One at a time.
#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

void progress_show(const QString &title, int maximum);
// Moves the bar, shows the text and lets the screen catch up. Does nothing
// while no progress window is shown.
void progress_status(const QString &text, int position);
void progress_hide();

namespace vxprogress {

// The shown window and its parts, or null.
QWidget *window();
QProgressBar *bar();
QLabel *status();

} // namespace vxprogress
