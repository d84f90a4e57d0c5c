/*
 * Parses an XML text with libxml2 and lets callers walk the resulting tree. LoadFromXml replaces
 * the document's tree, Root gives the entry point, and the node methods step to children or
 * convert content. Nodes are bare pointers into that tree, so a new load or the document's
 * destruction invalidates those handed out before. Text that libxml2 allocates is copied into a
 * QString and freed at once.
 */
#include "raduxmldocument.h"

#include "dfeutil.h"
#include "exceptions.h"
#include "radudfeexception.h"

#include <QRegularExpression>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <mutex>

namespace {

QString textoXmlDoc(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

bool mesmoNomeXmlDoc(const xmlNode *no, const QByteArray &nome)
{
    // The type is tested because text nodes have a name too, "text". libxml2 keeps the prefix
    // apart from name, so a:ret matches "ret"; the comparison is case-sensitive.
    return no->type == XML_ELEMENT_NODE && no->name && nome == reinterpret_cast<const char *>(no->name);
}

void iniciarLibXmlDoc()
{
    // libxml2's global setup runs once, even when several threads load their first document
    // together.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace

// ---------------------------------------------------------------------------
// Node

QString TRADuXmlNode::Nome() const
{
    return m_no ? textoXmlDoc(m_no->name) : QString();
}

QString TRADuXmlNode::Atributo(const QString &nome) const
{
    if (!m_no)
        return {};
    const QByteArray n = nome.toUtf8();
    for (xmlAttr *a = m_no->properties; a; a = a->next) {
        if (a->name && n == reinterpret_cast<const char *>(a->name)) {
            // An attribute's value is a list of child nodes; the 1 asks for entities to be
            // replaced by their text.
            xmlChar *valor = xmlNodeListGetString(m_no->doc, a->children, 1);
            const QString texto = textoXmlDoc(valor).trimmed();
            xmlFree(valor);
            return texto;
        }
    }
    return {};
}

TRADuXmlNode TRADuXmlNode::PrimeiroFilho(const QString &nome) const
{
    if (!m_no)
        return {};
    const QByteArray n = nome.toUtf8();
    for (xmlNode *f = m_no->children; f; f = f->next)
        if (mesmoNomeXmlDoc(f, n))
            return TRADuXmlNode(f);
    return {};
}

QList<TRADuXmlNode> TRADuXmlNode::Filhos(const QString &nome) const
{
    QList<TRADuXmlNode> filhos;
    if (!m_no)
        return filhos;
    const QByteArray n = nome.toUtf8();
    for (xmlNode *f = m_no->children; f; f = f->next)
        if (mesmoNomeXmlDoc(f, n))
            filhos << TRADuXmlNode(f);
    return filhos;
}

QString TRADuXmlNode::Conteudo() const
{
    if (!m_no)
        return {};
    xmlChar *c = xmlNodeGetContent(m_no);
    const QString texto = textoXmlDoc(c).trimmed();
    xmlFree(c);
    return texto;
}

int TRADuXmlNode::ConteudoInteiro() const
{
    QString digitos;
    // Characters other than digits are dropped wherever they stand: "AB-120" gives 120. 2147483648
    // no longer fits an int and raises the error.
    for (const QChar c : Conteudo())
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    if (digitos.isEmpty())
        return 0;
    bool ok = false;
    const int valor = digitos.toInt(&ok);
    if (!ok)
        throw rtl::EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(digitos));
    return valor;
}

QDateTime TRADuXmlNode::ConteudoDataHora() const
{
    const QString texto = Conteudo();
    if (texto.isEmpty())
        return {};
    // The date, then the time after "T" or a blank; seconds, fractions and
    // the offset may follow and are left as written.
    static const QRegularExpression formato(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3})\\d*)?)?"
        "(?:Z|[+-]\\d{2}:?\\d{2})?)?$"));
    const QRegularExpressionMatch m = formato.match(texto);
    const auto erro = [&] {
        return rtl::EConvertError(QStringLiteral("'%1' não é uma data e hora válida").arg(texto));
    };
    if (!m.hasMatch())
        throw erro();
    const QDate data(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime hora(0, 0);
    if (m.capturedLength(4) > 0) {
        // Pads the fraction on the right, since it is a decimal part: ".5" becomes "500", that is
        // 500 ms. Digits after the third are ignored, and a missing fraction or second counts as
        // 0.
        const QString ms = m.captured(7).leftJustified(3, QLatin1Char('0'));
        hora = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms.toInt());
    }
    // The pattern checks only the shape; month 13 or hour 25 passes it and is caught here. A date
    // without a time gives midnight.
    if (!data.isValid() || !hora.isValid())
        throw erro();
    return QDateTime(data, hora);
}

// ---------------------------------------------------------------------------
// Document

void TRADuXmlDocument::Liberar::operator()(_xmlDoc *doc) const
{
    xmlFreeDoc(doc);
}

TRADuXmlDocument::TRADuXmlDocument() = default;
TRADuXmlDocument::~TRADuXmlDocument() = default;

void TRADuXmlDocument::LoadFromXml(const QString &xml)
{
    iniciarLibXmlDoc();
    // Dropped before anything can fail, so after an error Root is null and not the old tree.
    m_doc.reset();
    // The documents read here, the services' answers, carry no DTD.
    dfeutil::RecusarRespostaComDTD(xml);
    const QByteArray bytes = xml.toUtf8();
    // No network, no DTD loading, no entity substitution; the parser's own
    // messages are kept from the console and the first one is raised.
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw ERADuException(QStringLiteral("Não foi possível criar o leitor de XML"));
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    QString erro;
    // The parser's error belongs to ctxt, so its text is copied before the context is freed. The
    // exception is raised only after both document and context have been released.
    if (!doc || !ctxt->wellFormed) {
        const xmlError *e = xmlCtxtGetLastError(ctxt);
        erro = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("XML inválido");
        if (e)
            erro = QStringLiteral("Linha %1: %2").arg(e->line).arg(erro);
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    xmlFreeParserCtxt(ctxt);
    if (!doc)
        throw ERADuException(erro);
    m_doc.reset(doc);
}

TRADuXmlNode TRADuXmlDocument::Root() const
{
    return m_doc ? TRADuXmlNode(xmlDocGetRootElement(m_doc.get())) : TRADuXmlNode();
}
