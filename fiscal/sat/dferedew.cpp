/*
 * Turns the settings model into the `config` document by passing the fields one after another to
 * the generator, which collects the text and the alerts. Three choices in the model (interface,
 * address type, proxy) decide which groups of fields appear. The result reports on the alerts,
 * while the text stays in the generator either way.
 */
#include "dferedew.h"

#include "dferede.h"

bool TRedeW::GerarXml()
{
    Gerador.LayoutArquivoTXT.clear();
    Gerador.ArquivoFormatoXML = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The break is added only for indented output; otherwise the group follows the declaration on
    // the same line.
    if (Gerador.Opcoes.IdentarXML)
        Gerador.ArquivoFormatoXML += QStringLiteral("\r\n");
    Gerador.ArquivoFormatoTXT.clear();

    const TRede &r = Rede;
    // These flags are independent. A wireless PPPoE setup with proxy 0 yields tipoInter, SSID,
    // seg, codigo, tipoLan, usuario, senha and proxy, with no fixed address or proxy details.
    const bool semFio = r.tipoInter == infWIFI;
    const bool pppoe = r.tipoLan == lanPPPoE;
    const bool fixo = r.tipoLan == lanIPFIX;
    // Both proxy modes count, so a transparent proxy (2) also brings in proxy_ip, proxy_porta,
    // proxy_user and proxy_senha.
    const bool comProxy = r.proxy > 0;
    // A field left out by its condition is not even looked at.
    const auto se = [](bool condicao) { return condicao ? 0 : -1; };

    Gerador.wGrupo(QStringLiteral("config"));
    Gerador.wCampo(tcStr, QStringLiteral("C01"), QStringLiteral("tipoInter"), 1, 4, 1,
                   TipoInterfaceToStr(r.tipoInter),
                   QStringLiteral("Tipo de interface de rede utilizada pelo Equipamento"));
    Gerador.wCampo(tcStr, QStringLiteral("C02"), QStringLiteral("SSID"), 1, 32, se(semFio), r.SSID,
                   QStringLiteral("Nome da rede sem fio do estabelecimento"));
    Gerador.wCampo(tcStr, QStringLiteral("C03"), QStringLiteral("seg"), 1, 25, se(semFio),
                   SegSemFioToStr(r.seg), QStringLiteral("Se a rede sem fio possui algum tipo de segurança"));
    Gerador.wCampo(tcStr, QStringLiteral("C04"), QStringLiteral("codigo"), 1, 64, se(semFio), r.codigo,
                   QStringLiteral("Frase ou chave de acesso à rede sem fio"));
    Gerador.wCampo(tcStr, QStringLiteral("C05"), QStringLiteral("tipoLan"), 1, 8, 1, TipoLanToStr(r.tipoLan),
                   QStringLiteral("Tipo de Rede LAN utilizada"));
    // The PPPoE credentials come right after tipoLan and before the fixed address fields, so the
    // field IDs run C05, C11, C12, C06. Calls here set the element order; the IDs do not.
    Gerador.wCampo(tcStr, QStringLiteral("C11"), QStringLiteral("usuario"), 1, 64, se(pppoe), r.usuario,
                   QStringLiteral("Se a rede necessitar de usuário para obtenção do endereço IP"));
    Gerador.wCampo(tcStr, QStringLiteral("C12"), QStringLiteral("senha"), 1, 64, se(pppoe), r.senha,
                   QStringLiteral("Se a rede necessitar de senha para obtenção do endereço IP"));
    Gerador.wCampo(tcStr, QStringLiteral("C06"), QStringLiteral("lanIP"), 1, 15, se(fixo), r.lanIP,
                   QStringLiteral("Endereço IP"));
    Gerador.wCampo(tcStr, QStringLiteral("C07"), QStringLiteral("lanMask"), 1, 15, se(fixo), r.lanMask,
                   QStringLiteral("Máscara de sub-rede"));
    Gerador.wCampo(tcStr, QStringLiteral("C08"), QStringLiteral("lanGW"), 1, 15, se(fixo), r.lanGW,
                   QStringLiteral("Gateway Padrão"));
    Gerador.wCampo(tcStr, QStringLiteral("C09"), QStringLiteral("lanDNS1"), 1, 15, se(fixo), r.lanDNS1,
                   QStringLiteral("DNS preferencial"));
    Gerador.wCampo(tcStr, QStringLiteral("C10"), QStringLiteral("lanDNS2"), 1, 15, se(fixo), r.lanDNS2,
                   QStringLiteral("DNS alternativo"));
    Gerador.wCampo(tcInt, QStringLiteral("C13"), QStringLiteral("proxy"), 1, 1, 1, r.proxy,
                   QStringLiteral("0= Não usa proxy, 1= Proxy com configuração, 2= Proxy transparente"));
    Gerador.wCampo(tcStr, QStringLiteral("C14"), QStringLiteral("proxy_ip"), 1, 15, se(comProxy), r.proxy_ip,
                   QStringLiteral("Endereço IP do Servidor Proxy"));
    Gerador.wCampo(tcInt, QStringLiteral("C15"), QStringLiteral("proxy_porta"), 1, 5, se(comProxy),
                   r.proxy_porta, QStringLiteral("Porta TCP do Servidor Proxy"));
    Gerador.wCampo(tcStr, QStringLiteral("C16"), QStringLiteral("proxy_user"), 1, 64, se(comProxy),
                   r.proxy_user, QStringLiteral("Se o proxy necessitar de usuário para navegação"));
    Gerador.wCampo(tcStr, QStringLiteral("C17"), QStringLiteral("proxy_senha"), 1, 64, se(comProxy),
                   r.proxy_senha, QStringLiteral("Se o proxy necessitar de senha para navegação"));
    Gerador.wGrupo(QStringLiteral("/config"));

    // False does not mean the text is missing: AsXMLString ignores this result and returns
    // whatever was generated.
    return Gerador.ListaDeAlertas.isEmpty();
}
