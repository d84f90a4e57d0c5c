#include "nfselimpeza.h"

#include "nfsenamespaces.h"

namespace {

constexpr QStringView kPrefixos[] = {
    u"ns1:",  u"ns2:",    u"ns3:",     u"ns4:",      u"ns5:", u"tc:", u"ii:", u"p1:", u"env:", u"nfse:",
    u"soap:", u"soap12:", u"soapenv:", u"SOAP-ENV:", u"tin:", u"a:",  u"b:",  u"s:",  u"p:",   u"tipos:"};

constexpr qsizetype kMaiorPrefixo = [] {
    qsizetype m = 0;
    for (QStringView p : kPrefixos)
        m = p.size() > m ? p.size() : m;
    return m;
}();

// The default namespaces removed, each as the value of " xmlns=".
constexpr QStringView kNameSpaces[] = {
    u"",
    u"http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd",
    u"http://www.issnetonline.com.br/webserviceabrasf/vsd/servico_enviar_lote_rps_resposta.xsd",
    u"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd",
    nfsens::kAbrasf1,
    nfsens::kAbrasf2,
    u"FISS-LEX",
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
    // One pass over the text, with the effect of removing each prefix in
    // turn from every start tag ("<" + prefix) and then every end tag
    // ("</" + prefix): at each "<", the prefixes are tried in their order on
    // what follows it, each removal showing the next one what follows; a
    // removal changes nothing at any other "<". An answer of many megabytes
    // is copied once, not twice per prefix.
    QString r;
    r.reserve(xml.size());
    const QStringView t = xml;
    qsizetype copiado = 0;
    for (qsizetype p = t.indexOf(QLatin1Char('<')); p >= 0; p = t.indexOf(QLatin1Char('<'), p + 1)) {
        // Every prefix ends in ":" after a few letters: a tag whose name
        // holds no ":" there has none.
        qsizetype q = p + 1;
        if (q < t.size() && t.at(q) == u'/')
            ++q;
        bool doisPontos = false;
        for (qsizetype k = q; k < t.size() && k < q + kMaiorPrefixo; ++k) {
            const QChar c = t.at(k);
            if (c == u':') {
                doisPontos = true;
                break;
            }
            if (c == u'>' || c == u'<' || c == u'/' || c.isSpace())
                break;
        }
        if (!doisPontos)
            continue;
        // What follows "<", as the passes leave it: the prefixes removed
        // from it are skipped; a "/" that ends up first is kept.
        q = p + 1;
        bool removido = false;
        qsizetype barra = -1; // where the "/" of an end tag stands
        for (QStringView prefixo : kPrefixos) {
            if (barra < 0 && t.mid(q).startsWith(prefixo)) {
                q += prefixo.size();
                removido = true;
            }
            if (barra < 0 && q < t.size() && t.at(q) == u'/' && t.mid(q + 1).startsWith(prefixo)) {
                barra = q;
                q += 1 + prefixo.size();
                removido = true;
            } else if (barra >= 0 && t.mid(q).startsWith(prefixo)) {
                q += prefixo.size();
            }
        }
        if (!removido)
            continue;
        r += t.mid(copiado, p + 1 - copiado);
        if (barra >= 0)
            r += u'/';
        copiado = q;
        p = q - 1;
    }
    r += t.mid(copiado);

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
        r.remove(QStringLiteral(" xmlns=\"") + ns.toString() + QLatin1Char('"'));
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
