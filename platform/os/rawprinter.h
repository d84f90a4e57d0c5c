#pragma once
// Raw printing: bytes sent as they are to a receipt printer (or a file that
// stands for one), with no driver in between. A target text names where they
// go:
//   "/dev/..."                      a device node (a serial or parallel port);
//   "LPT1".."LPT3"                  /dev/usb/lp0..2 when present, else /dev/lp0..2;
//   "COM1".."COM8"                  /dev/ttyS0..7;
//   "socket://host:port", "host:port"  a TCP connection (port 9100 printers);
//   "ipp://host[:port]/printers/q"  a raw job on that server's queue;
//   "\\host\share"                  the same as ipp://host:631/printers/share;
//   the name of an installed printer (os::printerSystem())  a raw job on that queue;
//   any other text                  a file, relative to the given base folder,
//                                   replaced each time it is opened.
// The target is never handed to a shell. Every wait (connecting, writing,
// submitting a job) has a time-out, so a printer that does not answer gives
// an error instead of holding the caller.
#include <QByteArray>
#include <QString>

#include <memory>

namespace os {

struct RawTarget
{
    enum Kind { Device, Tcp, Queue, File };
    Kind kind = File;
    QString path;  // Device, File: the path; Queue: the queue name
    QString host;  // Tcp, Queue: the host (Queue: empty for the default server)
    int port = 0;  // Tcp, Queue: the port (Queue: 0 for the default server)
};

// Where the target text leads; relative file names are taken in baseFolder.
RawTarget resolveRawTarget(const QString &target, const QString &baseFolder);

class RawOutput
{
  public:
    virtual ~RawOutput() = default;
    // Raises rtl::Exception when the bytes cannot be written (in time).
    virtual void write(const QByteArray &bytes) = 0;
    // Finishes the output (a queue's job is submitted here); raises
    // rtl::Exception on failure. Destroying an output closes it quietly.
    virtual void close() = 0;
};

// Opens the target for writing; raises rtl::Exception with a message the user
// can read when it cannot be opened. timeoutMs bounds every wait.
std::unique_ptr<RawOutput> openRawOutput(const RawTarget &target, int timeoutMs = 5000);
std::unique_ptr<RawOutput> openRawOutput(const QString &target, const QString &baseFolder,
                                         int timeoutMs = 5000);

} // namespace os
