/*
 * Links the network settings model to its text codes and to its XML form. Paired tables drive the
 * enum conversions, while the XML methods lend the model to a short-lived writer or reader that
 * works on it by reference, so reading fills this same object.
 */
#include "dferede.h"

#include "dfecfe.h"
#include "dfeconversao.h"
#include "dfereder.h"
#include "dferedew.h"

namespace {

// Code and value pair up by position, so each table and the one below it must grow and be
// reordered together: WPA2 is fourth in both security tables.
constexpr QStringView kCodigosTipoInterface[] = {u"ETHE", u"WIFI"};
constexpr TTipoInterface kValoresTipoInterface[] = {infETHE, infWIFI};
constexpr QStringView kCodigosSegSemFio[] = {u"", u"WEP", u"WPA", u"WPA2", u"WPAPERSONAL", u"WPAENTERPRISE"};
constexpr TSegSemFio kValoresSegSemFio[] = {segNONE, segWEP,          segWPA,
                                            segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE};
constexpr QStringView kCodigosTipoLan[] = {u"DHCP", u"PPPoE", u"IPFIX"};
constexpr TTipoLan kValoresTipoLan[] = {lanDHCP, lanPPPoE, lanIPFIX};

} // namespace

DFE_PAR_CONVERSAO(TipoInterface, TTipoInterface, kCodigosTipoInterface, kValoresTipoInterface)
DFE_PAR_CONVERSAO(SegSemFio, TSegSemFio, kCodigosSegSemFio, kValoresSegSemFio)
DFE_PAR_CONVERSAO(TipoLan, TTipoLan, kCodigosTipoLan, kValoresTipoLan)

void TRede::Clear()
{
    tipoInter = infETHE;
    SSID.clear();
    seg = segNONE;
    codigo.clear();
    tipoLan = lanDHCP;
    lanIP.clear();
    lanMask.clear();
    lanGW.clear();
    lanDNS1.clear();
    lanDNS2.clear();
    usuario.clear();
    senha.clear();
    proxy = 0;
    proxy_ip.clear();
    proxy_porta = 0;
    proxy_user.clear();
    proxy_senha.clear();
}

QByteArray TRede::AsXMLString() const
{
    TRedeW escritor(*this);
    // Set before GerarXml, which consults IdentarXML as it writes the declaration.
    escritor.Gerador.Opcoes.IdentarXML = true;
    escritor.Gerador.Opcoes.TamanhoIdentacao = 3;
    escritor.GerarXml();
    return escritor.Gerador.ArquivoFormatoXML.toUtf8();
}

void TRede::SetAsXMLString(const QByteArray &AValue)
{
    TRedeR leitor(*this);
    leitor.Leitor.Arquivo = dfeCFe::DecodificarXmlCFe(AValue);
    leitor.LerXml();
}
