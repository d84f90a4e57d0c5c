#pragma once
// What the units of the manifest writer share: alert texts, the fixed codes,
// the digit filter, the test for a date-time that was given and the alert of
// a list longer than its limit.
#include "dfegerador.h"
#include "dfeutil.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace mdfe::mdfew {

inline const QString kInvalido = QStringLiteral("Conteúdo inválido");
inline constexpr int kBrasil = 1058;
inline constexpr int kMunicipioExterior = 9999999;

inline QString digitos(const QString &s)
{
    return dfeutil::SomenteDigitos(s);
}

// A date-time that holds a value: neither invalid nor the zero date.
inline bool dataHoraInformada(const QDateTime &dh)
{
    return dh.isValid() && dh.date() != QDate(1899, 12, 30);
}

// The count alert after a list longer than its limit; every item is still
// written.
inline void alertarOcorrencias(TGerador &g, const QString &ID, const QString &TAG, const QString &Descricao,
                               int maximo)
{
    g.wAlerta(ID, TAG, Descricao,
              QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") +
                  QString::number(maximo));
}

} // namespace mdfe::mdfew
