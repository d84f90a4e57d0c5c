#pragma once
// Serial ports of the devices at the counter (the scale): the one place that
// speaks to the serial library, so a driver only opens, writes and reads, and
// the port names the workstations store ("COM1" to "COM8", kept from the
// older installations) reach the right device.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vxserial {

enum class Paridade { Nenhuma, Impar, Par, Marca, Espaco };
enum class BitsParada { Um, UmEMeio, Dois };
enum class Controle { Nenhum, XonXoff, RtsCts, DtrDsr };

struct Parametros
{
    QString porta; // as stored: "COM1".."COM8" or a device path
    int baud = 9600;
    int dataBits = 8;
    Paridade paridade = Paridade::Nenhuma;
    BitsParada parada = BitsParada::Um;
    Controle controle = Controle::Nenhum;
};

class Porta
{
  public:
    virtual ~Porta() = default;
    // Raises rtl::Exception with a message the user can read when the port
    // cannot be opened or takes no such settings.
    virtual void abrir(const Parametros &parametros) = 0;
    virtual void fechar() = 0;
    virtual bool aberta() const = 0;
    // Drops whatever the device sent before.
    virtual void descartar() = 0;
    virtual bool escrever(const QByteArray &dados) = 0;
    // What arrived within ms milliseconds (empty on silence); erroLinha is
    // set when the line itself failed.
    virtual QByteArray ler(int ms, bool &erroLinha) = 0;
};

// "COM1".."COM8" (any case) open /dev/ttyS0../dev/ttyS7; any other text is
// the device's path.
QString dispositivo(const QString &porta);
// "COM1".."COM8", then the serial devices this computer reports.
QStringList portasDisponiveis();

// A port on the serial library, or what the installed factory makes.
std::unique_ptr<Porta> novaPorta();
using FabricaPorta = std::function<std::unique_ptr<Porta>()>;
// An empty factory puts the serial library back.
void setFabricaPorta(FabricaPorta fabrica);

} // namespace vxserial
