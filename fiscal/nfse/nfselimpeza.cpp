#include "nfselimpeza.h"

namespace {

constexpr QStringView kPrefixos[] = {
    u"ns1:",  u"ns2:",    u"ns3:",     u"ns4:",      u"ns5:", u"tc:", u"ii:", u"p1:", u"env:", u"nfse:",
    u"soap:", u"soap12:", u"soapenv:", u"SOAP-ENV:", u"tin:", u"a:",  u"b:",  u"s:",  u"p:",   u"tipos:"};

constexpr QStringView kNameSpaces[] = {
    u" xmlns=\"\"",
    u" xmlns=\"http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd\"",
    u" xmlns=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/servico_enviar_lote_rps_resposta.xsd\"",
    u" xmlns=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd\"",
    u" xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"",
    u" xmlns=\"http://www.abrasf.org.br/nfse.xsd\"",
    u" xmlns=\"FISS-LEX\"",
};

// Three providers wrap their answer, or values of it, in CDATA sections; the
// readers look for the elements inside, so only the markers go. The released
// text is read by the text-scanning reader, which executes nothing, and the
// libxml2 side parses without loading DTDs or substituting entities.
constexpr QStringView kCDataInicio = u"<![CDATA[";
constexpr QStringView kCDataFim = u"]]>";

} // namespace

QString RetirarPrefixo(const QString &xml, const QString &prefixo)
{
    QString r = xml;
    r.replace(QLatin1Char('<') + prefixo, QStringLiteral("<"));
    r.replace(QLatin1String("</") + prefixo, QStringLiteral("</"));
    return r;
}

QString RetirarPrefixosNFSe(const QString &xml, TnfseProvedor provedor)
{
    QString r = xml;
    for (QStringView prefixo : kPrefixos)
        r = RetirarPrefixo(r, prefixo.toString());

    switch (provedor) {
    case proNFSeBrasil:
    case proSigCorp:
    case proMegaSoft:
        r.remove(kCDataInicio.toString());
        r.remove(kCDataFim.toString());
        r.remove(QStringLiteral("R$"));
        break;
    case proGoverna:
        r.remove(QStringLiteral("tc"));
        r.remove(QStringLiteral("ts"));
        break;
    case proEgoverneISS:
        r.replace(QStringLiteral("http//"), QStringLiteral("https://"));
        break;
    default:
        break;
    }
    return r;
}

QString RetirarNameSpacesNFSe(const QString &xml)
{
    QString r = xml;
    for (QStringView ns : kNameSpaces)
        r.remove(ns.toString());
    return r;
}

QString RetirarXmlLang(const QString &xml)
{
    QString r = xml;
    return r.remove(QStringLiteral(" xml:lang=\"pt-BR\""));
}

QString RemoverEspacosEntreTags(const QString &texto)
{
    QString atual = texto;
    for (;;) {
        QString novo = atual;
        novo.replace(QStringLiteral(" <"), QStringLiteral("<"));
        novo.replace(QStringLiteral("\r<"), QStringLiteral("<"));
        novo.replace(QStringLiteral("> "), QStringLiteral(">"));
        novo.replace(QStringLiteral(">\r"), QStringLiteral(">"));
        if (novo == atual)
            return novo;
        atual = std::move(novo);
    }
}

QString IdentificarTagCidade(const QString &texto)
{
    return texto.contains(QStringLiteral("<Cidade>")) ? QStringLiteral("1") : QStringLiteral("2");
}
