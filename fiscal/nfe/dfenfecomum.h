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

inline QString elemento(const QString &tag, const QString &valor)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + valor + QLatin1String("</") + tag + QLatin1Char('>');
}

} // namespace dfenfecomum
