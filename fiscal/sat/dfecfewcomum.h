#pragma once
// Small pieces both halves of the CF-e writer use (document and items).
#include "currency.h"

#include <QString>
#include <QVariant>

namespace cfew {

inline const QString kConteudoInvalidoCFe = QStringLiteral("Conteúdo inválido");

// Money handed to the generator with its exact four places.
inline QVariant moeda(rtl::Currency valor)
{
    return QVariant::fromValue(valor);
}

} // namespace cfew
