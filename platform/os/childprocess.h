#pragma once
// A child the program starts and waits for that must not outlive it: killed
// with the program (a stop, a crash), it is ended by the system at once
// instead of running on with the program's files. Header only, for the
// layers that link no library of platform/os.
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace os {

inline void EndWithThisProgram(QProcess &process)
{
    const pid_t pai = ::getpid();
    process.setChildProcessModifier([pai] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program ended before the line above: nothing would end it.
        if (::getppid() != pai)
            ::_exit(127);
    });
}

} // namespace os
