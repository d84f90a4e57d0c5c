#pragma once
// The SAT device's network settings, sent to it as a `config` document: the
// interface (wired or wireless and its security), how the address is
// obtained (DHCP, PPPoE or a fixed address) and the proxy. The settings
// screen fills it from the stored settings; the device command takes
// AsXMLString.
#include <QByteArray>
#include <QString>
#include <cstdint>

enum TTipoInterface : uint8_t { infETHE, infWIFI };
enum TSegSemFio : uint8_t { segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE };
enum TTipoLan : uint8_t { lanDHCP, lanPPPoE, lanIPFIX };

// Codes of the document; an unknown text reads as the first value (ok false).
QString TipoInterfaceToStr(TTipoInterface valor);
TTipoInterface StrToTipoInterface(bool &ok, const QString &s);
QString SegSemFioToStr(TSegSemFio valor);
TSegSemFio StrToSegSemFio(bool &ok, const QString &s);
QString TipoLanToStr(TTipoLan valor);
TTipoLan StrToTipoLan(bool &ok, const QString &s);

class TRede
{
  public:
    TRede() = default; // the members start cleared

    TTipoInterface tipoInter = infETHE;
    QString SSID;
    TSegSemFio seg = segNONE;
    QString codigo; // the wireless pass phrase or key
    TTipoLan tipoLan = lanDHCP;
    QString lanIP;
    QString lanMask;
    QString lanGW;
    QString lanDNS1;
    QString lanDNS2;
    QString usuario; // PPPoE
    QString senha;
    int proxy = 0; // 0 none, 1 configured, 2 transparent
    QString proxy_ip;
    int proxy_porta = 0;
    QString proxy_user;
    QString proxy_senha;

    // Every text empty, the numbers 0, a wired DHCP interface without security.
    void Clear();

    // The document, indented by 3 blanks with the declaration on its own
    // line, as UTF-8 (the encoding it declares).
    QByteArray AsXMLString() const;
    // Reads a document into the model (cleared first); UTF-8 when it says
    // so, else Windows-1252.
    void SetAsXMLString(const QByteArray &AValue);
};
