/*
 * Wraps services of the desktop for the rest of the program: hint texts, the program associated
 * with a file type, printers, folder choice and deletion, and a few facts about this computer and
 * its network. The association functions form one chain: an extension becomes MIME types, these
 * lead to a desktop entry, and its Exec line becomes either a text or a program with its arguments
 * that can be run and waited for. The hint settings live in globals that ConfiguraHint fills and
 * the application-wide event filter reads. The printer functions share one selected printer kept
 * by the os layer, so a query about another printer selects it and then puts the old selection
 * back.
 */
#include "vx_windows.h"

#include "platform/net/http.h"
#include "platform/os/netinfo.h"
#include "platform/os/printers.h"
#include "platform/os/process.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"
#include "vx_file.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMimeDatabase>
#include <QPointer>
#include <QPrinter>
#include <QProxyStyle>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextDocument>
#include <QTextStream>
#include <QThread>
#include <QToolTip>
#include <QWidget>

namespace {

QString g_hintFontName;
int g_hintFontSize = 0;
// -1 leaves the display time to Qt, which derives it from the length of the text.
int g_hintHidePause = -1;
// The application owns the filter. The guarded pointer turns null when the application deletes it,
// so a later ConfiguraHint creates a new one instead of using a dangling pointer.
QPointer<THintPersonalizado> g_hint;

// The pause before a hint shows is a style hint of the toolkit.
class HintPauseStyle : public QProxyStyle
{
  public:
    // The base style is created anew from its name and owned by the proxy, so the style in use
    // before can be deleted by Qt without harm to this one.
    HintPauseStyle(const QString &base, int pause) : QProxyStyle(base), m_pause(pause) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return m_pause;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

  private:
    int m_pause;
};

// Value of key in [section] of a desktop-entry style file (UTF-8); empty when absent.
QString desktopValue(const QString &file, const QString &section, const QString &key)
{
    // Returns the first match and leaves the value as written, with its escapes; execArguments
    // undoes them for the Exec line. A file that cannot be opened counts as one without the key.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each header decides afresh, so a key of the same name in a later section is not
            // taken for this one.
            inSection = line == QLatin1Char('[') + section + QLatin1Char(']');
            continue;
        }
        if (!inSection)
            continue;
        // Only the first "=" parts key and value: "Exec=env A=1 prog" gives "env A=1 prog". The
        // key must match whole, so a translated "Name[pt]" does not answer for "Name".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// The desktop file of the default application of a MIME type: the
// mimeapps.list files in the order of the desktop's rules, then the cache
// of the installed applications.
QString defaultDesktopFile(const QString &mime)
{
    QStringList lists;
    for (const QString &d : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << d + QStringLiteral("/mimeapps.list");
    const QStringList appDirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &d : appDirs)
        lists << d + QStringLiteral("/mimeapps.list");
    // Entries is a list such as "a.desktop;b.desktop;". The first one whose file exists in an
    // application folder wins, so an uninstalled program is passed over and the search goes on
    // with the next entry or the next list.
    auto find = [&](const QString &entries) -> QString {
        for (const QString &e : entries.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            for (const QString &d : appDirs)
                if (QFile::exists(d + QLatin1Char('/') + e))
                    return d + QLatin1Char('/') + e;
        return {};
    };
    for (const QString &l : lists)
        if (QString f = find(desktopValue(l, QStringLiteral("Default Applications"), mime)); !f.isEmpty())
            return f;
    // Reached only when no mimeapps.list names an installed program, so a default that was set
    // goes before the cache.
    for (const QString &d : appDirs)
        if (QString f = find(desktopValue(d + QStringLiteral("/mimeinfo.cache"), QStringLiteral("MIME Cache"), mime));
            !f.isEmpty())
            return f;
    return {};
}

// The Exec line without the file and address field codes.
QString withoutFieldCodes(const QString &exec)
{
    QStringList out;
    for (const QString &word : exec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Drops a word that is just a code, as in "prog %U", which gives "prog". The word "%%" is
        // no field code and must stay, to become "%" in the next step.
        if (word.size() == 2 && word[0] == QLatin1Char('%') && word[1] != QLatin1Char('%'))
            continue;
        out << QString(word).replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
    return out.join(QLatin1Char(' '));
}

// The desktop entry of the default application for files of the extension
// ("rtf" or ".rtf"); empty when none is set.
QString associatedDesktopFile(const QString &extension)
{
    QString ext = extension.trimmed();
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    // Only the name is looked at, so no such file need exist. Several types can match one
    // extension; they are tried in turn until one has a default application.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x") + ext);
    for (const QMimeType &t : types)
        if (QString desktop = defaultDesktopFile(t.name()); !desktop.isEmpty())
            return desktop;
    return {};
}

// The escapes of a desktop entry's string values (\s, \n, \t, \r, \\).
QString unescapeDesktopString(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += value[i];
            continue;
        }
        const QChar c = value[++i];
        if (c == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (c == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (c == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (c == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else
            out += QLatin1Char('\\') + QString(c);
    }
    return out;
}

// The Exec line of a desktop entry as a program and its arguments: blanks
// part the arguments outside double quotes; inside them a backslash keeps
// the next character ("\"", "\`", "\$", "\\"). The file field codes (%f, %F,
// %u, %U) become the file, %c the entry's name, %k the entry's path, %i
// "--icon" and its icon; the deprecated codes and a lone code without value
// go away, "%%" is "%". With no file code the file is the last argument.
QStringList execArguments(const QString &desktop, const QString &exec, const QString &file)
{
    // The quoted flag outlives the removal of the quotes, because field codes are not expanded in
    // a quoted argument.
    struct Piece
    {
        QString text;
        bool quoted = false;
    };
    QList<Piece> words;
    // The string escapes must go before the quotes are read, as the two layers are nested: "\\$"
    // inside quotes in the file becomes "\$" here and "$" in the loop below.
    const QString line = unescapeDesktopString(exec);
    Piece current;
    bool inWord = false, inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < line.size())
                current.text += line[++i];
            else if (c == QLatin1Char('"'))
                inQuotes = false;
            else
                current.text += c;
        } else if (c == QLatin1Char('"')) {
            // An opening quote starts a word even if nothing follows, so "" yields an empty
            // argument instead of vanishing.
            inQuotes = inWord = current.quoted = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words << current;
            current = Piece();
            inWord = false;
        } else {
            current.text += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to close it.
    if (inWord)
        words << current;

    QStringList out;
    bool fileGiven = false;
    for (const Piece &w : words) {
        if (w.quoted) {
            out << w.text;
            continue;
        }
        // Only a word that is exactly %i can turn into two arguments; within a longer word the
        // code falls to the default case and disappears.
        if (w.text == QLatin1String("%i")) {
            const QString icon = desktopValue(desktop, QStringLiteral("Desktop Entry"), QStringLiteral("Icon"));
            if (!icon.isEmpty())
                out << QStringLiteral("--icon") << icon;
            continue;
        }
        QString arg;
        bool hadCode = false;
        // Codes are expanded after the words are parted, so blanks in a value do not split it:
        // "viewer -t %c %U" with the name "My Viewer" and the file "/tmp/my text.rtf" gives
        // exactly four arguments.
        for (qsizetype i = 0; i < w.text.size(); ++i) {
            if (w.text[i] != QLatin1Char('%') || i + 1 >= w.text.size()) {
                arg += w.text[i];
                continue;
            }
            const QChar code = w.text[++i];
            hadCode = true;
            switch (code.toLatin1()) {
            case '%':
                arg += QLatin1Char('%');
                break;
            case 'f':
            case 'F':
            case 'u':
            case 'U':
                arg += file;
                fileGiven = true;
                break;
            case 'c':
                arg += desktopValue(desktop, QStringLiteral("Desktop Entry"), QStringLiteral("Name"));
                break;
            case 'k':
                arg += desktop;
                break;
            default: // %d %D %n %N %v %m and unknown codes
                break;
            }
        }
        // A word goes away only when codes left nothing of it: "%d" is dropped, while "--name=%d"
        // stays as "--name=".
        if (!arg.isEmpty() || !hadCode)
            out << arg;
    }
    // An empty Exec line must give an empty list, which callers take as "no command"; adding the
    // file here would make the file itself the program.
    if (!out.isEmpty() && !fileGiven)
        out << file;
    return out;
}

// The printer at index; the selection is back where it was afterwards,
// whatever happens in between.
template <typename F>
auto withPrinter(int index, F read)
{
    const int remembered = os::selectedPrinter();
    struct Restore
    {
        // The destructor runs after the result has been computed, and also when selecting or
        // reading throws. A negative index means that nothing was selected before, so there is
        // nothing to select again.
        int index;
        ~Restore()
        {
            if (index >= 0)
                os::selectPrinter(index);
        }
    } restore{remembered};
    os::selectPrinter(index);
    // The index must lie within the printer list, since at() does not tolerate any other;
    // PrinterExists tests this.
    return read(os::printerSystem().details(os::printerSystem().printerNames().at(index)));
}

// Returns the folder with a closing "/", so callers can append a file name directly, or an empty
// string when the user cancels. A blank root starts at the desktop.
QString pickFolder(const QString &caption, const QString &root)
{
    QFileDialog dialog;
    dialog.setWindowTitle(caption);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, false);
    dialog.setDirectory(root.trimmed().isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                            : root);
    if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString folder = dialog.selectedFiles().first();
    if (!folder.trimmed().isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

// ---- hints ----------------------------------------------------------------------

THintPersonalizado::THintPersonalizado(QObject *owner) : QObject(owner) {}

// Sees the events of the whole application, but handles only tool tips of widgets that have a
// text. For an empty text the normal handling goes on, which lets Qt offer the event to the parent
// widget.
bool THintPersonalizado::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    const QString text = widget->toolTip();
    if (text.isEmpty())
        return QObject::eventFilter(watched, event);
    // Plain text, word-wrapped: "&" and "<" stay as they are.
    const QString shown = Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), shown, widget, QRect(), g_hintHidePause);
    // Consumes the event; otherwise the widget would show its tool tip again by itself, without
    // the conversion and the display time.
    return true;
}

// Can be called again to change the settings: the filter is installed once, while style and font
// are set each time. Without a QApplication the values are only remembered. A blank font name or a
// size of 0 keeps that part of the current hint font.
void ConfiguraHint(int hintPause, int hintHidePause, const QString &fontName, int fontSize)
{
    g_hintFontName = fontName;
    g_hintFontSize = fontSize;
    g_hintHidePause = hintHidePause;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    if (!g_hint) {
        g_hint = new THintPersonalizado(app);
        app->installEventFilter(g_hint);
    }
    // A new style resets the fonts of the classes, so it goes first.
    const QFont kept = QToolTip::font();
    // QApplication takes ownership of the new style and deletes the one it replaces.
    QApplication::setStyle(new HintPauseStyle(QApplication::style()->name(), hintPause));
    QFont font = kept;
    if (!fontName.trimmed().isEmpty())
        font.setFamily(fontName);
    if (fontSize != 0)
        font.setPointSize(fontSize);
    QToolTip::setFont(font);
}

QString HintFontName()
{
    return g_hintFontName;
}

int HintFontSize()
{
    return g_hintFontSize;
}

// ---- this computer --------------------------------------------------------------

QString GetLocalIPs()
{
    return os::localIPv4Addresses().join(QStringLiteral(" / "));
}

QString GetLocalIP()
{
    // Takes the last address of this computer's name, whereas HostNameToIP takes the first; with
    // several addresses the two can differ.
    const QStringList all = os::resolveIPv4(QSysInfo::machineHostName());
    return all.isEmpty() ? QString() : all.last();
}

QString GetWindowsVersion(bool number)
{
    return number ? QSysInfo::productVersion() : QSysInfo::prettyProductName();
}

// The result is a text that keeps its quotes and escapes. To start the program use
// AssociatedCommand, which parts the arguments properly.
QString GetAssociatedProgram(const QString &extension)
{
    const QString desktop = associatedDesktopFile(extension);
    return desktop.isEmpty() ? QString()
                             : withoutFieldCodes(desktopValue(desktop, QStringLiteral("Desktop Entry"),
                                                              QStringLiteral("Exec")));
}

QStringList AssociatedCommand(const QString &file)
{
    // Only the part after the last dot counts: "a.tar.gz" is looked up as "gz".
    const QString desktop = associatedDesktopFile(QLatin1Char('.') + QFileInfo(file).suffix());
    if (desktop.isEmpty())
        return {};
    return execArguments(desktop, desktopValue(desktop, QStringLiteral("Desktop Entry"), QStringLiteral("Exec")),
                         file);
}

// Returns false when no program is associated or it could not be run; an exit code of 0 or more
// counts as success, whatever it says. Otherwise it returns once the program has ended and the
// document's lock file is gone.
bool ExecAssociatedAndWait(const QString &file)
{
    const QStringList command = AssociatedCommand(file);
    if (command.isEmpty())
        return false;
    QElapsedTimer clock;
    clock.start();
    if (os::runAndWait(command.first(), command.mid(1)) < 0)
        return false;
    const QFileInfo info(file);
    // For "/docs/a.odt" this is "/docs/.~lock.a.odt#", the lock file LibreOffice keeps beside an
    // open document.
    const QString lock = info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#');
    ui::WaitCursor wait;
    // A launcher that handed the file over may end before the running
    // instance has taken its lock: a short grace period lets it appear.
    constexpr qint64 kGraceMs = 2000;
    // The clock started before the launch: a launcher that ends after 300 ms leaves about 1.7 s
    // for the lock to appear, while a program that ran for 10 s is followed by a wait only if the
    // lock still exists. Events are processed meanwhile, so windows repaint, but other code of the
    // program can run during this call.
    while (QFileInfo::exists(lock) || clock.elapsed() < kGraceMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return true;
}

QString GetLocalComputerName()
{
    return QSysInfo::machineHostName();
}

// ---- folders and programs -------------------------------------------------------

QString SelectDir(const QString &root)
{
    return pickFolder(QStringLiteral("Selecione o diretório"), root);
}

QString SelectDirCaption(const QString &caption, const QString &root)
{
    return pickFolder(caption, root);
}

int ExecAndWait(const QString &program, const QStringList &arguments)
{
    return os::runAndWait(program, arguments);
}

void ExecFile(const QString &file, const QStringList &parameters)
{
    os::shellOpen(file, parameters);
}

void ExecCommand(const QString &program, const QStringList &parameters, bool wait)
{
    if (wait)
        ExecAndWait(program.trimmed(), parameters);
    else
        ExecFile(program, parameters);
}

// ---- printers -------------------------------------------------------------------

void GetPrinterList(QStringList &list)
{
    list = os::printerSystem().printerNames();
}

std::unique_ptr<QPrinter> OpenSelectedPrinter()
{
    const int index = os::selectedPrinter();
    if (index < 0)
        throw rtl::Exception(QStringLiteral("The printer name is invalid"));
    const QString name = os::printerSystem().printerNames().at(index);
    // Called only for its exception; the details are not used.
    os::printerSystem().details(name); // raises when the queue cannot be opened
    auto printer = std::make_unique<QPrinter>();
    printer->setPrinterName(name);
    return printer;
}

int GetCurrentPrinterIndex()
{
    return os::selectedPrinter();
}

int GetPrinterIndexByName(const QString &name)
{
    // Gives -1 when no printer has exactly this name; upper and lower case matter.
    return static_cast<int>(os::printerSystem().printerNames().indexOf(name));
}

bool PrinterExists(int index)
{
    const QStringList names = os::printerSystem().printerNames();
    return index >= 0 && index < names.size() && !names.at(index).isEmpty();
}

QString GetPrinterPort(int index)
{
    return withPrinter(index, [](const os::PrinterDetails &d) { return d.port; });
}

QString GetPrinterShareName(int index)
{
    const QString name = os::printerSystem().printerNames().value(index);
    return withPrinter(index, [&](const os::PrinterDetails &d) {
        // Both values are filled in by one call, so a "%2" inside the host name is not taken for a
        // place to fill. A printer that is not shared gives an empty string.
        return d.shared ? QStringLiteral("ipp://%1:631/printers/%2").arg(GetLocalComputerName(), name) : QString();
    });
}

int GetPrinterPaperWidth(int index)
{
    // Tenths of a millimetre to whole millimetres, halves to the even neighbour.
    return withPrinter(index, [](const os::PrinterDetails &d) {
        // 2159 gives 215 and rest 9, so 216. With a rest of 5 the parity decides: 2155 goes up
        // from the odd 215 to 216, and 2165 stays at the even 216.
        const int whole = d.paperWidthTenths / 10, rest = d.paperWidthTenths % 10;
        return whole + (rest > 5 || (rest == 5 && whole % 2 == 1) ? 1 : 0);
    });
}

// ---- forms, files, network ------------------------------------------------------

void MaximizeToWorkArea(QWidget *form)
{
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    form->setGeometry(0, 0, area.width(), area.height());
}

qint64 FileSizeOf(const QString &pathOrMask)
{
    return fileSize(pathOrMask);
}

bool DownloadToFile(const QString &url, const QString &fileName)
{
    return net::download(url, fileName, QCoreApplication::applicationName()).ok;
}

QString HostNameToIP(const QString &hostName)
{
    const QStringList all = os::resolveIPv4(hostName);
    return all.isEmpty() ? QString() : all.first();
}

QString GetNetworkComputers(bool namesOnly)
{
    const QStringList computers = os::networkComputers(namesOnly);
    // Every name ends with a line break, the last one too; an empty list gives an empty string and
    // not a lone break.
    return computers.isEmpty() ? QString() : computers.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Deletes the contents first, then the folder, calling itself for subfolders. A failure does not
// stop the rest, so false can mean that part of the contents is already gone.
bool DeleteFolder(const QString &folder)
{
    const QFileInfo root(folder);
    // isDir follows links, so a link to a folder needs its own test, or the contents of its target
    // would be deleted.
    if (folder.trimmed().isEmpty() || !root.isDir() || root.isSymLink())
        return false;
    const QString path = root.absoluteFilePath();
    // Entries of a folder go only when the folder itself may be written.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOwner);
    // Hidden and system entries must be listed as well, the latter including broken links, because
    // rmdir refuses a folder that still holds anything.
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &e : entries) {
        // A link to a folder is removed as a file, which takes away the link and leaves its target
        // alone.
        if (e.isDir() && !e.isSymLink())
            DeleteFolder(e.absoluteFilePath());
        else
            QFile::remove(e.absoluteFilePath()); // a file that stays makes the end fail
    }
    // The results of the single deletions are not needed: whatever stayed behind, at any depth,
    // keeps its folder from being removed and so makes this call fail.
    return QDir().rmdir(path);
}
