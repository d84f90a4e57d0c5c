#pragma once
// Bytes from one code page to another through the C library's converters
// (the SAT devices answer in IBM850, IBM852, IBM860, Windows-1252 or UTF-8).
// A character the target lacks becomes its plain letter, a byte the source
// does not define becomes "?"; the bytes come back unchanged, and ok false,
// when either code page is unknown.
#include <QByteArray>

namespace satpaginacodigo {

QByteArray Converter(const QByteArray &bytes, const char *de, const char *para, bool *ok = nullptr);

} // namespace satpaginacodigo
