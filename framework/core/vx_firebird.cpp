#include "vx_firebird.h"

#include "platform/os/childprocess.h"
#include "platform/rtl/strutils.h"
#include "vx_inifile.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString FirebirdUser;
QString FirebirdPassword;

const QStringList kGbakCompactBackup{"-b", "-v", "[DATABASENAME]", "[BACKUPNAME]"};
const QStringList kGbakCompactRestore{"-rep", "-p", "16384", "-use_", "[BACKUPNAME]", "[DATABASENAME]"};
const QStringList kGbakClearBackup{"-b", "-m", "-v", "[DATABASENAME]", "[BACKUPNAME]"};
const QStringList kGbakClearRestore{"-rep", "-p", "16384", "-v", "[BACKUPNAME]", "[DATABASENAME]"};

namespace {

QString g_systemRoot;
std::function<void(qint64, const QString &, const QStringList &)> g_started;

// A fixed folder of the system, under the test root when one is set.
QString systemFolder(const QString &path)
{
    return g_systemRoot.isEmpty() ? path : QDir::cleanPath(g_systemRoot + path) + QLatin1Char('/');
}

QString exeFolder()
{
    return GetDirConfig(QString());
}

bool folderExists(const QString &f)
{
    return QFileInfo(f).isDir();
}

QString withExtension(const QString &file, const QString &ext)
{
    const QFileInfo fi(file);
    const QString base = fi.suffix().isEmpty() ? file : file.left(file.size() - fi.suffix().size() - 1);
    return base + ext;
}

// The tool in the tools folder, else on the search path; empty when missing.
QString findTool(const QStringList &names)
{
    const QString folder = firebird_path();
    for (const QString &n : names) {
        if (!folder.isEmpty()) {
            if (QFileInfo(folder + n).isExecutable())
                return folder + n;
        } else if (const QString p = QStandardPaths::findExecutable(n); !p.isEmpty()) {
            return p;
        }
    }
    return {};
}

// The end of a tool's output, enough to tell what went wrong: its last lines,
// at most a kilobyte of them.
QString tail(const QString &text, int lines = 8)
{
    QStringList l = text.trimmed().split(QLatin1Char('\n'));
    if (l.size() > lines)
        l = l.mid(l.size() - lines);
    return TrechoParaMensagem(l.join(QLatin1Char('\n')));
}

// Runs a tool with the credentials in its environment and waits for it.
bool runTool(const QString &program, const QStringList &args, QString *output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!FirebirdUser.isEmpty())
        env.insert(QStringLiteral("ISC_USER"), FirebirdUser);
    if (!FirebirdPassword.isEmpty())
        env.insert(QStringLiteral("ISC_PASSWORD"), FirebirdPassword);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // A tool on the database ends with the program: left running, it would
    // hold the database for the program's next start.
    os::EndWithThisProgram(p);
    p.start(program, args);
    if (!p.waitForStarted(-1)) {
        if (output)
            *output = p.errorString();
        return false;
    }
    if (g_started)
        g_started(p.processId(), program, args);
    p.waitForFinished(-1);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Backup and restore into a new file; the database is replaced only when
// both succeeded and nobody holds it, so any failure leaves it as it was.
bool rebuildThroughGbak(const QString &database, const QString &backupExt, const QStringList &backupArgs,
                        const QStringList &restoreArgs, const QString &failure, bool dropOld)
{
    if (DatabaseInUse(database)) {
        vxtrataerros::showError(QStringLiteral("Erro"), QStringLiteral("Banco de dados em uso !"));
        return false;
    }
    const QString backup = withExtension(database, backupExt);
    const QString old = withExtension(database, QStringLiteral(".old"));
    const QString fresh = withExtension(database, QStringLiteral(".new"));
    auto fail = [&](const QString &detail) {
        QFile::remove(fresh);
        QFile::remove(backup);
        vxtrataerros::showError(QStringLiteral("Erro"), failure + QLatin1Char('\n') + detail);
        return false;
    };
    QFile::remove(backup);
    QFile::remove(fresh);
    QString out;
    if (!ExecuteGBAK(database, backup, backupArgs, &out) || !QFile::exists(backup))
        return fail(tail(out));
    if (!ExecuteGBAK(fresh, backup, restoreArgs, &out) || !QFile::exists(fresh))
        return fail(tail(out));
    QFile::setPermissions(fresh, QFile::permissions(database));
    if (DatabaseInUse(database))
        return fail(QStringLiteral("Banco de dados em uso !"));
    QFile::remove(old);
    if (!QFile::rename(database, old))
        return fail(QStringLiteral("Não foi possível renomear ") + database);
    if (!QFile::rename(fresh, database)) {
        QFile::rename(old, database);
        return fail(QStringLiteral("Não foi possível renomear ") + fresh);
    }
    QFile::remove(backup);
    if (dropOld)
        QFile::remove(old);
    return true;
}

} // namespace

namespace vxfirebird {
QByteArray rewriteCreateDatabase(const QByteArray &script, const QString &database, const QString &charset)
{
    // Line by line on the bytes: everything but the create line stays as it
    // was. The create line names no user or password (the tools take them
    // from their environment).
    const QByteArray create = QByteArrayLiteral("CREATE DATABASE ") +
                              QFile::encodeName(rtl::QuotedStr(database)) +
                              QByteArrayLiteral(" PAGE_SIZE 16384 DEFAULT CHARACTER SET ") +
                              charset.toLatin1() + QByteArrayLiteral(";");
    QList<QByteArray> lines = script.split('\n');
    for (QByteArray &l : lines)
        if (l.toUpper().contains("CREATE DATABASE"))
            l = create + (l.endsWith('\r') ? QByteArrayLiteral("\r") : QByteArray());
    return lines.join('\n');
}

QString schemaStamp(const QByteArray &script)
{
    return QStringLiteral("esquema ") +
           QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Sha256).toHex());
}

QString schemaStampOfFile(const QString &scriptFile)
{
    QFile f(scriptFile);
    return f.open(QIODevice::ReadOnly) ? schemaStamp(f.readAll()) : QString();
}

void setSystemRoot(const QString &root)
{
    g_systemRoot = root;
}
void setProcessStartedHook(std::function<void(qint64, const QString &, const QStringList &)> hook)
{
    g_started = std::move(hook);
}
} // namespace vxfirebird

bool ExecuteGBAK(const QString &Database, const QString &Backup, const QStringList &Arguments,
                 QString *output)
{
    TraceExec(QStringLiteral("ExecuteGBAK"), QStringLiteral("FIREBIRD64"));
    const QString gbak = findTool({QStringLiteral("gbak")});
    if (gbak.isEmpty()) {
        if (output)
            *output =
                QStringLiteral("O arquivo ") + firebird_path() + QStringLiteral("gbak não foi encontrado!");
        return false;
    }
    // Each file is one argument: nothing in a name can add an option.
    QStringList args = Arguments;
    bool db = false, bk = false;
    for (QString &a : args) {
        if (!db && a == QLatin1String("[DATABASENAME]")) {
            a = Database;
            db = true;
        } else if (!bk && a == QLatin1String("[BACKUPNAME]")) {
            a = Backup;
            bk = true;
        }
    }
    return runTool(gbak, args, output);
}

bool IsFileInUse(const QString &File)
{
    TraceExec(QStringLiteral("IsFileInUse"), QStringLiteral("FIREBIRD103"));
    if (!QFileInfo::exists(File))
        return false;
    // The engine keeps a lock on every database file it has open (exclusive
    // for a server or the embedded engine, shared for classic processes):
    // taking an exclusive lock without waiting tells whether one is held.
    const int fd = ::open(QFile::encodeName(File).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true; // cannot be opened for writing: as good as in use
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!busy)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return busy;
}

bool DatabaseInUse(const QString &File)
{
    return IsFileInUse(File);
}

// Firebird installations keep no version in their folder names here; a
// folder per version is looked for under /opt, as the installer's
// "Firebird_<major>_<minor>" folders of other systems.
QString TestVersion(int Major, int Minor)
{
    TraceExec(QStringLiteral("TestVersion"), QStringLiteral("FIREBIRD128"));
    const QString f = systemFolder(QStringLiteral("/opt/firebird_%1_%2/bin/").arg(Major).arg(Minor));
    return folderExists(f) ? f : QString();
}

QString TestVersionNew(int Major, int Minor)
{
    TraceExec(QStringLiteral("TestVersionNew"), QStringLiteral("FIREBIRD141"));
    const QString f = systemFolder(QStringLiteral("/opt/firebird_%1_%2/").arg(Major).arg(Minor));
    return folderExists(f) ? f : QString();
}

QString firebird_path()
{
    TraceExec(QStringLiteral("firebird_path"), QStringLiteral("FIREBIRD154"));
    const QStringList own{exeFolder() + QStringLiteral("FirebirdVtx/bin/"),
                          systemFolder(QStringLiteral("/opt/FirebirdVtx/bin/")),
                          exeFolder() + QStringLiteral("FirebirdVtx/"),
                          systemFolder(QStringLiteral("/opt/FirebirdVtx/"))};
    for (const QString &f : own)
        if (folderExists(f))
            return f;
    QString found;
    for (auto [major, minor] : {std::pair{1, 0}, {1, 5}, {2, 0}, {2, 1}, {2, 5}})
        if (const QString f = TestVersion(major, minor); !f.isEmpty())
            found = f;
    for (auto [major, minor] : {std::pair{3, 0}, {4, 0}})
        if (const QString f = TestVersionNew(major, minor); !f.isEmpty())
            found = f;
    return found;
}

bool firebird_compact(const QString &Database)
{
    TraceExec(QStringLiteral("firebird_compact"), QStringLiteral("FIREBIRD326"));
    return rebuildThroughGbak(Database, QStringLiteral(".fbk"), kGbakCompactBackup, kGbakCompactRestore,
                              QStringLiteral("Não foi possível compactar o banco de dados!"), false);
}

bool firebird_cleardatabase(const QString &Database, bool DropOld)
{
    TraceExec(QStringLiteral("firebird_cleardatabase"), QStringLiteral("FIREBIRD362"));
    return rebuildThroughGbak(Database, QStringLiteral(".bac"), kGbakClearBackup, kGbakClearRestore,
                              QStringLiteral("Não foi possível esvaziar o banco de dados!"), DropOld);
}

namespace {

// Runs the script through isql, its log beside the program when keepLog;
// false with the message to show when isql is missing or a statement failed.
bool runScript(const QString &scriptFile, QString &message, bool keepLog = true)
{
    const QString isql = findTool({QStringLiteral("isql-fb"), QStringLiteral("isql")});
    if (isql.isEmpty()) {
        message =
            QStringLiteral("O arquivo ") + firebird_path() + QStringLiteral("isql-fb não foi encontrado!");
        return false;
    }
    // Day, month, year, then hours, seconds and minutes, in that order.
    const QString log = exeFolder() + QStringLiteral("isql_log_") +
                        QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy--HH-ss-mm")) +
                        QStringLiteral(".txt");
    // -bail: the first failing statement ends the run with an error code
    // instead of leaving a half-made result reported as done.
    QStringList args{QStringLiteral("-bail"), QStringLiteral("-input"), scriptFile};
    if (keepLog)
        args << QStringLiteral("-output") << log;
    QString out;
    const bool feito = runTool(isql, args, &out);
    // A log with nothing in it says nothing: not left beside the program.
    auto semLogVazio = qScopeGuard([&] {
        if (keepLog && QFileInfo(log).exists() && QFileInfo(log).size() == 0)
            QFile::remove(log);
    });
    if (feito)
        return true;
    QFile f(log);
    if (f.open(QIODevice::ReadOnly))
        out += QString::fromLocal8Bit(f.readAll());
    message = QStringLiteral("Erro ao executar o script ") + scriptFile + QStringLiteral("!\n") + tail(out);
    return false;
}

} // namespace

bool firebird_executescript(const QString &ScriptFile)
{
    TraceExec(QStringLiteral("firebird_executescript"), QStringLiteral("FIREBIRD398"));
    QString message;
    if (runScript(ScriptFile, message))
        return true;
    vxtrataerros::showError(QStringLiteral("Erro"), message);
    return false;
}

namespace vxfirebird {
void removeEmptyScriptLogs()
{
    const QDir pasta(exeFolder());
    for (const QFileInfo &f : pasta.entryInfoList({QStringLiteral("isql_log_*.txt")}, QDir::Files))
        if (f.size() == 0)
            QFile::remove(f.absoluteFilePath());
}

bool createDatabaseFromScript(const QString &database, const QString &scriptFile, const QString &charset,
                              QString *message, bool keepLog)
{
    QString text;
    const bool done = [&] {
        QFile in(scriptFile);
        if (!in.open(QIODevice::ReadOnly)) {
            text = QStringLiteral("O arquivo ") + scriptFile + QStringLiteral(" não foi encontrado!");
            return false;
        }
        const QByteArray original = in.readAll();
        // The database remembers the script it was made from: a start that
        // finds the same script beside the program knows there is nothing to
        // compare.
        const QByteArray rewritten = rewriteCreateDatabase(original, database, charset) +
                                     QByteArrayLiteral("\nCOMMENT ON DATABASE IS '") +
                                     schemaStamp(original).toLatin1() + QByteArrayLiteral("';\nCOMMIT;\n");
        // The delivered script is left as it is; the rewritten copy is private.
        QTemporaryFile script(QDir::tempPath() + QStringLiteral("/vxscript_XXXXXX.sql"));
        if (!script.open() || script.write(rewritten) < 0 || !script.flush()) {
            text = script.errorString();
            return false;
        }
        const bool existed = QFileInfo::exists(database);
        if (runScript(script.fileName(), text, keepLog))
            return true;
        if (!existed)
            QFile::remove(database); // a half-made database is no reference
        return false;
    }();
    if (message)
        *message = text;
    return done;
}
} // namespace vxfirebird

bool firebird_createdatabase(const QString &Database, const QString &ScriptFile)
{
    TraceExec(QStringLiteral("firebird_createdatabase"), QStringLiteral("FIREBIRD428"));
    QString message;
    if (vxfirebird::createDatabaseFromScript(Database, ScriptFile, QStringLiteral("NONE"), &message))
        return true;
    vxtrataerros::showError(QStringLiteral("Erro"), message);
    return false;
}
