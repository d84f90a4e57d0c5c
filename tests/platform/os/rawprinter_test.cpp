// Where a raw printing target leads, and what opening it does.
#include "platform/os/printers.h"
#include "platform/os/rawprinter.h"
#include "platform/rtl/exceptions.h"
#include "testutil.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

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
    os::setPrinterSystem(&filas);
    using K = os::RawTarget::Kind;
    const QString lp0 = QFileInfo::exists(QStringLiteral("/dev/usb/lp0")) ? QStringLiteral("/dev/usb/lp0")
                                                                          : QStringLiteral("/dev/lp0");
    struct Caso
    {
        QString alvo;
        K kind;
        QString path, host;
        int port;
    };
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
    for (const QByteArray &conteudo : {QByteArray("primeiro recibo, mais longo\r\n"), QByteArray("segundo\r\n")}) {
        auto saida = os::openRawOutput(QStringLiteral("recibo.prn"), pasta->path());
        saida->write(conteudo);
        saida->close();
        EXPECT_EQ(testutil::readFile(arquivo), conteudo);
    }
    EXPECT_THROW(os::openRawOutput(QStringLiteral("/dev/nao-existe"), pasta->path()), rtl::Exception);
    EXPECT_THROW(os::openRawOutput(QStringLiteral("nada/recibo.prn"), pasta->path()), rtl::Exception);
}
