/*
 * Cuts the content of the SOAP body out of an answer by text search, without parsing it as XML.
 */
#include "dfeenviolivre.h"

#include <QRegularExpression>

namespace dfeenviolivre {
QString CorpoSoap(const QString &resposta)
{
    static const QRegularExpression inicio(QStringLiteral("<((?:[A-Za-z_][\\w.-]*:)?)body(?=[\\s/>])[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = inicio.match(resposta);
    if (!m.hasMatch() || m.captured(0).endsWith(QLatin1String("/>")))
        return QString();
    // The closing tag must repeat the prefix of the opening one, so a body opened as soap:Body
    // ends only at a closing soap:Body.
    const QString fim = QStringLiteral("</") + m.captured(1) + QStringLiteral("body>");
    const qsizetype p = resposta.indexOf(fim, m.capturedEnd(0), Qt::CaseInsensitive);
    if (p < 0)
        return QString();
    return resposta.mid(m.capturedEnd(0), p - m.capturedEnd(0)).trimmed();
}
} // namespace dfeenviolivre
