/*
 * Builds the taxpayer-registry request as one string and reads the answer into fields and a list
 * of entries. LerXml walks the parsed document from the root to infCons, takes the general fields
 * there, then hands infCons to LerInfCad, which adds one item per infCad and calls LerEndereco for
 * its address. Numbers that identify a taxpayer are brought back to full length on both levels.
 */
#include "dfeconscad.h"

#include "raduxmldocument.h"
#include "vx_string.h"

namespace {

const QString kNamespaceConsCad = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QString elementoConsCad(const QString &tag, const QString &valor)
{
    // The caller's texts are escaped: a "<" or "&" in them must not change
    // the message's structure.
    return QLatin1Char('<') + tag + QLatin1Char('>') + valor.toHtmlEscaped() + QStringLiteral("</") + tag +
           QLatin1Char('>');
}

// A CNPJ shorter than 14 characters, or a CPF of at most 10, lost its
// leading zeros on the way: they are put back.
QString cnpjDoCadastro(const QString &texto)
{
    // A text of 12 characters gets two zeros in front. An empty one stays empty, so that an absent
    // CNPJ doesn't turn into a row of zeros.
    return !texto.isEmpty() && texto.size() < 14 ? texto.rightJustified(14, QLatin1Char('0')) : texto;
}

QString cpfDoCadastro(const QString &texto)
{
    // Works like the CNPJ above, up to 11 characters: a text of 9 gets two zeros, one of 11 or
    // more is left alone.
    return !texto.isEmpty() && texto.size() <= 10 ? texto.rightJustified(11, QLatin1Char('0')) : texto;
}

} // namespace

QString TConsCad::GerarXML() const
{
    QString xml = QStringLiteral("<ConsCad xmlns=\"") + kNamespaceConsCad + QStringLiteral("\" versao=\"") +
                  Versao.toHtmlEscaped() + QStringLiteral("\">");
    xml += QStringLiteral("<infCons>");
    xml += QStringLiteral("<xServ>CONS-CAD</xServ>");
    xml += elementoConsCad(QStringLiteral("UF"), UF);
    // Exactly one identifier is written, even when several are filled. With none filled, an empty
    // CPF element still goes out.
    if (!IE.isEmpty())
        xml += elementoConsCad(QStringLiteral("IE"), IE);
    else if (!CNPJ.isEmpty())
        xml += elementoConsCad(QStringLiteral("CNPJ"), CNPJ);
    else
        xml += elementoConsCad(QStringLiteral("CPF"), CPF);
    xml += QStringLiteral("</infCons>");
    xml += QStringLiteral("</ConsCad>");
    return xml;
}

bool TRetConsCad::LerXml()
{
    try {
        TRADuXmlDocument doc;
        doc.LoadFromXml(XmlRetorno);
        const TRADuXmlNode raiz = doc.Root();
        // A document without a root counts as read, as does one without infCons below: the result
        // is true and the fields keep their earlier values. A caller should therefore look at
        // cStat, which is 0 on a new object.
        if (!raiz)
            return true;
        versao = raiz.Atributo(QStringLiteral("versao"));
        const TRADuXmlNode infCons = raiz.PrimeiroFilho(QStringLiteral("infCons"));
        if (!infCons)
            return true;
        CNPJ = cnpjDoCadastro(infCons.Texto(QStringLiteral("CNPJ")));
        CPF = cpfDoCadastro(infCons.Texto(QStringLiteral("CPF")));
        verAplic = infCons.Texto(QStringLiteral("verAplic"));
        cStat = infCons.Inteiro(QStringLiteral("cStat"));
        xMotivo = TrechoParaMensagem(infCons.Texto(QStringLiteral("xMotivo")));
        UF = infCons.Texto(QStringLiteral("UF"));
        IE = infCons.Texto(QStringLiteral("IE"));
        dhCons = infCons.DataHora(QStringLiteral("dhCons"));
        cUF = infCons.Inteiro(QStringLiteral("cUF"));
        // Comes last, so that an error inside an entry leaves the general fields already filled.
        LerInfCad(infCons);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TRetConsCad::LerInfCad(const TRADuXmlNode &infCons)
{
    // Without this a second read would append its entries to those of the first.
    InfCad.Clear();
    for (const TRADuXmlNode &no : infCons.Filhos(QStringLiteral("infCad"))) {
        // The item belongs to the list from here on and is filled in place through the reference.
        TInfCadCollectionItem &item = *InfCad.New();
        item.CNPJ = cnpjDoCadastro(no.Texto(QStringLiteral("CNPJ")));
        item.CPF = cpfDoCadastro(no.Texto(QStringLiteral("CPF")));
        item.IE = no.Texto(QStringLiteral("IE"));
        item.UF = no.Texto(QStringLiteral("UF"));
        item.cSit = no.Inteiro(QStringLiteral("cSit"));
        item.indCredNFe = no.Inteiro(QStringLiteral("indCredNFe"));
        item.indCredCTe = no.Inteiro(QStringLiteral("indCredCTe"));
        item.xNome = no.Texto(QStringLiteral("xNome"));
        item.xFant = no.Texto(QStringLiteral("xFant"));
        item.xRegApur = no.Texto(QStringLiteral("xRegApur"));
        item.CNAE = no.Inteiro(QStringLiteral("CNAE"));
        // Only the day is kept; an invalid date and time gives a null QDate.
        item.dIniAtiv = no.DataHora(QStringLiteral("dIniAtiv")).date();
        item.dUltSit = no.DataHora(QStringLiteral("dUltSit")).date();
        item.dBaixa = no.DataHora(QStringLiteral("dBaixa")).date();
        item.IEUnica = no.Texto(QStringLiteral("IEUnica"));
        item.IEAtual = no.Texto(QStringLiteral("IEAtual"));
        LerEndereco(no, item);
    }
}

void TRetConsCad::LerEndereco(const TRADuXmlNode &infCad, TInfCadCollectionItem &item)
{
    const TRADuXmlNode ender = infCad.PrimeiroFilho(QStringLiteral("ender"));
    // The address is optional: without it the item keeps its empty texts and zeros.
    if (!ender)
        return;
    item.xLgr = ender.Texto(QStringLiteral("xLgr"));
    item.nro = ender.Texto(QStringLiteral("nro"));
    item.xCpl = ender.Texto(QStringLiteral("xCpl"));
    item.xBairro = ender.Texto(QStringLiteral("xBairro"));
    item.cMun = ender.Inteiro(QStringLiteral("cMun"));
    item.xMun = ender.Texto(QStringLiteral("xMun"));
    // Held as a number, so leading zeros are lost: 01310100 becomes 1310100 and has to be padded
    // to eight digits for display.
    item.CEP = ender.Inteiro(QStringLiteral("CEP"));
}
