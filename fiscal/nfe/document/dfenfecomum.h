#pragma once
// Small helpers the NF-e units share (writer, its items, the processed
// document): texts of the alerts and the element builder.
#include "dfeutil.h"
#include "strutils.h"

#include <QString>
#include <QVariant>

namespace dfenfecomum {

inline const QString kInvalido = QStringLiteral("Conteúdo inválido");
inline const QString kNenhumValor = QStringLiteral("Nenhum valor informado");

inline QString digitos(const QString &s)
{
    return dfeutil::SomenteDigitos(s);
}

inline bool emBranco(const QString &s)
{
    return rtl::Trim(s).isEmpty();
}

inline QVariant moeda(rtl::Currency c)
{
    return QVariant::fromValue(c);
}

// A value put between the double quotes of an attribute: the quote, "&" and
// "<" become entities so the value cannot end the attribute or the tag; every
// other character, blanks included, is kept as stored.
inline QString atributoXML(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (QChar ch : s) {
        if (ch == QLatin1Char('"'))
            r += QLatin1String("&quot;");
        else if (ch == QLatin1Char('&'))
            r += QLatin1String("&amp;");
        else if (ch == QLatin1Char('<'))
            r += QLatin1String("&lt;");
        else
            r += ch;
    }
    return r;
}

inline QString elemento(const QString &tag, const QString &valor)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + valor + QLatin1String("</") + tag + QLatin1Char('>');
}

} // namespace dfenfecomum
