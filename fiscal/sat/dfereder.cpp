/*
 * Fills the settings model from the `config` group of a document, resetting it first so nothing
 * from an earlier load survives. Each element is then fetched by tag and stored as text, number or
 * enum.
 */
#include "dfereder.h"

#include "dfecfer.h"
#include "dferede.h"

bool TRedeR::LerXml()
{
    Rede.Clear();
    if (Leitor.rExtrai(1, QStringLiteral("config")).isEmpty())
        return true;

    bool ok = false;
    TRede &r = Rede;
    // The flag is not consulted afterwards: an unknown tipoInter loads quietly as infETHE, and
    // reading goes on with the next field.
    r.tipoInter = StrToTipoInterface(ok, cfer::Texto(Leitor, "tipoInter"));
    r.SSID = cfer::Texto(Leitor, "SSID");
    r.seg = StrToSegSemFio(ok, cfer::Texto(Leitor, "seg"));
    r.codigo = cfer::Texto(Leitor, "codigo");
    r.tipoLan = StrToTipoLan(ok, cfer::Texto(Leitor, "tipoLan"));
    r.lanIP = cfer::Texto(Leitor, "lanIP");
    r.lanMask = cfer::Texto(Leitor, "lanMask");
    r.lanGW = cfer::Texto(Leitor, "lanGW");
    r.lanDNS1 = cfer::Texto(Leitor, "lanDNS1");
    r.lanDNS2 = cfer::Texto(Leitor, "lanDNS2");
    r.usuario = cfer::Texto(Leitor, "usuario");
    r.senha = cfer::Texto(Leitor, "senha");
    r.proxy = cfer::Inteiro(Leitor, "proxy");
    r.proxy_ip = cfer::Texto(Leitor, "proxy_ip");
    r.proxy_porta = cfer::Inteiro(Leitor, "proxy_porta");
    r.proxy_user = cfer::Texto(Leitor, "proxy_user");
    r.proxy_senha = cfer::Texto(Leitor, "proxy_senha");
    return true;
}
