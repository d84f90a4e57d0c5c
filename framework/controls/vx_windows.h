#pragma once
// Thin wrappers over the operating system that the framework and the
// application need here and there: the program's hints, this computer's
// addresses and system version, the program that opens a type of file,
// folder pickers, running programs, the printers, downloads, names on the
// network and deleting a folder tree. None of these reports to the trace.
//
// Programs are always run as a program plus a list of arguments, never as a
// command line handed to a shell.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
class QWidget;

// The program's hint window behaviour: the tip is shown with the configured
// font, word-wrapped, "&" as it is, for the hide pause. Installed on the
// application by ConfiguraHint.
class THintPersonalizado : public QObject
{
    Q_OBJECT

  public:
    explicit THintPersonalizado(QObject *owner = nullptr);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Hints: pause before showing and time shown (ms), font name and size (an
// empty name or a size of 0 keeps the default font).
void ConfiguraHint(int hintPause, int hintHidePause, const QString &fontName, int fontSize);
// The hint font as ConfiguraHint left it.
QString HintFontName();
int HintFontSize();

// The IPv4 addresses of the network interfaces joined by " / ".
QString GetLocalIPs();
// The last IPv4 address of this computer's host name; empty when unknown.
QString GetLocalIP();
// The system's name ("Debian GNU/Linux 12 (bookworm)"), or with number its version ("12").
QString GetWindowsVersion(bool number);
// The command of the desktop's default application for the extension ("rtf"
// or ".rtf"), without its file argument; empty when none is set.
QString GetAssociatedProgram(const QString &extension);
// The program and its arguments that open the file in the desktop's default
// application for the file's extension: the Exec line of its desktop entry
// split by the entry's quoting rules, the field codes replaced by the file
// (appended when the line names none). Empty when no application is set.
QStringList AssociatedCommand(const QString &file);
// Opens the file in that application and waits until the user is done with
// it: until the program ends and then, since an office suite hands the file
// to an instance already running and its launcher ends at once, while the
// lock file that such an instance keeps beside the open file
// (".~lock.<name>#") exists, with the message loop running under the wait
// cursor. False when no application is set or it could not be started.
bool ExecAssociatedAndWait(const QString &file);

// The folder picker; the chosen folder with a final "/", or empty when cancelled.
QString SelectDir(const QString &root);
QString SelectDirCaption(const QString &caption, const QString &root);

// Runs the program and waits for it; its exit code, or -1 when it could not
// be started (or did not end normally).
int ExecAndWait(const QString &program, const QStringList &arguments);
// The desktop's "open" of a file or program; failures are not reported.
void ExecFile(const QString &file, const QStringList &parameters);
// ExecAndWait of the trimmed program with wait, else ExecFile.
void ExecCommand(const QString &program, const QStringList &parameters, bool wait);

// ---- printers (indexes into the list of installed printers) ----
void GetPrinterList(QStringList &list);
// A printer set up for the selected printer; raises when it cannot be opened.
std::unique_ptr<QPrinter> OpenSelectedPrinter();
QString GetLocalComputerName();
int GetCurrentPrinterIndex();
// Exact (case-sensitive) name; -1 when none.
int GetPrinterIndexByName(const QString &name);
bool PrinterExists(int index);
// The queue's device address.
QString GetPrinterPort(int index);
// The network address of a shared queue ("ipp://<computer>:631/printers/<name>"), else empty.
QString GetPrinterShareName(int index);
// Width of the printer's paper in millimetres.
int GetPrinterPaperWidth(int index);

// The form over the whole work area (the screen without the panels).
void MaximizeToWorkArea(QWidget *form);
// Size in bytes of the first entry matching the path or mask; 0 when none.
qint64 FileSizeOf(const QString &pathOrMask);
// True when the URL answered and its whole content is in the file; file
// errors raise.
bool DownloadToFile(const QString &url, const QString &fileName);
// The host's first IPv4 address; empty when unknown.
QString HostNameToIP(const QString &hostName);
// The computers of the local network, one per line: names, or addresses.
QString GetNetworkComputers(bool namesOnly);
// Removes the folder and everything in it (links are removed, not followed);
// true when the folder itself is gone.
bool DeleteFolder(const QString &folder);
