// A private Firebird server on 127.0.0.1 for tests and benchmarks that need
// several processes on one database: its own configuration, port, security
// database and lock folder in a temporary folder, started and stopped by the
// caller. SuperServer, forced writes left as the database has them.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace vxtest {

class PrivateServer
{
  public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    // Whether the server's program is installed (package firebird3.0-server).
    static bool installed();

    // Empty on success, else why the server could not run.
    QString start();
    void stop();
    // Stops the server's process where it is (SIGSTOP), as a server that
    // hangs or a network that is cut: it takes connections and packets but
    // answers nothing until resumed (SIGCONT).
    void freeze();
    void resume();

    // A file in the server's private folder (databases go there).
    QString path(const QString &file) const;
    // "127.0.0.1:<path>" on the default port, "127.0.0.1/<port>:<path>" on any other.
    QString connectionString(const QString &file) const;

    int port = 0;
    QString password;
    // The server's process (0 when it is not running).
    qint64 processId() const { return m_proc.processId(); }

  private:
    bool takeDefaultPort();
    bool writeConf();
    QString launch(const QProcessEnvironment &env);

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_proc;
    int m_portLock = -1;
};

} // namespace vxtest
