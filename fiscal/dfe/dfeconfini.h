#pragma once
// Values of the fiscal settings in INI files, the way every settings group
// keeps them: texts as they are, integers as decimal text, Booleans "1" and
// "0". A missing key, or an integer that is none, reads as the default.
#include "vx_inidocument.h"

#include <QString>

namespace dfeconfini {

inline void gravar(TVXIniDocument &ini, const QString &sec, const QString &chave, const QString &valor)
{
    ini.writeString(sec, chave, valor);
}
inline void gravar(TVXIniDocument &ini, const QString &sec, const QString &chave, qint64 valor)
{
    ini.writeString(sec, chave, QString::number(valor));
}
inline void gravarBool(TVXIniDocument &ini, const QString &sec, const QString &chave, bool valor)
{
    ini.writeString(sec, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}
inline QString lerStr(const TVXIniDocument &ini, const QString &sec, const QString &chave,
                      const QString &padrao)
{
    return ini.readString(sec, chave).value_or(padrao);
}
inline qint64 lerInt(const TVXIniDocument &ini, const QString &sec, const QString &chave, qint64 padrao)
{
    const auto v = ini.readString(sec, chave);
    if (!v)
        return padrao;
    bool ok = false;
    const qint64 n = v->trimmed().toLongLong(&ok);
    return ok ? n : padrao;
}
inline bool lerBool(const TVXIniDocument &ini, const QString &sec, const QString &chave, bool padrao)
{
    return lerInt(ini, sec, chave, padrao ? 1 : 0) != 0;
}

} // namespace dfeconfini
