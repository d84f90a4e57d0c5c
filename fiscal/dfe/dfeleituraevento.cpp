/*
 * Reads the text of an event, of its answer or of both through one TLeitor, whose Grupo narrows as
 * each group is found. The fields of either part are left to the caller's two callbacks, run only
 * once their group is there.
 */
#include "dfeleituraevento.h"

namespace dfeleituraevento {

bool LerEventoEResposta(TLeitor &l, const QString &raizEvento, const QString &raizResposta, QString &versao,
                        const std::function<void()> &lerEvento, const std::function<void()> &lerResposta)
{
    bool resultado = false;
    try {
        l.Grupo = l.Arquivo;
        if (!l.rExtrai(1, raizEvento).isEmpty()) {
            lerEvento();
            resultado = true;
        }

        QString grupo = l.rExtrai(1, QStringLiteral("retEnvEvento"));
        if (grupo.isEmpty())
            grupo = l.rExtrai(1, raizResposta);
        if (grupo.isEmpty())
            return resultado;
        versao = l.rAtributo(QStringLiteral("versao")).toString();
        lerResposta();
        return true;
    } catch (...) {
        return false;
    }
}

bool AbrirInfEvento(TLeitor &l, QString &id)
{
    if (l.rExtrai(2, QStringLiteral("infEvento")).isEmpty())
        return false;
    id = l.rAtributo(QStringLiteral("Id")).toString();
    const qsizetype det = l.Grupo.indexOf(QLatin1String("<detEvento"));
    // Without details indexOf gives -1 and the group stays whole; truncating at -1 would empty it.
    if (det > 0)
        l.Grupo.truncate(det);
    return true;
}

} // namespace dfeleituraevento
