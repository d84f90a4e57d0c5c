#pragma once
// The plain-text XML helpers of the fake authorisers: they build answers
// piece by piece and pick values out of requests without a parser, as a
// service that is not this program's would.
#include <QString>

namespace fiscalteste {

// <tag>valor</tag>, or nothing for an empty value.
inline QString elementoFalso(const QString &tag, const QString &valor)
{
    return valor.isEmpty() ? QString()
                           : QLatin1Char('<') + tag + QLatin1Char('>') + valor + QStringLiteral("</") + tag +
                                 QLatin1Char('>');
}

// The content of the first element of that name from a position on
// (attributes allowed); empty when there is none.
inline QString conteudoFalso(const QString &texto, const QString &tag, qsizetype de = 0)
{
    const qsizetype inicio = texto.indexOf(QLatin1Char('<') + tag, de);
    if (inicio < 0)
        return QString();
    const qsizetype abre = texto.indexOf(QLatin1Char('>'), inicio);
    const qsizetype fecha = texto.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), abre);
    return abre < 0 || fecha < 0 ? QString() : texto.mid(abre + 1, fecha - abre - 1);
}

} // namespace fiscalteste
