// One receipt sent to each kind of raw target the text models reach: a
// terminal device, a network printer's TCP port and a print server's raw
// queue (a private cupsd of the test on 127.0.0.1), byte for byte the golden
// file; and the targets that cannot be opened.
#include "cupomfixture.h"
#include "platform/os/printers.h"
#include "platform/rtl/exceptions.h"
#include "testutil.h"
#include "vx_relcupom.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <future>
#include <thread>

namespace {

// Everything the descriptor gives until it ends, falls silent for the pause
// or the limit is reached.
QByteArray leAteFim(int fd, int pausaMs, qsizetype limite)
{
    QByteArray r;
    char buf[4096];
    while (r.size() < limite) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, pausaMs) <= 0)
            break;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        r.append(buf, n);
    }
    return r;
}

// A listening socket on 127.0.0.1 with a port of the system's choice.
int escuta(int &porta)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
        return -1;
    porta = ntohs(a.sin_port);
    return fd;
}

class SaidasTest : public CupomTest
{
  protected:
    // Prints the complete receipt to the target.
    void imprime(const QString &alvo)
    {
        const recibos::Recibo r = recibos::reciboCompleto();
        recibos::configura(r, alvo);
        r.imprime();
    }
};

} // namespace

TEST_F(SaidasTest, PseudoTerminalGetsTheGoldenBytes)
{
    int mestre = -1, escravo = -1;
    ASSERT_EQ(::openpty(&mestre, &escravo, nullptr, nullptr, nullptr), 0);
    termios t{};
    ::tcgetattr(escravo, &t);
    ::cfmakeraw(&t); // the bytes pass as they are (no LF to CR LF)
    ::tcsetattr(escravo, TCSANOW, &t);
    const QString nome = QString::fromLocal8Bit(::ttyname(escravo));
    const QByteArray esperado = golden(recibos::reciboCompleto().arquivo);
    ASSERT_FALSE(esperado.isEmpty());
    auto lido = std::async(std::launch::async, [&] { return leAteFim(mestre, 2000, esperado.size()); });
    imprime(nome);
    EXPECT_EQ(lido.get(), esperado);
    ::close(escravo);
    ::close(mestre);
    EXPECT_EQ(linhasCortaTudo(), 1);
}

TEST_F(SaidasTest, WriteFailureOnAnOpenPrinterRaises)
{
    int mestre = -1, escravo = -1;
    ASSERT_EQ(::openpty(&mestre, &escravo, nullptr, nullptr, nullptr), 0);
    const QString nome = QString::fromLocal8Bit(::ttyname(escravo));
    recibos::configura(recibos::reciboCompleto(), nome);
    cupom_start();
    ASSERT_TRUE(CupomTextoAberto());
    ::close(mestre); // the printer goes away after the receipt opened
    EXPECT_THROW(cupom_text(QStringLiteral("linha"), 0), rtl::Exception);
    EXPECT_THROW(cupom_end(false, false, QString()), rtl::Exception); // the cut command
    EXPECT_FALSE(CupomTextoAberto());
    ::close(escravo);
}

TEST_F(SaidasTest, TcpPrinterGetsTheGoldenBytes)
{
    int porta = 0;
    const int servidor = escuta(porta);
    ASSERT_GE(servidor, 0);
    auto lido = std::async(std::launch::async, [servidor] {
        const int c = ::accept(servidor, nullptr, nullptr);
        QByteArray r = c >= 0 ? leAteFim(c, 5000, 1 << 20) : QByteArray();
        if (c >= 0)
            ::close(c);
        return r;
    });
    imprime(QStringLiteral("127.0.0.1:%1").arg(porta));
    EXPECT_EQ(lido.get(), golden(recibos::reciboCompleto().arquivo));
    ::close(servidor);
}

TEST_F(SaidasTest, UnreachableTargetsShowTheBoxOnceAndWriteNothing)
{
    int porta = 0;
    const int livre = escuta(porta);
    ::close(livre); // nobody listens there now
    const QString alvos[] = {QStringLiteral("socket://127.0.0.1:%1").arg(porta),
                             QStringLiteral("/dev/nao-existe-impressora"),
                             caminho(QStringLiteral("sem-pasta/recibo.prn"))};
    for (const QString &alvo : alvos) {
        erros.clear();
        const auto antes = respostas->opened().size();
        imprime(alvo);
        ASSERT_EQ(erros.size(), 1) << alvo.toStdString();
        EXPECT_TRUE(erros[0].startsWith(QStringLiteral("Ocorreu um erro ao imprimir: "))) << erros[0].toStdString();
        EXPECT_TRUE(erros[0].endsWith(QStringLiteral("!")));
        EXPECT_EQ(respostas->opened().size(), antes + 1);
    }
    erros.clear();
    EXPECT_FALSE(QFile::exists(caminho(QStringLiteral("sem-pasta/recibo.prn"))));
    EXPECT_EQ(linhasCortaTudo(), 0);
}

namespace {

// A print server of the test's own: cupsd on 127.0.0.1 with its folders in
// a temporary folder and one raw queue whose device is a file.
class ServidorCups
{
  public:
    ~ServidorCups()
    {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(5000))
                m_cupsd.kill();
            m_cupsd.waitForFinished(2000);
        }
    }

    // Empty when it runs; otherwise why not.
    QString inicia(const QString &pasta)
    {
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"),
                                                                                       QStringLiteral("/sbin")});
        const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"),
                                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (cupsd.isEmpty() || lpadmin.isEmpty())
            return QStringLiteral("cupsd or lpadmin is not installed (Debian cups-daemon, cups-client)");
        const QDir d(pasta);
        for (const char *sub : {"spool", "spool/tmp", "cache", "state", "log", "saida", "ppd"})
            d.mkpath(QString::fromLatin1(sub));
        // The scheduler runs its helpers as lp: they must reach these folders.
        for (const QString &p : {pasta, d.filePath(QStringLiteral("saida"))})
            QFile::setPermissions(p, QFileDevice::Permissions(0x7777));
        int porta = 0;
        const int s = escuta(porta);
        ::close(s);
        m_porta = porta;
        const QString conf = QStringLiteral("Listen 127.0.0.1:%1\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                                            "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                            "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                            "  </Limit>\n</Policy>\n")
                                 .arg(porta);
        const QString files = QStringLiteral("FileDevice Yes\nServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                             "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                                             "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n")
                                  .arg(pasta);
        for (const auto &[nome, texto] : {std::pair{QStringLiteral("cupsd.conf"), conf},
                                         std::pair{QStringLiteral("cups-files.conf"), files}}) {
            QFile f(d.filePath(nome));
            if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0)
                return QStringLiteral("cannot write %1").arg(nome);
        }
        m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d.filePath(QStringLiteral("cupsd.conf")),
                              QStringLiteral("-s"), d.filePath(QStringLiteral("cups-files.conf"))});
        if (!m_cupsd.waitForStarted(5000))
            return QStringLiteral("cupsd did not start: %1").arg(m_cupsd.errorString());
        QElapsedTimer relogio;
        relogio.start();
        bool pronto = false;
        while (!pronto && relogio.elapsed() < 15000 && m_cupsd.state() == QProcess::Running) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(porta));
            pronto = ::connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
            ::close(c);
            if (!pronto)
                QThread::msleep(100);
        }
        if (!pronto)
            return QStringLiteral("cupsd did not answer on 127.0.0.1:%1: %2")
                .arg(porta)
                .arg(QString::fromLocal8Bit(testutil::readFile(d.filePath(QStringLiteral("log/error_log")))));
        m_pasta = pasta;
        QProcess admin;
        admin.start(lpadmin, {QStringLiteral("-h"), servidor(), QStringLiteral("-p"), QStringLiteral("recibo"),
                              QStringLiteral("-E"), QStringLiteral("-v"),
                              QStringLiteral("file://") + d.filePath(QStringLiteral("saida/recibo.prn"))});
        if (!admin.waitForFinished(15000) || admin.exitCode() != 0)
            return QStringLiteral("lpadmin could not add the queue: %1")
                .arg(QString::fromLocal8Bit(admin.readAllStandardError()));
        return {};
    }

    QString servidor() const { return QStringLiteral("127.0.0.1:%1").arg(m_porta); }

    // The bytes the queue took for its job number n: the job's document as
    // the scheduler spooled it (it keeps finished jobs' files). A raw queue
    // whose device is a file writes nothing there itself: with no filter to
    // run, the scheduler sends nothing on.
    QByteArray esperaJob(int n, qsizetype tamanho) const
    {
        const QString arquivo = m_pasta + QStringLiteral("/spool/d%1-001").arg(n, 5, 10, QLatin1Char('0'));
        QElapsedTimer relogio;
        relogio.start();
        QByteArray r;
        while (relogio.elapsed() < 20000) {
            r = testutil::readFile(arquivo);
            if (r.size() >= tamanho)
                break;
            QThread::msleep(100);
        }
        return r;
    }

  private:
    QProcess m_cupsd;
    int m_porta = 0;
    QString m_pasta;
};

class FilaUnica : public os::PrinterSystem
{
  public:
    QStringList printerNames() const override { return {QStringLiteral("outra"), QStringLiteral("recibo")}; }
    QString defaultPrinter() const override { return QStringLiteral("outra"); }
    os::PrinterDetails details(const QString &) const override { return {}; }
};

} // namespace

TEST_F(SaidasTest, RawQueueOfAPrivatePrintServerGetsTheGoldenBytes)
{
    QTemporaryDir raiz(QStringLiteral("/tmp/vxcups-XXXXXX"));
    ASSERT_TRUE(raiz.isValid());
    ServidorCups cups;
    if (const QString porque = cups.inicia(raiz.path()); !porque.isEmpty())
        GTEST_SKIP() << "private cupsd could not be started: " << porque.toStdString();
    const QByteArray esperado = golden(recibos::reciboCompleto().arquivo);
    ASSERT_FALSE(esperado.isEmpty());

    // Model 0 with the queue's address.
    imprime(QStringLiteral("ipp://%1/printers/recibo").arg(cups.servidor()));
    EXPECT_EQ(cups.esperaJob(1, esperado.size()), esperado);

    // Model 4: the same bytes as a raw job on the queue of the chosen printer.
    FilaUnica fila;
    os::setPrinterSystem(&fila);
    cupsSetServer(cups.servidor().toUtf8().constData());
    const recibos::Recibo r = recibos::reciboCompleto();
    recibos::configura(r, QStringLiteral("recibo"));
    CupomConfig().Modelo = 4;
    CupomConfig().PrinterIndex = 1;
    r.imprime();
    cupsSetServer(nullptr);
    os::setPrinterSystem(nullptr);
    EXPECT_EQ(cups.esperaJob(2, esperado.size()), esperado);
}

TEST_F(SaidasTest, ModelFourWithoutPortOpensNothing)
{
    const recibos::Recibo r = recibos::reciboCompleto();
    recibos::configura(r, QString());
    CupomConfig().Modelo = 4;
    r.imprime();
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("Não foi configurada uma impressora para cupons!")));
    EXPECT_EQ(linhasCortaTudo(), 0);
    erros.clear();
}
