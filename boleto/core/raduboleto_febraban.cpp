/*
 * Turns the responsibility for issuing the slip into a two-digit code, or an empty string outside
 * the four listed cases.
 */
#include "raduboleto_febraban.h"

namespace cnab {

QString EmissaoDistribuicao240(TRADuResponEmissao emissao)
{
    switch (emissao) {
    case tbCliEmite:
        return QStringLiteral("22");
    case tbBancoEmite:
        return QStringLiteral("11");
    case tbBancoReemite:
        return QStringLiteral("41");
    case tbBancoNaoReemite:
        return QStringLiteral("52");
    default:
        return QString();
    }
}

} // namespace cnab
