/*
 * Recodes a byte string with iconv, putting a question mark in place of each input byte the
 * converter refuses.
 */
#include "satpaginacodigo.h"

#include <iconv.h>

namespace satpaginacodigo {

QByteArray Converter(const QByteArray &bytes, const char *de, const char *para, bool *ok)
{
    const QByteArray destino = QByteArray(para) + "//TRANSLIT";
    iconv_t cd = iconv_open(destino.constData(), de);
    if (ok)
        *ok = cd != reinterpret_cast<iconv_t>(-1);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return bytes;
    QByteArray entrada = bytes;
    QByteArray saida(entrada.size() * 4 + 4, '\0');
    char *in = entrada.data();
    char *out = saida.data();
    size_t restaIn = size_t(entrada.size());
    size_t restaOut = size_t(saida.size());
    while (restaIn > 0) {
        if (iconv(cd, &in, &restaIn, &out, &restaOut) != size_t(-1) || restaOut < 4)
            break;
        // iconv stops with the input pointer at the byte it refused, so stepping past that byte is
        // what lets the loop move on and end.
        ++in;
        --restaIn;
        *out++ = '?';
        --restaOut;
    }
    iconv_close(cd);
    saida.truncate(saida.size() - qsizetype(restaOut));
    return saida;
}

} // namespace satpaginacodigo
