/*
 * Serves canned HTTP answers from an event loop in its own QThread. The constructor starts the
 * thread and waits on a semaphore until run() has tried to bind the port, so port() and url() can
 * be used once the object exists. A request head is collected up to its blank line, stored under a
 * mutex for requests(), and its path is looked up in the answer map. The reply is written and the
 * connection closed. The destructor ends the event loop and joins the thread.
 */
#pragma once
// A small HTTP server on 127.0.0.1 and an ephemeral port, in a thread of its
// own (the client under test blocks the test's thread). Each path answers a
// fixed status and body; requests are recorded.
#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace testutil {

class FakeHttpServer : public QThread
{
  public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        // Pasted into the reply as is, so every line needs its own CRLF.
        QByteArray extraHeaders; // "Location: /x\r\n"
        bool dropMidway = false; // announces more than it sends, then closes
    };

    explicit FakeHttpServer(QMap<QString, Answer> answers, QHostAddress address = QHostAddress::LocalHost)
        : m_answers(std::move(answers)), m_address(address)
    {
        start();
        m_ready.acquire();
    }
    ~FakeHttpServer() override
    {
        quit();
        wait();
    }

    quint16 port() const { return m_port; }
    QString url(const QString &path) const
    {
        // Names the loopback address even when the server listens more widely; for another
        // address, build the URL from port().
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    // The request heads received, in order.
    QStringList requests() const
    {
        QMutexLocker l(&m_mutex);
        return m_requests;
    }

  protected:
    void run() override
    {
        // Created inside run() so that the server and its sockets belong to this thread, whose
        // event loop delivers their signals.
        QTcpServer server;
        server.listen(m_address, 0);
        m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QString head = QString::fromLatin1(buffer->left(end));
                    {
                        QMutexLocker l(&m_mutex);
                        m_requests << head;
                    }
                    // Second field of the request line: "GET /x HTTP/1.1" gives "/x".
                    const QString path = head.section(QLatin1Char(' '), 1, 1);
                    const Answer a = m_answers.value(path, Answer{404, "not here", {}, false});
                    QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
                    // A body of 6 bytes is announced as 12; an empty body would still announce 0,
                    // so dropMidway needs some content.
                    const qsizetype length = a.dropMidway ? a.body.size() * 2 : a.body.size();
                    out += "Content-Length: " + QByteArray::number(length) + "\r\n";
                    out += a.extraHeaders;
                    out += "Connection: close\r\n\r\n" + a.body;
                    s->write(out);
                    s->flush();
                    s->disconnectFromHost();
                });
            }
        });
        m_ready.release();
        exec();
    }

  private:
    QMap<QString, Answer> m_answers;
    QHostAddress m_address;
    quint16 m_port = 0;
    QSemaphore m_ready;
    mutable QMutex m_mutex;
    QStringList m_requests;
};

} // namespace testutil
