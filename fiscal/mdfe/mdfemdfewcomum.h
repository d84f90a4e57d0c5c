#pragma once
// What the units of the manifest writer share: alert texts, the fixed codes,
// the digit filter, the test for a date-time that was given, the alert of a
// list longer than its limit and the writing of a list of groups.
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

// A list whose items take a group each: the group's tag and ID, the most
// items the list may have, and the ID (when not the group's own) and the
// description its count alert quotes.
struct GrupoDeLista
{
    GrupoDeLista(const QString &tag, const QString &id, int maximo, const QString &idAlerta = QString(),
                 const QString &descricao = QString())
        : tag(tag), id(id), maximo(maximo), idAlerta(idAlerta), descricao(descricao)
    {
    }

    QString tag;
    QString id;
    int maximo;
    QString idAlerta;
    QString descricao;
};

// Every item of the list in its group, then the count alert when the list is
// longer than its limit.
template <typename L, typename F>
void escreverGrupos(TGerador &g, const L &lista, const GrupoDeLista &grupo, F escreverItem)
{
    for (const auto &item : lista) {
        g.wGrupo(grupo.tag, grupo.id);
        escreverItem(item);
        g.wGrupo(QLatin1Char('/') + grupo.tag);
    }
    if (lista.Count() > grupo.maximo)
        alertarOcorrencias(g, grupo.idAlerta.isEmpty() ? grupo.id : grupo.idAlerta, grupo.tag,
                           grupo.descricao, grupo.maximo);
}

} // namespace mdfe::mdfew
