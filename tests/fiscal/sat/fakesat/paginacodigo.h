#pragma once
// The fake device's answers in its code page, converted as the SAT
// component converts them back (fiscal/sat/satpaginacodigo.h).
#include "satpaginacodigo.h"

namespace paginacodigo {

inline QByteArray Converter(const QByteArray &bytes, const char *de, const char *para)
{
    return satpaginacodigo::Converter(bytes, de, para);
}

} // namespace paginacodigo
