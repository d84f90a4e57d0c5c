// The system helpers: programs with and without waiting, folders, the
// program associated with a file type, printers (a fake printer system),
// hints, addresses, the system version and a download from a loopback server.
#include "tests/platform/net/fakehttp.h"

#include "framework/vx_windows.h"
#include "platform/net/http.h"
#include "platform/os/printers.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"
#include "testutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QHostAddress>
#include <QMimeDatabase>
#include <QPrinter>
#include <QStyle>
#include <QSysInfo>
#include <QThread>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Missing parent folders are made first, because opening a QFile for writing does not create them;
// that lets a test name a deep path such as sub/funda/b.txt at once. An existing file is
// truncated, so a second call with the same path replaces its content. The return type has to stay
// void, since ASSERT_TRUE leaves the function with a plain return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Waits for a file a program started without waiting writes.
bool appears(const QString &path)
{
    // The wait is bounded: 500 rounds of 20 ms are about 10 seconds, after which a program that
    // never wrote its file fails the test instead of hanging it.
    for (int i = 0; i < 500 && !QFile::exists(path); ++i)
        QThread::msleep(20);
    // The loop also ends when the rounds run out, so the file has to be looked for once more to
    // tell the two endings apart.
    return QFile::exists(path);
}

} // namespace

TEST(Windows, ProgramsRunWithAndWithoutWaiting)
{
    auto dir = testutil::tempDir();
    struct Case
    {
        QString program;
        QStringList arguments;
        // -1 is the answer when there is no exit code to give: expected both for a program that
        // does not exist and for one ended by a signal.
        int exitCode;
    };
    // "true" comes without a folder and has to be found by name. In the case with odd characters,
    // sh -c takes the first argument after its script as $0, so the script compares what it
    // received with the literal text and exits 0 only if the spaces, the semicolon and $(x) came
    // through untouched.
    const Case cases[] = {
        {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, 3},
        {QStringLiteral("true"), {}, 0},
        {dir->filePath(QStringLiteral("nao-existe")), {}, -1},
        // Arguments arrive as they are: no shell splits or interprets them.
        {QStringLiteral("/bin/sh"),
         {QStringLiteral("-c"), QStringLiteral("test \"$0\" = 'a b;c $(x)'"), QStringLiteral("a b;c $(x)")},
         0},
        // Killed by a signal: no exit code.
        {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExecAndWait(c.program, c.arguments), c.exitCode) << c.arguments.join(' ').toStdString();

    const QString waited = dir->filePath(QStringLiteral("esperou.txt"));
    // The blanks around /bin/sh are part of the case: the program must be found in spite of them.
    // The shell sleeps 0.2 s before it writes, so the check right after the call passes only if
    // the call really waited.
    ExecCommand(QStringLiteral("  /bin/sh "), {QStringLiteral("-c"), QStringLiteral("sleep 0.2; echo ok > \"$0\""), waited},
                true);
    EXPECT_TRUE(QFile::exists(waited)); // written before ExecCommand returned

    const QString script = dir->filePath(QStringLiteral("tarefa.sh"));
    // Written aside and renamed, so the file appears with its whole content.
    writeFile(script, "#!/bin/sh\necho \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"\n");
    // A file written by writeFile has no execute permission; without this step the script could
    // not be started by its path.
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    const QString detached = dir->filePath(QStringLiteral("sozinho.txt"));
    // Not waiting means the call may return before the script has written anything, hence the
    // polling in appears. The accented argument shows that text outside ASCII reaches the program
    // as UTF-8.
    ExecCommand(script, {QStringLiteral("olá"), detached}, false);
    ASSERT_TRUE(appears(detached));
    // echo ends its output with a line feed, which trimmed takes off before the comparison.
    EXPECT_EQ(testutil::readFile(detached).trimmed(), QByteArray("olá"));
    ExecFile(dir->filePath(QStringLiteral("nao-existe")), {}); // nothing reported
}

TEST(Windows, FoldersFilesAndDeletingATree)
{
    auto dir = testutil::tempDir();
    {
        ui::ModalAnswers answers;
        // Answers are registered under the dialog's title before the call that opens it, as a
        // modal dialog would otherwise wait for a user. A cancelled choice gives an empty string,
        // not the starting folder.
        answers.add(QStringLiteral("Selecione o diretório"), ui::mrCancel);
        EXPECT_EQ(SelectDir(dir->path()), QString());
        // Here the answer is a function that works on the open dialog: it picks the folder and
        // accepts. The cast is unchecked and holds only as long as the folder dialog is a
        // QFileDialog.
        answers.add(QStringLiteral("Escolha a pasta"), [&](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            fd.setDirectory(dir->path());
            d.accept();
            return d.result();
        });
        // An accepted folder comes back with a slash at its end, which dir->path() does not have,
        // so callers can append a file name directly.
        EXPECT_EQ(SelectDirCaption(QStringLiteral("Escolha a pasta"), dir->path()), dir->path() + QLatin1Char('/'));
        ASSERT_EQ(answers.opened().size(), 2);
        EXPECT_EQ(answers.opened()[0].className, QStringLiteral("QFileDialog"));
    }

    // Ten digits make ten bytes, the size expected through the wildcard below. A pattern that
    // matches no file gives 0 rather than an error.
    writeFile(dir->filePath(QStringLiteral("a.txt")), "0123456789");
    EXPECT_EQ(FileSizeOf(dir->filePath(QStringLiteral("*.txt"))), 10);
    EXPECT_EQ(FileSizeOf(dir->filePath(QStringLiteral("*.xml"))), 0);

    // A tree with read-only files and folders, hidden files and a link to a
    // folder outside it: all of the tree goes, nothing outside it.
    const QString tree = dir->filePath(QStringLiteral("arvore"));
    // This folder lies beside the tree, not in it, and is the target of the link made further
    // down. A deletion that followed links would take manter.txt with it.
    const QString outside = dir->filePath(QStringLiteral("fora/manter.txt"));
    writeFile(outside, "fica");
    writeFile(tree + QStringLiteral("/raiz.txt"), "x");
    writeFile(tree + QStringLiteral("/.oculto"), "x");
    writeFile(tree + QStringLiteral("/sub/leitura.txt"), "x");
    writeFile(tree + QStringLiteral("/sub/funda/b.txt"), "x");
    QFile::link(dir->filePath(QStringLiteral("fora")), tree + QStringLiteral("/atalho"));
    // Permissions are taken away after the files and the link exist, because a read-only folder
    // accepts no new entries. On Unix, removing an entry needs write permission on its folder, so
    // sub and funda are what stops a plain deletion.
    QFile::setPermissions(tree + QStringLiteral("/sub/leitura.txt"), QFileDevice::ReadOwner);
    QFile::setPermissions(tree + QStringLiteral("/sub/funda"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(tree + QStringLiteral("/sub"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    EXPECT_TRUE(DeleteFolder(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(testutil::readFile(outside), QByteArray("fica"));
    EXPECT_FALSE(DeleteFolder(tree)); // gone: false
    // Qt reads an empty path as the current folder, so an empty name has to be refused, not
    // resolved.
    EXPECT_FALSE(DeleteFolder(QString()));
}

TEST(Windows, AssociatedProgramFromTheDesktopSettings)
{
    auto dir = testutil::tempDir();
    // The MIME database is read once per process, from the real system folders.
    const QString rtf = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.rtf"), QMimeDatabase::MatchExtension).name();
    // The lists written below use the type name as their key, so it is asked from this system's
    // database and not spelled out here. MatchExtension looks at the name alone; x.pdf need not
    // exist.
    const QString pdf = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.pdf"), QMimeDatabase::MatchExtension).name();
    const QByteArray names[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    // Old values are kept in the order of names, so the loop at the end can pair kept[i] with
    // names[i].
    QList<QByteArray> kept;
    for (const QByteArray &n : names)
        kept << qgetenv(n.constData());
    // All four variables point into the temporary folder; otherwise programs installed on the
    // machine running the test could be found and change the answers.
    qputenv("XDG_CONFIG_HOME", dir->filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", dir->filePath(QStringLiteral("etc")).toUtf8());
    qputenv("XDG_DATA_HOME", dir->filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", dir->filePath(QStringLiteral("share")).toUtf8());

    // Two things must not reach the result: the file code %U, and the Exec line of the second
    // group, which belongs to an action and not to the program itself.
    writeFile(dir->filePath(QStringLiteral("share/applications/editor.desktop")),
              "[Desktop Entry]\nName=Editor\nExec=editor --writer %U\n[Desktop Action x]\nExec=outro\n");
    // A doubled percent sign stands for one, and the file code goes: "-100%% %f" becomes "-100%".
    writeFile(dir->filePath(QStringLiteral("share/applications/leitor.desktop")),
              "[Desktop Entry]\nExec=/opt/leitor/bin/leitor -100%% %f\n");
    // The user's choice names a program that is gone first: the next one counts.
    writeFile(dir->filePath(QStringLiteral("config/mimeapps.list")),
              "[Added Associations]\n" + rtf.toUtf8() + "=leitor.desktop\n[Default Applications]\n" + rtf.toUtf8() +
                  "=sumiu.desktop;editor.desktop\n");
    // Only the installed programs' cache knows the PDF reader.
    writeFile(dir->filePath(QStringLiteral("share/applications/mimeinfo.cache")),
              "[MIME Cache]\n" + pdf.toUtf8() + "=leitor.desktop;\n");

    // sumiu.desktop is never written, so the search moves on to editor.desktop. The default list
    // also wins over the added association, which names leitor.desktop. The extension is accepted
    // with or without its dot.
    EXPECT_EQ(GetAssociatedProgram(QStringLiteral("rtf")), QStringLiteral("editor --writer"));
    EXPECT_EQ(GetAssociatedProgram(QStringLiteral(".rtf")), QStringLiteral("editor --writer"));
    // No mimeapps.list names this type, so the answer can only come from mimeinfo.cache.
    EXPECT_EQ(GetAssociatedProgram(QStringLiteral("pdf")), QStringLiteral("/opt/leitor/bin/leitor -100%"));
    EXPECT_EQ(GetAssociatedProgram(QStringLiteral(".semtipo-xyz")), QString());

    for (int i = 0; i < 4; ++i)
        qputenv(names[i].constData(), kept[i]);
}

TEST(Windows, AssociatedCommandSplitsTheExecLineAndPutsTheFileIn)
{
    auto dir = testutil::tempDir();
    // The MIME database is read once per process, from the real system folders.
    const QString rtf = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.rtf"), QMimeDatabase::MatchExtension).name();
    const QByteArray names[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    QList<QByteArray> kept;
    // Each variable gets a folder named after itself, which is why the applications folder below
    // starts with XDG_DATA_HOME.
    for (const QByteArray &n : names) {
        kept << qgetenv(n.constData());
        qputenv(n.constData(), dir->filePath(QString::fromLatin1(n)).toUtf8());
    }
    const QString apps = dir->filePath(QStringLiteral("XDG_DATA_HOME/applications"));
    writeFile(apps + QStringLiteral("/mimeapps.list"), "[Default Applications]\n" + rtf.toUtf8() + "=e.desktop\n");
    // The blanks in the path show that it stays one argument. The file is never created, so the
    // extension has to be enough to find its program.
    const QString file = QStringLiteral("/tmp/pasta com espaço/doc.rtf");
    const struct
    {
        // The text goes into the Exec line as it is, after C++ has read its own escapes. The
        // quoted case therefore holds \\" in the file; the entry's escapes reduce it to \", and
        // the quoting rule to a plain quote. In the same way \s is a blank, so "ed\sum" gives the
        // two words ed and um.
        const char *exec;
        QStringList expected;
    } cases[] = {
        {"editor --writer %U", {"editor", "--writer", file}},
        {"\"/opt/meu editor/bin/ed\" -n %f", {"/opt/meu editor/bin/ed", "-n", file}},
        // Inside quotes a backslash keeps the next character; the entry's own
        // string escapes come off first, so the file holds them doubled.
        {"ed \"aspas \\\\\"dentro\\\\\" e \\\\$HOME\" %F", {"ed", "aspas \"dentro\" e $HOME", file}},
        {"ed --file=%f 100%%", {"ed", "--file=" + file, "100%"}},
        // Name, entry and icon; a deprecated code goes; no file code: the file last.
        {"ed %i %c %k %d", {"ed", "--icon", "icone", "Editor", apps + QStringLiteral("/e.desktop"), file}},
        {"ed\\sum %u", {"ed", "um", file}},
        {"ed", {"ed", file}},
    };
    // Each round rewrites the same e.desktop, so the entry has to be read again on every call; one
    // remembered from the first case would fail the second.
    for (const auto &c : cases) {
        writeFile(apps + QStringLiteral("/e.desktop"),
                  QByteArray("[Desktop Entry]\nName=Editor\nIcon=icone\nExec=") + c.exec + "\n");
        EXPECT_EQ(AssociatedCommand(file), c.expected) << c.exec;
    }
    // The entry itself remains, but nothing ties it to the file type any more: the command is an
    // empty list and the waiting call answers false.
    QFile::remove(apps + QStringLiteral("/mimeapps.list"));
    EXPECT_EQ(AssociatedCommand(file), QStringList());
    EXPECT_FALSE(ExecAssociatedAndWait(file));
    for (int i = 0; i < 4; ++i)
        qputenv(names[i].constData(), kept[i]);
}

namespace {

// Printers by position: Balcao 0, PDF 1, Cozinha 2, Off 3. The tests count on this order. Off is
// listed, yet asking for its details throws, which gives a printer that is known but cannot be
// used.
class FakePrinters : public os::PrinterSystem
{
  public:
    QStringList printerNames() const override
    {
        return {QStringLiteral("Balcao"), QStringLiteral("PDF"), QStringLiteral("Cozinha"), QStringLiteral("Off")};
    }
    QString defaultPrinter() const override { return QStringLiteral("PDF"); }
    os::PrinterDetails details(const QString &name) const override
    {
        if (name == QLatin1String("Off"))
            throw rtl::Exception(QStringLiteral("The printer name is invalid (Off)"));
        // The second value tells whether the printer is shared, the third is the paper width in
        // tenths of a millimetre: 795 is 79.5 mm.
        if (name == QLatin1String("Balcao"))
            return {QStringLiteral("usb://Fabricante/TM?serial=1"), false, 795};
        if (name == QLatin1String("Cozinha"))
            return {QStringLiteral("socket://192.168.0.50:9100"), true, 585};
        return {QStringLiteral("cups-pdf:/"), false, 2100};
    }
};

} // namespace

TEST(Windows, PrintersByIndexAndName)
{
    FakePrinters fake;
    // The address of a local object is handed over, so the call with nullptr at the end has to
    // come before fake goes out of scope.
    os::setPrinterSystem(&fake);
    // The entry already in the list shows that GetPrinterList replaces the content and does not
    // append to it.
    QStringList list{QStringLiteral("velho")};
    GetPrinterList(list);
    EXPECT_EQ(list, fake.printerNames());
    EXPECT_EQ(GetCurrentPrinterIndex(), 1); // the default printer

    EXPECT_EQ(GetPrinterIndexByName(QStringLiteral("Cozinha")), 2);
    EXPECT_EQ(GetPrinterIndexByName(QStringLiteral("cozinha")), -1);
    EXPECT_TRUE(PrinterExists(0));
    // With four printers the last valid index is 3. The -1 below is what GetPrinterIndexByName
    // gives for an unknown name, so passing its result on is harmless here.
    EXPECT_FALSE(PrinterExists(4));
    EXPECT_FALSE(PrinterExists(-1));

    EXPECT_EQ(GetPrinterPort(0), QStringLiteral("usb://Fabricante/TM?serial=1"));
    EXPECT_EQ(GetPrinterShareName(0), QString());
    EXPECT_EQ(GetPrinterShareName(2),
              QStringLiteral("ipp://") + GetLocalComputerName() + QStringLiteral(":631/printers/Cozinha"));
    // Halves go to the even number: 79.5 becomes 80, but 58.5 becomes 58, where rounding halves up
    // would give 59.
    EXPECT_EQ(GetPrinterPaperWidth(0), 80); // 79.5 mm
    EXPECT_EQ(GetPrinterPaperWidth(2), 58); // 58.5 mm
    EXPECT_EQ(GetPrinterPaperWidth(1), 210);
    // Reading another printer, even when it fails, leaves the selection alone.
    EXPECT_THROW(GetPrinterPort(3), rtl::Exception);
    EXPECT_THROW(GetPrinterPort(9), rtl::Exception);
    EXPECT_EQ(GetCurrentPrinterIndex(), 1);
    // Selecting the unusable printer raises nothing; the error comes when it is opened.
    os::selectPrinter(3);
    EXPECT_THROW(OpenSelectedPrinter(), rtl::Exception);
    os::setPrinterSystem(nullptr);
}

TEST(Windows, HintsAddressesAndVersion)
{
    ConfiguraHint(500, 2500, QStringLiteral("Courier New"), 8);
    EXPECT_EQ(QToolTip::font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(QToolTip::font().pointSize(), 8);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    EXPECT_EQ(HintFontName(), QStringLiteral("Courier New"));
    ConfiguraHint(700, 2500, QString(), 0); // blank name, size 0: the font stays
    EXPECT_EQ(QToolTip::font().pointSize(), 8);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 700);
    // The hint shows its text as it is, whatever it holds.
    for (const char *hint : {"Salvar & sair", "<b>F2</b> grava", "Valor <= 0 & <F3>"}) {
        QWidget w;
        w.setToolTip(QString::fromUtf8(hint));
        w.show();
        // The event is sent straight to the widget, so the test does not have to wait for the
        // wake-up delay set above.
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), w.mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&w, &help);
        // The tooltip's text may hold markup, so it is read back as HTML and turned into plain
        // text, which is what a user sees. For "<b>F2</b> grava" the tags themselves must be
        // visible.
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        EXPECT_EQ(shown.toPlainText(), QString::fromUtf8(hint));
        QToolTip::hideText();
    }

    const QString ips = GetLocalIPs();
    // A machine without a network address gives an empty string; skipping empty parts then leaves
    // nothing to check.
    for (const QString &ip : ips.split(QStringLiteral(" / "), Qt::SkipEmptyParts))
        EXPECT_EQ(QHostAddress(ip).protocol(), QAbstractSocket::IPv4Protocol) << ip.toStdString();
    EXPECT_FALSE(ips.contains(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(HostNameToIP(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(HostNameToIP(QString()), QString());
    EXPECT_FALSE(GetLocalComputerName().isEmpty());

    const QString name = GetWindowsVersion(false), number = GetWindowsVersion(true);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(number.isEmpty());
    // The number has to be part of the full name, so the two forms cannot disagree about the
    // system.
    EXPECT_TRUE(name.contains(number)) << name.toStdString() << " / " << number.toStdString();
}

TEST(Windows, DownloadFromALoopbackServer)
{
    net::setLoopbackOnly(true);
    // The name is set before the request because the User-Agent header is expected to carry it.
    QCoreApplication::setApplicationName(QStringLiteral("TERVALO"));
    testutil::FakeHttpServer server({{QStringLiteral("/versao.txt"), {200, "versao=2.4.1\r\n", {}, false}}});
    auto dir = testutil::tempDir();
    const QString file = dir->filePath(QStringLiteral("versao.txt"));
    ASSERT_TRUE(DownloadToFile(server.url(QStringLiteral("/versao.txt")), file));
    // The carriage return and line feed must both survive: the content is stored byte for byte.
    EXPECT_EQ(testutil::readFile(file), QByteArray("versao=2.4.1\r\n"));
    EXPECT_TRUE(server.requests().last().contains(QStringLiteral("User-Agent: TERVALO")));
    // The server was given no answer for this path. A failed download reports false and leaves no
    // file behind, not even an empty one.
    EXPECT_FALSE(DownloadToFile(server.url(QStringLiteral("/sumiu.txt")), dir->filePath(QStringLiteral("b.txt"))));
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("b.txt"))));
    net::setLoopbackOnly(false);
}
