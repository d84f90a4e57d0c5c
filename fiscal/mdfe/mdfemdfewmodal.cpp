// The modal groups of the manifest writer, one method per modal, each
// called from infModal with the modal's group open around its content.
#include "mdfemdfew.h"
#include "mdfemodelo.h"

namespace mdfe {

void TMDFeW::GerarRodo()
{
    Gerador.wGrupo(QStringLiteral("rodo"), QStringLiteral("#01"));
    Gerador.wGrupo(QStringLiteral("/rodo"));
}

void TMDFeW::GerarAereo()
{
    Gerador.wGrupo(QStringLiteral("aereo"), QStringLiteral("#01"));
    Gerador.wGrupo(QStringLiteral("/aereo"));
}

void TMDFeW::GerarAquav()
{
    Gerador.wGrupo(QStringLiteral("aquav"), QStringLiteral("#01"));
    Gerador.wGrupo(QStringLiteral("/aquav"));
}

void TMDFeW::GerarFerrov()
{
    Gerador.wGrupo(QStringLiteral("ferrov"), QStringLiteral("#01"));
    Gerador.wGrupo(QStringLiteral("/ferrov"));
}

} // namespace mdfe
