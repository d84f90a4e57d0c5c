// Where a raw printing target leads, and what opening it does.
#include "platform/os/printers.h"
#include "platform/os/rawprinter.h"
#include "platform/rtl/exceptions.h"
#include "testutil.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Checks how a printing target's text becomes a device, TCP address, queue or file, then what
// opening and writing to such a target does. This printer system with two fixed queues makes the
// resolution of queue names independent of the printers installed on the machine. The later tests
// open real outputs: files in a temporary folder, and a loopback socket whose other end hangs up.
class DuasFilas : public os::PrinterSystem
{
  public:
    QStringList printerNames() const override { return {QStringLiteral("Termica"), QStringLiteral("Laser")}; }
    QString defaultPrinter() const override { return QStringLiteral("Laser"); }
    os::PrinterDetails details(const QString &) const override { return {}; }
};

} // namespace

TEST(RawPrinter, TargetsResolve)
{
    DuasFilas filas;
    // The printer system keeps pointing at this local object until the reset at the end of the
    // test. The loop uses EXPECT rather than ASSERT, so a failed case does not skip that reset.
    os::setPrinterSystem(&filas);
    using K = os::RawTarget::Kind;
    // The expected device depends on the machine: the USB node when it exists, otherwise the
    // parallel port's.
    const QString lp0 = QFileInfo::exists(QStringLiteral("/dev/usb/lp0")) ? QStringLiteral("/dev/usb/lp0")
                                                                          : QStringLiteral("/dev/lp0");
    struct Caso
    {
        QString alvo;
        K kind;
        QString path, host;
        int port;
    };
    // Port numbers drop by one: COM8 gives ttyS7 and lpt3: gives lp2. COM9 is past the accepted
    // ports and falls through to a file, as does a name that matches no queue. An ipp address
    // without a port gets 631, and a relative file goes under the given folder while an absolute
    // one stays as it is.
    const Caso casos[] = {
        {QStringLiteral("/dev/ttyUSB0"), K::Device, QStringLiteral("/dev/ttyUSB0"), {}, 0},
        {QStringLiteral("LPT1"), K::Device, lp0, {}, 0},
        {QStringLiteral("lpt3:"), K::Device, QFileInfo::exists(QStringLiteral("/dev/usb/lp2"))
                                                 ? QStringLiteral("/dev/usb/lp2")
                                                 : QStringLiteral("/dev/lp2"),
         {}, 0},
        {QStringLiteral("COM1"), K::Device, QStringLiteral("/dev/ttyS0"), {}, 0},
        {QStringLiteral("COM8"), K::Device, QStringLiteral("/dev/ttyS7"), {}, 0},
        {QStringLiteral("socket://192.168.0.9:9100"), K::Tcp, {}, QStringLiteral("192.168.0.9"), 9100},
        {QStringLiteral("termica.local:9100"), K::Tcp, {}, QStringLiteral("termica.local"), 9100},
        {QStringLiteral("ipp://srv:8631/printers/cupom"), K::Queue, QStringLiteral("cupom"), QStringLiteral("srv"), 8631},
        {QStringLiteral("ipp://srv/printers/cupom"), K::Queue, QStringLiteral("cupom"), QStringLiteral("srv"), 631},
        {QStringLiteral("\\\\caixa\\termica"), K::Queue, QStringLiteral("termica"), QStringLiteral("caixa"), 631},
        {QStringLiteral("Termica"), K::Queue, QStringLiteral("Termica"), {}, 0},
        {QStringLiteral("COM9"), K::File, QStringLiteral("/pasta/COM9"), {}, 0},
        {QStringLiteral("recibo.txt"), K::File, QStringLiteral("/pasta/recibo.txt"), {}, 0},
        {QStringLiteral("sub/recibo; rm -rf x"), K::File, QStringLiteral("/pasta/sub/recibo; rm -rf x"), {}, 0},
        {QStringLiteral("/tmp/recibo.prn"), K::File, QStringLiteral("/tmp/recibo.prn"), {}, 0},
    };
    for (const Caso &c : casos) {
        const os::RawTarget t = os::resolveRawTarget(c.alvo, QStringLiteral("/pasta"));
        EXPECT_EQ(t.kind, c.kind) << c.alvo.toStdString();
        EXPECT_EQ(t.path, c.path) << c.alvo.toStdString();
        EXPECT_EQ(t.host, c.host) << c.alvo.toStdString();
        EXPECT_EQ(t.port, c.port) << c.alvo.toStdString();
    }
    os::setPrinterSystem(nullptr);
}

TEST(RawPrinter, FileIsReplacedAndMissingTargetsRaise)
{
    auto pasta = testutil::tempDir();
    const QString arquivo = pasta->filePath(QStringLiteral("recibo.prn"));
    // The longer receipt goes first: if opening did not truncate the file, its tail would remain
    // after the shorter second one and the comparison would fail.
    for (const QByteArray &conteudo : {QByteArray("primeiro recibo, mais longo\r\n"), QByteArray("segundo\r\n")}) {
        auto saida = os::openRawOutput(QStringLiteral("recibo.prn"), pasta->path());
        saida->write(conteudo);
        saida->close();
        EXPECT_EQ(testutil::readFile(arquivo), conteudo);
    }
    // Neither a missing device nor a missing folder may be created on the way; both must raise.
    EXPECT_THROW(os::openRawOutput(QStringLiteral("/dev/nao-existe"), pasta->path()), rtl::Exception);
    EXPECT_THROW(os::openRawOutput(QStringLiteral("nada/recibo.prn"), pasta->path()), rtl::Exception);
}

TEST(RawPrinter, PrinterThatHangsUpMidReceiptGivesAWriteErrorAndTheProcessGoesOn)
{
    // The signal gets its default action back (the print system's library
    // ignores it once it starts, and another test may have started it): were
    // it raised, this test program would end.
    struct sigaction padrao{}, antes{};
    padrao.sa_handler = SIG_DFL;
    ASSERT_EQ(sigaction(SIGPIPE, &padrao, &antes), 0);

    const int escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(escuta, 0);
    // The port stays zero, so the system picks a free one; getsockname then reads it back for the
    // target address.
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    ASSERT_EQ(::bind(escuta, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco), 0);
    ASSERT_EQ(::listen(escuta, 1), 0);
    ASSERT_EQ(::getsockname(escuta, reinterpret_cast<sockaddr *>(&endereco), &tamanho), 0);
    // The printer takes the start of the receipt, then ends the connection:
    // its end first, then the whole of it.
    std::thread impressora([escuta] {
        const int c = ::accept(escuta, nullptr, nullptr);
        // At most 64 bytes are read before the close. Receipt data left unread or arriving later
        // makes the system reset the connection, which the writer meets as an error.
        char inicio[64];
        if (c >= 0) {
            (void)!::read(c, inicio, sizeof inicio);
            ::shutdown(c, SHUT_WR);
            ::close(c);
        }
    });
    const QString alvo = QStringLiteral("127.0.0.1:%1").arg(ntohs(endereco.sin_port));
    auto saida = os::openRawOutput(alvo, QString(), 2000);
    // Each line has 47 + 2 = 49 bytes, so 400000 of them make 19.6 million bytes.
    const QByteArray linha = QByteArray(47, 'x') + "\r\n";
    QString erro;
    try {
        // Far more than the connection's buffers hold, so a write meets the closed end.
        for (int i = 0; i < 400000; ++i)
            saida->write(linha);
    } catch (const rtl::Exception &e) {
        // If no write fails, the text stays empty and the check on its beginning fails.
        erro = e.message();
    }
    // The thread is joined first because it still uses the listening socket, which is closed next.
    impressora.join();
    ::close(escuta);
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro de gravação na impressora"))) << erro.toStdString();
    // The output is released while SIGPIPE still has its default action, so a signal raised during
    // its cleanup would also end the program. Only then is the earlier action restored for the
    // other tests.
    saida.reset();
    sigaction(SIGPIPE, &antes, nullptr);
}
