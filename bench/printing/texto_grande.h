#pragma once
// A long text of words of 5 to 9 letters and blanks, so a wrapping text has
// lines to break, for the printing benches.
#include <QString>

inline QString textoGrande(qsizetype tamanho)
{
    static const QString palavras[] = {QStringLiteral("parafuso "), QStringLiteral("arruela "),
                                       QStringLiteral("porca "), QStringLiteral("sextavado "),
                                       QStringLiteral("inox ")};
    QString t;
    t.reserve(tamanho + 16);
    for (int i = 0; t.size() < tamanho; ++i)
        t += palavras[i % 5];
    t.truncate(tamanho);
    return t;
}
