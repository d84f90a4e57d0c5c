#include "privateserver.h"

#include <csignal>
#include <sys/types.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vxtest {

namespace {

const QString kServer = QStringLiteral("/usr/sbin/firebird");

// Tries to connect (probe) or bind (free) a loopback port.
bool portAccepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

int freePort(int preferred)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(preferred));
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        a.sin_port = 0;
        ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    }
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

std::unique_ptr<QTemporaryDir> privateFolder()
{
    QString base = qEnvironmentVariable("VX_TEST_TMP");
    if (base.isEmpty())
        base = QDir::tempPath();
    return std::make_unique<QTemporaryDir>(base + QStringLiteral("/vxserver-XXXXXX"));
}

} // namespace

PrivateServer::PrivateServer() : m_dir(privateFolder()) {}

PrivateServer::~PrivateServer()
{
    stop();
    if (m_portLock >= 0)
        ::close(m_portLock);
}

// The default port goes to one private server of the machine at a time:
// two tests that both found it free would otherwise start two servers on
// it, the second one failing to listen while its caller finds the first
// one answering (with another SYSDBA). The lock is held while this server
// lives; whoever does not get it takes any free port.
bool PrivateServer::takeDefaultPort()
{
    if (m_portLock < 0) {
        const QByteArray file = (QDir::tempPath() + QStringLiteral("/vx-servidor-privado-3050.lock")).toLocal8Bit();
        m_portLock = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_portLock < 0)
            return false;
        if (::flock(m_portLock, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_portLock);
            m_portLock = -1;
            return false;
        }
    }
    return freePort(3050) == 3050;
}

bool PrivateServer::installed() { return QFile::exists(kServer); }

QString PrivateServer::start()
{
    if (!m_dir->isValid())
        return QStringLiteral("no temporary folder for the server");
    if (!QFile::exists(kServer))
        return QStringLiteral("%1 is missing (package firebird3.0-server)").arg(kServer);
    // The private root mirrors the installed one (plugins, character
    // sets, messages) but holds its own firebird.conf.
    const QString root = m_dir->path();
    const QString system = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
    if (!QFile::exists(system + QStringLiteral("/intl")))
        return QStringLiteral("the server's files are not under %1").arg(system);
    for (const QFileInfo &fi : QDir(system).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString name = fi.fileName();
        if (name != QLatin1String("firebird.conf") && name != QLatin1String("databases.conf") &&
            name != QLatin1String("intl"))
            QFile::link(fi.absoluteFilePath(), root + QLatin1Char('/') + name);
    }
    // The character sets module must be a real file under the root: the
    // engine compares the module's resolved path with the configured one.
    QDir(root).mkpath(QStringLiteral("intl"));
    for (const QString &name : {QStringLiteral("libfbintl.so"), QStringLiteral("fbintl.conf")}) {
        if (!QFile::copy(system + QStringLiteral("/intl/") + name, root + QStringLiteral("/intl/") + name))
            return QStringLiteral("cannot copy %1 of the character sets").arg(name);
    }
    QDir(root).mkpath(QStringLiteral("lock"));
    port = takeDefaultPort() ? 3050 : freePort(0);
    if (!writeConf())
        return QStringLiteral("cannot write firebird.conf");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));

    // The security database with its SYSDBA, made by isql through the
    // embedded engine under the private configuration.
    password = QString::number(QRandomGenerator::global()->generate64(), 36);
    QProcess isql;
    isql.setProcessEnvironment(env);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    if (!isql.waitForStarted())
        return QStringLiteral("isql-fb did not start");
    isql.write(QStringLiteral("CREATE DATABASE '%1/security3.fdb';\nCREATE USER SYSDBA PASSWORD '%2';\n"
                              "COMMIT;\nEXIT;\n")
                   .arg(root, password)
                   .toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    if (isql.exitCode() != 0)
        return QStringLiteral("isql-fb could not create the security database: ") +
               QString::fromLocal8Bit(isql.readAllStandardError());

    QString why = launch(env);
    if (!why.isEmpty() && port == 3050) {
        // Someone took the default port meanwhile: any free one will do.
        stop();
        port = freePort(0);
        if (!writeConf())
            return QStringLiteral("cannot write firebird.conf");
        why = launch(env);
    }
    return why;
}

void PrivateServer::freeze()
{
    if (m_proc.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_proc.processId()), SIGSTOP);
}

void PrivateServer::resume()
{
    if (m_proc.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_proc.processId()), SIGCONT);
}

void PrivateServer::stop()
{
    if (m_proc.state() == QProcess::NotRunning)
        return;
    resume();
    m_proc.terminate();
    if (!m_proc.waitForFinished(15000)) {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
}

QString PrivateServer::path(const QString &file) const { return m_dir->filePath(file); }

QString PrivateServer::connectionString(const QString &file) const
{
    const QString host =
        port == 3050 ? QStringLiteral("127.0.0.1") : QStringLiteral("127.0.0.1/%1").arg(port);
    return host + QLatin1Char(':') + path(file);
}

bool PrivateServer::writeConf()
{
    QFile f(m_dir->filePath(QStringLiteral("firebird.conf")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nServerMode = Super\n"
                           "SecurityDatabase = %2/security3.fdb\n")
                .arg(port)
                .arg(m_dir->path())
                .toUtf8());
    return true;
}

QString PrivateServer::launch(const QProcessEnvironment &env)
{
    m_proc.setProcessEnvironment(env);
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
    m_proc.start(kServer, {});
    if (!m_proc.waitForStarted())
        return QStringLiteral("the server did not start");
    // Ready when it accepts connections on its port.
    for (int i = 0; i < 200 && !portAccepts(port); ++i) {
        if (m_proc.state() != QProcess::Running)
            return QStringLiteral("the server stopped: ") + QString::fromLocal8Bit(m_proc.readAll());
        QThread::msleep(50);
    }
    if (!portAccepts(port))
        return QStringLiteral("the server does not listen on port %1").arg(port);
    return QString();
}

} // namespace vxtest
