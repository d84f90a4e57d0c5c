#pragma once
// Checks a fiscal document against an official schema of schemas/ with
// libxml2, for the tests of every document family.
#include "tests/support/testutil.h"
#include "testutil.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace esquemateste {

// Errors of a document against an official schema; a missing schema or an
// unreadable document is an error too, so the check never passes by default.
inline QString errosDeEsquema(const QString &xml, const QString &esquema)
{
    const QString caminho = testutil::sourcePath(esquema);
    if (!QFileInfo::exists(caminho))
        return QStringLiteral("esquema ausente: ") + caminho;
    QString erros;
    const QByteArray arq = QFile::encodeName(caminho);
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(arq.constData());
    xmlSchemaPtr schema = xmlSchemaParse(pc);
    xmlSchemaFreeParserCtxt(pc);
    if (!schema)
        return QStringLiteral("esquema inválido: ") + caminho;
    const QByteArray b = xml.toUtf8();
    xmlDocPtr doc = xmlReadMemory(b.constData(), int(b.size()), "documento.xml", "UTF-8", XML_PARSE_NONET);
    if (!doc) {
        erros = QStringLiteral("documento mal formado");
    } else {
        xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidStructuredErrors(
            vc, [](void *ctx, auto *e) { *static_cast<QString *>(ctx) += QString::fromUtf8(e->message); },
            &erros);
        if (xmlSchemaValidateDoc(vc, doc) != 0 && erros.isEmpty())
            erros = QStringLiteral("inválido");
        xmlSchemaFreeValidCtxt(vc);
        xmlFreeDoc(doc);
    }
    xmlSchemaFree(schema);
    return erros;
}

} // namespace esquemateste
