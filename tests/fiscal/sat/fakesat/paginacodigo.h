#pragma once
// Bytes from one code page to another through the C library's converters
// (the device's code pages: IBM850, IBM852, IBM860, Windows-1252). A
// character the target lacks becomes its plain letter; the bytes come back
// unchanged when either code page is unknown.
#include <QByteArray>

#include <iconv.h>

namespace paginacodigo {

inline QByteArray Converter(const QByteArray &bytes, const char *de, const char *para)
{
    const QByteArray destino = QByteArray(para) + "//TRANSLIT";
    iconv_t cd = iconv_open(destino.constData(), de);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return bytes;
    QByteArray entrada = bytes;
    QByteArray saida(entrada.size() * 4 + 4, '\0');
    char *in = entrada.data();
    char *out = saida.data();
    size_t restaIn = size_t(entrada.size());
    size_t restaOut = size_t(saida.size());
    iconv(cd, &in, &restaIn, &out, &restaOut);
    iconv_close(cd);
    saida.truncate(saida.size() - qsizetype(restaOut));
    return saida;
}

} // namespace paginacodigo
