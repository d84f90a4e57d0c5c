#include "dfenfe.h"

double TInfNFe::GetVersao() const
{
    return versao > 0 ? versao : 2.0;
}

QString TInfNFe::GetVersaoStr() const
{
    // Fixed "." whatever the regional settings: this is an XML attribute.
    return QStringLiteral("versao=\"%1\"").arg(GetVersao(), 0, 'f', 2);
}

TNFe::TNFe()
{
    InfNFe.versao = 0;
    Emit.enderEmit.xPais = QStringLiteral("BRASIL");
    Emit.enderEmit.cPais = 1058;
    Dest.enderDest.xPais = QStringLiteral("BRASIL");
    Dest.enderDest.cPais = 1058;
}
