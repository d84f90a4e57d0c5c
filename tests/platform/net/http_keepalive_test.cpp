// Kept connections of net::send: while a KeepAlive lives, exchanges with the
// same settings share one connection; a failed exchange, other settings or
// the end of the last KeepAlive each mean a new one. Against a small server
// on the loopback interface that keeps its connections open and counts them.
#include "platform/net/http.h"
#include "testutil.h"

#include <QHostAddress>
#include <QMutex>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers every request with its own path as the body and leaves the
// connection open; "/cortado" announces more than it sends and closes.
class ServidorPersistente : public QThread
{
  public:
    ServidorPersistente()
    {
        start();
        m_pronto.acquire();
    }
    ~ServidorPersistente() override
    {
        quit();
        wait();
    }

    QString url(const char *caminho) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_porta).arg(QLatin1String(caminho));
    }
    // Connections accepted so far, and those still open.
    int aceitas() const
    {
        QMutexLocker l(&m_mutex);
        return m_aceitas;
    }
    int abertas() const
    {
        QMutexLocker l(&m_mutex);
        return m_abertas;
    }

  protected:
    void run() override
    {
        QTcpServer servidor;
        servidor.listen(QHostAddress::LocalHost, 0);
        m_porta = servidor.serverPort();
        QObject::connect(&servidor, &QTcpServer::newConnection, &servidor, [this, &servidor] {
            while (QTcpSocket *s = servidor.nextPendingConnection()) {
                {
                    QMutexLocker l(&m_mutex);
                    ++m_aceitas;
                    ++m_abertas;
                }
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
                    {
                        QMutexLocker l(&m_mutex);
                        --m_abertas;
                    }
                    s->deleteLater();
                });
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, buffer] {
                    buffer->append(s->readAll());
                    for (;;) {
                        const qsizetype fim = buffer->indexOf("\r\n\r\n");
                        if (fim < 0)
                            return;
                        qsizetype corpo = 0;
                        for (const QByteArray &linha : buffer->left(fim).split('\n'))
                            if (linha.toLower().startsWith("content-length:"))
                                corpo = linha.mid(15).trimmed().toLongLong();
                        if (buffer->size() < fim + 4 + corpo)
                            return;
                        const QByteArray caminho = buffer->left(fim).split(' ').value(1);
                        buffer->remove(0, fim + 4 + corpo);
                        const bool cortar = caminho == "/cortado";
                        s->write("HTTP/1.1 200 OK\r\nContent-Length: " +
                                 QByteArray::number(cortar ? 1000 : caminho.size()) + "\r\n\r\n" + caminho);
                        s->flush();
                        if (cortar) {
                            s->disconnectFromHost();
                            return;
                        }
                    }
                });
            }
        });
        m_pronto.release();
        exec();
    }

  private:
    quint16 m_porta = 0;
    QSemaphore m_pronto;
    mutable QMutex m_mutex;
    int m_aceitas = 0;
    int m_abertas = 0;
};

class KeepAliveTest : public ::testing::Test
{
  protected:
    void SetUp() override { net::setLoopbackOnly(true); }
    void TearDown() override { net::setLoopbackOnly(false); }

    net::Response post(const char *caminho, const QByteArray &certificado = {})
    {
        net::Request rq;
        rq.method = "POST";
        rq.url = servidor.url(caminho);
        rq.body = "<envio/>";
        rq.clientPfx = certificado;
        rq.timeoutMs = 5000;
        return net::send(rq);
    }
    // The server notices a closed connection on its own thread.
    void esperarAbertas(int n)
    {
        for (int i = 0; i < 200 && servidor.abertas() != n; ++i)
            QThread::msleep(10);
        EXPECT_EQ(servidor.abertas(), n);
    }

    ServidorPersistente servidor;
};

} // namespace

TEST_F(KeepAliveTest, OneConnectionPerSettingsWhileKeptAndANewOneAfterAFailure)
{
    // Without a KeepAlive every exchange has a connection of its own.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(post("/avulso").body, "/avulso");
    EXPECT_EQ(servidor.aceitas(), 2);
    esperarAbertas(0);

    {
        net::KeepAlive lote;
        for (const char *c : {"/um", "/dois", "/tres"}) {
            const net::Response r = post(c);
            EXPECT_EQ(r.code, 0) << r.error.toStdString();
            EXPECT_EQ(r.body, QByteArray(c));
        }
        EXPECT_EQ(servidor.aceitas(), 3);

        // Another client certificate never goes over that connection.
        EXPECT_EQ(post("/outro", "outro certificado").body, "/outro");
        EXPECT_EQ(servidor.aceitas(), 4);
        EXPECT_EQ(post("/quatro").body, "/quatro");
        EXPECT_EQ(servidor.aceitas(), 4);

        // A failed exchange closes its connection; the next opens a new one.
        EXPECT_NE(post("/cortado").code, 0);
        EXPECT_EQ(post("/cinco").body, "/cinco");
        EXPECT_EQ(servidor.aceitas(), 5);

        // An inner KeepAlive that ends closes nothing.
        {
            net::KeepAlive dentro;
            EXPECT_EQ(post("/seis").body, "/seis");
        }
        EXPECT_EQ(post("/sete").body, "/sete");
        EXPECT_EQ(servidor.aceitas(), 5);
        esperarAbertas(2);
    }
    // The end of the last one closes every kept connection.
    esperarAbertas(0);
    EXPECT_EQ(post("/depois").body, "/depois");
    EXPECT_EQ(servidor.aceitas(), 6);
}
