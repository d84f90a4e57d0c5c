#pragma once
// What the manifest reader and the event reader share: field readers and
// the payment group infPag, read the same way inside
// the road modal and inside the payment events.
#include "dfeleitor.h"
#include "mdfeinfpagw.h" // TDestinoInfPag

#include <QDateTime>
#include <QString>

namespace mdfe {

class TinfPagCollection;

// Field readers of the current block, in the forms both readers use.
namespace leitura {
inline QString texto(const TLeitor &L, const char *tag)
{
    return L.rCampo(tcStr, QLatin1String(tag)).toString();
}
inline int inteiro(const TLeitor &L, const char *tag)
{
    return L.rCampo(tcInt, QLatin1String(tag)).toInt();
}
inline double decimal(const TLeitor &L, TdfeTipoCampo tipo, const char *tag)
{
    return L.rCampo(tipo, QLatin1String(tag)).toDouble();
}
// A date as a date-time at midnight; invalid when absent.
inline QDateTime data(const TLeitor &L, const char *tag)
{
    const QDate d = L.rCampo(tcDat, QLatin1String(tag)).toDate();
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}
// A coded element through its text-to-value conversion; an unknown code
// gives the conversion's first value.
template <typename E> E codigo(const TLeitor &L, E (*converter)(bool &, const QString &), const char *tag)
{
    bool ok = false;
    return converter(ok, texto(L, tag));
}
} // namespace leitura

// Empties the list and appends one item per infPag group cut at level nivel
// (with Comp, infPrazo and infBanc one level deeper). In a manifest the
// party's CNPJ or CPF is read only without a foreign id, and the
// high-performance indicator is read; an event has no such indicator.
void LerInfPag(TLeitor &L, int nivel, TinfPagCollection &lista, TDestinoInfPag origem);

} // namespace mdfe
