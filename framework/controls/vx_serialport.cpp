/*
 * Wraps QSerialPort behind the Porta interface, and maps stored COM names to Linux device paths.
 * Callers get a port from novaPorta, which asks the installed factory first, then open it with
 * abrir and exchange bytes through blocking calls with a time limit. Failure to open raises an
 * exception, while later failures come back as return values or through erroLinha.
 */
#include "vx_serialport.h"

#include "platform/rtl/exceptions.h"

#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace vxserial {

namespace {

FabricaPorta &fabricaSerial()
{
    static FabricaPorta f;
    return f;
}

class PortaSerial : public Porta
{
  public:
    void abrir(const Parametros &p) override
    {
        // The same object can be opened again with other parameters; the old connection is closed
        // first.
        fechar();
        m_porta.setPortName(dispositivo(p.porta));
        // Indexed by the value of Paridade, so the order here must follow that enum; the same
        // holds for paradas and BitsParada.
        static const QSerialPort::Parity paridades[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                        QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                        QSerialPort::SpaceParity};
        static const QSerialPort::StopBits paradas[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                        QSerialPort::TwoStop};
        m_porta.setBaudRate(p.baud);
        // The DataBits enumerators equal their bit counts, so the bounded number converts
        // directly: 9 becomes 8, and 4 becomes 5.
        m_porta.setDataBits(QSerialPort::DataBits(qBound(5, p.dataBits, 8)));
        m_porta.setParity(paridades[int(p.paridade)]);
        m_porta.setStopBits(paradas[int(p.parada)]);
        m_porta.setFlowControl(p.controle == Controle::XonXoff  ? QSerialPort::SoftwareControl
                               : p.controle == Controle::RtsCts ? QSerialPort::HardwareControl
                                                                : QSerialPort::NoFlowControl);
        if (!m_porta.open(QIODevice::ReadWrite))
            throw rtl::Exception(QStringLiteral("Não foi possível abrir a porta serial ") + p.porta +
                                 QStringLiteral(": ") + m_porta.errorString());
        // DTR/DSR has no place in the library's flow control: the line is
        // raised by hand. Devices without modem lines (a pseudo-terminal, some
        // adapters) refuse it, and the exchange works without it.
        if (p.controle == Controle::DtrDsr && !m_porta.setDataTerminalReady(true))
            m_porta.clearError();
    }
    void fechar() override
    {
        if (m_porta.isOpen())
            m_porta.close();
    }
    bool aberta() const override { return m_porta.isOpen(); }
    void descartar() override
    {
        // readAll empties the buffer of QSerialPort and clear drops what the driver still holds.
        // The error is reset so that an old one is not reported by the next ler.
        m_porta.readAll();
        m_porta.clear(QSerialPort::Input);
        m_porta.clearError();
    }
    bool escrever(const QByteArray &dados) override
    {
        if (m_porta.write(dados) != dados.size())
            return false;
        // waitForBytesWritten also returns false when nothing is left to send, so an empty buffer
        // counts as success too.
        return m_porta.waitForBytesWritten(1000) || m_porta.bytesToWrite() == 0;
    }
    QByteArray ler(int ms, bool &erroLinha) override
    {
        erroLinha = false;
        // Bytes already buffered are returned at once, without waiting for the rest of a message.
        // A caller that expects a longer answer has to call again and join the pieces.
        if (m_porta.bytesAvailable() > 0)
            return m_porta.readAll();
        if (ms > 0 && m_porta.waitForReadyRead(ms))
            return m_porta.readAll();
        // The error is read before clearError resets it. A timeout is plain silence, and an
        // unsupported operation says nothing about the line, so neither sets erroLinha.
        const QSerialPort::SerialPortError e = m_porta.error();
        erroLinha = e != QSerialPort::NoError && e != QSerialPort::TimeoutError &&
                    e != QSerialPort::UnsupportedOperationError;
        m_porta.clearError();
        return {};
    }

  private:
    QSerialPort m_porta;
};

} // namespace

QString dispositivo(const QString &porta)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-8])$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString texto = porta.trimmed();
    const QRegularExpressionMatch m = com.match(texto);
    // COM numbers start at 1 and ttyS numbers at 0: "com3" gives /dev/ttyS2. "COM9" does not match
    // and is returned as it stands, only trimmed.
    if (m.hasMatch())
        return QStringLiteral("/dev/ttyS") + QString::number(m.captured(1).toInt() - 1);
    return texto;
}

QStringList portasDisponiveis()
{
    QStringList portas;
    // The eight COM names are listed whether or not such a port exists on this computer.
    for (int i = 1; i <= 8; ++i)
        portas << QStringLiteral("COM%1").arg(i);
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString local = info.systemLocation();
        // The first eight standard ports are already offered by their COM names.
        static const QRegularExpression padrao(QStringLiteral("^/dev/ttyS[0-7]$"));
        if (!portas.contains(local) && !padrao.match(local).hasMatch())
            portas << local;
    }
    return portas;
}

std::unique_ptr<Porta> novaPorta()
{
    // An empty std::function tests false, which selects the QSerialPort version.
    if (fabricaSerial())
        return fabricaSerial()();
    return std::make_unique<PortaSerial>();
}

void setFabricaPorta(FabricaPorta fabrica)
{
    fabricaSerial() = std::move(fabrica);
}

} // namespace vxserial
