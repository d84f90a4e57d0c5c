/*
 * Refreshes the alerts through the entry point registry, doing nothing when no routine is
 * registered.
 */
#include "lookups_comum.h"

#include "entrypoints.h"

namespace vxlookups {

void atualizarAlertas()
{
    if (entrypoints::HasCommand(QStringLiteral("RefreshAlertas")))
        entrypoints::RunCommand(QStringLiteral("RefreshAlertas"), QString(), nullptr);
}

} // namespace vxlookups
