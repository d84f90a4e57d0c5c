// The SAT network settings document: the exact text of the simplest one,
// the fields each interface, address type and proxy bring, and every
// combination written and read back.
#include "dferede.h"
#include "dferedew.h"

#include <gtest/gtest.h>

namespace {

// Decodes the written bytes as UTF-8, so the tests can compare and search text. The round trip
// below does without it and hands the bytes straight to SetAsXMLString.
QString texto(const TRede &rede)
{
    return QString::fromUtf8(rede.AsXMLString());
}

// Every field, so that a comparison names the one that differs.
QStringList campos(const TRede &r)
{
    // Enums go in as their XML words and numbers as text, which lets one comparison cover the
    // whole settings object. A field missing from this list could be lost in the round trip
    // without any test failing.
    return {TipoInterfaceToStr(r.tipoInter),
            r.SSID,
            SegSemFioToStr(r.seg),
            r.codigo,
            TipoLanToStr(r.tipoLan),
            r.lanIP,
            r.lanMask,
            r.lanGW,
            r.lanDNS1,
            r.lanDNS2,
            r.usuario,
            r.senha,
            QString::number(r.proxy),
            r.proxy_ip,
            QString::number(r.proxy_porta),
            r.proxy_user,
            r.proxy_senha};
}

// Fills just the fields that the chosen interface, address type and proxy carry and leaves the
// rest at their defaults. The exact round trip depends on this, because a value the writer leaves
// out could not come back from the document.
TRede preenchida(TTipoInterface inter, TSegSemFio seg, TTipoLan lan, int proxy)
{
    TRede r;
    r.tipoInter = inter;
    r.tipoLan = lan;
    r.proxy = proxy;
    if (inter == infWIFI) {
        r.SSID = QStringLiteral("Loja-5G");
        // The security type is taken for a wireless interface alone; with infETHE the argument is
        // ignored and seg keeps its default.
        r.seg = seg;
        r.codigo = QStringLiteral("frase-secreta");
    }
    if (lan == lanPPPoE) {
        r.usuario = QStringLiteral("loja");
        r.senha = QStringLiteral("s3nh4");
    }
    if (lan == lanIPFIX) {
        r.lanIP = QStringLiteral("192.168.0.50");
        r.lanMask = QStringLiteral("255.255.255.0");
        r.lanGW = QStringLiteral("192.168.0.1");
        r.lanDNS1 = QStringLiteral("8.8.8.8");
        r.lanDNS2 = QStringLiteral("8.8.4.4");
    }
    // Proxy types 1 and 2 bring the same four fields, so only the number in <proxy> tells the two
    // documents apart.
    if (proxy > 0) {
        r.proxy_ip = QStringLiteral("10.0.0.9");
        r.proxy_porta = 3128;
        r.proxy_user = QStringLiteral("caixa");
        r.proxy_senha = QStringLiteral("px");
    }
    return r;
}

} // namespace

TEST(Rede, WiredDhcpWithoutProxyIsExactlyThreeElements)
{
    // A default object stands for a wired interface with DHCP and no proxy. The expected text also
    // fixes the layout: three blanks of indentation and CRLF after each line, the last one
    // included.
    const TRede rede;
    EXPECT_EQ(texto(rede), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                          "<config>\r\n"
                                          "   <tipoInter>ETHE</tipoInter>\r\n"
                                          "   <tipoLan>DHCP</tipoLan>\r\n"
                                          "   <proxy>0</proxy>\r\n"
                                          "</config>\r\n"));
    TRedeW escritor(rede);
    EXPECT_TRUE(escritor.GerarXml());
}

TEST(Rede, FieldsFollowInterfaceAddressTypeAndProxy)
{
    struct Caso
    {
        const char *nome;
        TRede rede;
        QStringList presentes;
        QStringList ausentes;
    };
    const QStringList proxy4 = {"<proxy_ip>", "<proxy_porta>", "<proxy_user>", "<proxy_senha>"};
    // Each case lists pieces that must occur and opening tags that must not. Wireless without
    // security still writes <codigo> but drops <seg>, and the proxy fields are searched by tag for
    // type 1 and with their values for type 2.
    const Caso casos[] = {
        {"sem fio sem segurança",
         preenchida(infWIFI, segNONE, lanDHCP, 0),
         {"<tipoInter>WIFI</tipoInter>", "<SSID>Loja-5G</SSID>", "<codigo>frase-secreta</codigo>"},
         {"<seg>", "<usuario>", "<lanIP>", "<proxy_ip>"}},
        {"sem fio WPA2", preenchida(infWIFI, segWPA2, lanDHCP, 0), {"<seg>WPA2</seg>"}, {}},
        {"PPPoE",
         preenchida(infETHE, segNONE, lanPPPoE, 0),
         {"<tipoLan>PPPoE</tipoLan>", "<usuario>loja</usuario>", "<senha>s3nh4</senha>"},
         {"<SSID>", "<lanIP>"}},
        {"IP fixo",
         preenchida(infETHE, segNONE, lanIPFIX, 0),
         {"<lanIP>192.168.0.50</lanIP>", "<lanMask>", "<lanGW>", "<lanDNS1>", "<lanDNS2>8.8.4.4</lanDNS2>"},
         {"<usuario>", "<senha>"}},
        {"proxy 1", preenchida(infETHE, segNONE, lanDHCP, 1), proxy4, {}},
        {"proxy 2",
         preenchida(infETHE, segNONE, lanDHCP, 2),
         {"<proxy>2</proxy>", "<proxy_ip>10.0.0.9</proxy_ip>", "<proxy_porta>3128</proxy_porta>",
          "<proxy_user>caixa</proxy_user>", "<proxy_senha>px</proxy_senha>"},
         {}},
    };
    for (const Caso &c : casos) {
        const QString xml = texto(c.rede);
        for (const QString &p : c.presentes)
            EXPECT_TRUE(xml.contains(p)) << c.nome << ": " << p.toStdString() << "\n" << xml.toStdString();
        for (const QString &a : c.ausentes)
            EXPECT_FALSE(xml.contains(a)) << c.nome << ": " << a.toStdString() << "\n" << xml.toStdString();
    }
}

TEST(Rede, EveryCombinationReadsBackAsWritten)
{
    // Wired gives 1 x 3 x 3 = 9 documents and wireless 6 x 3 x 3 = 54, so 63 are written and read
    // back.
    for (TTipoInterface inter : {infETHE, infWIFI})
        for (TSegSemFio seg : {segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE})
            for (TTipoLan lan : {lanDHCP, lanPPPoE, lanIPFIX})
                for (int proxy : {0, 1, 2}) {
                    if (inter == infETHE && seg != segNONE)
                        continue; // a wired interface has no security to keep
                    const TRede escrita = preenchida(inter, seg, lan, proxy);
                    // The target starts with wireless, fixed address and proxy values, so anything
                    // the read fails to clear shows up as a difference, such as an SSID left over
                    // in a wired document.
                    TRede lida = preenchida(infWIFI, segWPA, lanIPFIX, 1); // overwritten by the read
                    lida.SetAsXMLString(escrita.AsXMLString());
                    EXPECT_EQ(campos(lida), campos(escrita)) << texto(escrita).toStdString();
                }
}

TEST(Rede, ReadingClearsAndTakesWhateverTheDocumentHolds)
{
    const QStringList limpa = campos(TRede());
    TRede r = preenchida(infWIFI, segWEP, lanIPFIX, 2);
    // The root is not <config>, so the tipoInter inside it is not taken, and the values filled in
    // above must be gone as well.
    r.SetAsXMLString("<?xml version=\"1.0\"?><outro><tipoInter>WIFI</tipoInter></outro>");
    EXPECT_EQ(campos(r), limpa) << "no config: cleared";

    // Lower-case "ethe" and "wpapersonal" are still recognised, while the unknown "ADSL" ends as
    // lanDHCP. The port is read although <proxy> is 0.
    r.SetAsXMLString("<config><tipoInter>ethe</tipoInter><SSID>Rede</SSID><seg>wpapersonal</seg>"
                     "<tipoLan>ADSL</tipoLan><lanIP>10.1.1.1</lanIP><proxy>0</proxy>"
                     "<proxy_porta>8080</proxy_porta></config>");
    EXPECT_EQ(r.tipoInter, infETHE);
    EXPECT_EQ(r.tipoLan, lanDHCP) << "unknown tipoLan";
    // Read although the writer would leave them out.
    EXPECT_EQ(r.SSID, QStringLiteral("Rede"));
    EXPECT_EQ(r.seg, segWPA_PERSONAL);
    EXPECT_EQ(r.lanIP, QStringLiteral("10.1.1.1"));
    EXPECT_EQ(r.proxy_porta, 8080);
}
