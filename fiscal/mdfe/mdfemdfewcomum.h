#pragma once
// What the units of the manifest writer share: alert texts, the fixed codes
// and the digit filter.
#include "dfeutil.h"

#include <QString>

namespace mdfe::mdfew {

inline const QString kInvalido = QStringLiteral("Conteúdo inválido");
inline constexpr int kBrasil = 1058;
inline constexpr int kMunicipioExterior = 9999999;

inline QString digitos(const QString &s)
{
    return dfeutil::SomenteDigitos(s);
}

} // namespace mdfe::mdfew
