/*
 * Writes the service-status request as one string and reads the answer through an XML document
 * tree. The two classes are independent, and the caller puts the answer into XmlRetorno before
 * reading it. The reader takes whatever root it finds, so the suffix matters only to the request.
 */
#include "dfeconsstatserv.h"

#include "raduxmldocument.h"
#include "vx_string.h"

TConsStatServ::TConsStatServ(const QString &AVersao, const QString &ADeclaracaoNamespace,
                             const QString &ASufixoTag, bool AIncluircUF)
    : Versao(AVersao), DeclaracaoNamespace(ADeclaracaoNamespace), SufixoTag(ASufixoTag),
      IncluircUF(AIncluircUF)
{
}

QString TConsStatServ::GerarXML() const
{
    // The suffix joins the root name directly: "MDFe" gives consStatServMDFe, and the closing tag
    // below must repeat it.
    QString xml = QStringLiteral("<consStatServ") + SufixoTag + QLatin1Char(' ') + DeclaracaoNamespace +
                  QStringLiteral(" versao=\"") + Versao + QStringLiteral("\">");
    xml += QStringLiteral("<tpAmb>") + TpAmbToStr(tpAmb) + QStringLiteral("</tpAmb>");
    // Without IncluircUF the element is left out altogether, not written empty.
    if (IncluircUF)
        xml += QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>");
    xml += QStringLiteral("<xServ>STATUS</xServ>");
    xml += QStringLiteral("</consStatServ") + SufixoTag + QLatin1Char('>');
    return xml;
}

TRetConsStatServ::TRetConsStatServ(const QString &ASufixoTag) : SufixoTag(ASufixoTag) {}

bool TRetConsStatServ::LerXml()
{
    try {
        TRADuXmlDocument doc;
        doc.LoadFromXml(XmlRetorno);
        const TRADuXmlNode raiz = doc.Root();
        // A document without a root is not treated as an error: the fields keep their earlier
        // values, so on a new object cStat stays 0.
        if (!raiz)
            return true;
        versao = raiz.Atributo(QStringLiteral("versao"));
        bool ok = false;
        tpAmb = StrToTpAmb(ok, raiz.Texto(QStringLiteral("tpAmb")));
        verAplic = raiz.Texto(QStringLiteral("verAplic"));
        cStat = raiz.Inteiro(QStringLiteral("cStat"));
        xMotivo = TrechoParaMensagem(raiz.Texto(QStringLiteral("xMotivo")));
        cUF = raiz.Inteiro(QStringLiteral("cUF"));
        dhRecbto = raiz.DataHora(QStringLiteral("dhRecbto"));
        tMed = raiz.Inteiro(QStringLiteral("tMed"));
        dhRetorno = raiz.DataHora(QStringLiteral("dhRetorno"));
        xObs = TrechoParaMensagem(raiz.Texto(QStringLiteral("xObs")));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
