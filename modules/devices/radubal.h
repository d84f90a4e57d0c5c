#pragma once
// The scale driver of the device units: one reading at a time from a scale on
// a serial port. The program hands it the model, the line settings and the
// positions of the weight in the answer; it answers with the weight, or a
// weight code when there is none: 0 no answer, -1 unstable, -2 negative,
// -9 a failed exchange, -10 overweight.
//
// Exchanges: most counter scales answer the request ENQ with STX, the weight
// digits and ETX, or with letters in place of the digits (I unstable,
// N negative, S overweight); balGenerica takes the weight from the configured
// positions of whatever the scale answers; a model without an exchange of
// its own reads as the generic one.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vxserial {
class Porta;
}

// The driver's models, in the order of their stored positions.
enum TRADuBALModelo {
    balNenhum,
    balFilizola,
    balToledo,
    balToledo2090,
    balToledo2180,
    balUrano,
    balLucasTec,
    balMagna,
    balDigitron,
    balMagellan,
    balUranoPOP,
    balLider,
    balRinnert,
    balMuller,
    balSaturno,
    balAFTS,
    balGenerica,
    balLibratek,
    balMicheletti,
    balAlfa,
    balToledo9091_8530_8540,
    balWeightechWT1000,
    balMarelCG62XL,
    balWeightechWT3000_ABS,
    balToledo2090N,
    balToledoBCS21,
    balPrecision,
    balDigitron_UL,
    balLibratekWT3000IR,
    balToledoTi420,
    balWeightechWT27R_ETH,
    balCapital,
    balMarte,
    balLenkeLK2500,
    balWeighTRUTest,
    balUranoUDC,
    balSiciliano,
};

// The models' names ("balNenhum" .. "balSiciliano"), by ordinal.
QStringList RADuBALModelos();
// True when the model speaks the ENQ / STX weight ETX exchange; every other
// model reads as balGenerica.
bool RADuBALTrocaPropria(int modelo);

// The serial line of the device.
struct TRADuBALDevice
{
    int Baud = 9600;
    int Data = 8;
    int Parity = 0;    // none, odd, even, mark, space
    int Stop = 0;      // s1, s1,5, s2
    int HandShake = 0; // none, XON/XOFF, RTS/CTS, DTR/DSR
};

class TRADuBAL
{
  public:
    TRADuBAL();
    ~TRADuBAL();
    TRADuBAL(const TRADuBAL &) = delete;
    TRADuBAL &operator=(const TRADuBAL &) = delete;

    int Modelo() const { return m_modelo; }
    void setModelo(int modelo) { m_modelo = modelo; }
    QString Porta() const { return m_porta; }
    void setPorta(const QString &porta) { m_porta = porta; }
    TRADuBALDevice &Device() { return m_device; }
    // Continuous reading is not offered; the program asks for one weight.
    bool MonitorarBalanca() const { return m_monitorar; }
    void setMonitorarBalanca(bool value) { m_monitorar = value; }
    // 1-based first and last characters of the weight in a generic answer;
    // 0 takes the answer from its start / to its end.
    int PosIni() const { return m_posIni; }
    void setPosIni(int value) { m_posIni = value; }
    int PosFim() const { return m_posFim; }
    void setPosFim(int value) { m_posFim = value; }
    // Requests and answers are appended to this file; empty logs nothing.
    QString ArqLOG() const { return m_arqLog; }
    void setArqLOG(const QString &file) { m_arqLog = file; }

    bool Ativo() const;
    // Opens the port; raises rtl::Exception with the port's message.
    void Ativar();
    void Desativar();
    // One reading within the time-out (milliseconds): the weight, or a
    // weight code. Raises when the driver is not active.
    double LePeso(int timeOut);
    // The weight or code of the last reading.
    double UltimoPesoLido() const { return m_ultimoPesoLido; }

    // After every reading: the raw answer (one character per byte) and the weight or code.
    std::function<void(const QString &resposta, double peso)> OnLePeso;

  private:
    double interpreta(const QByteArray &resposta, bool completa) const;
    void registra(const QString &sentido, const QByteArray &dados) const;

    int m_modelo = balNenhum;
    QString m_porta;
    TRADuBALDevice m_device;
    bool m_monitorar = false;
    int m_posIni = 0;
    int m_posFim = 0;
    QString m_arqLog;
    double m_ultimoPesoLido = 0;
    std::unique_ptr<vxserial::Porta> m_linha;
};
