#include "lookups_comum.h"

#include "entrypoints.h"
#include "vx_form_titulada.h"

namespace vxlookups {

// The tool windows' own, so that every window's buttons look alike.
TVXButton *botao(QWidget *parent, TVXTheme *theme, const QString &name, const QString &caption, int width)
{
    return VXBotaoTema(parent, theme, name, caption, width);
}

void atualizarAlertas()
{
    if (entrypoints::HasCommand(QStringLiteral("RefreshAlertas")))
        entrypoints::RunCommand(QStringLiteral("RefreshAlertas"), QString(), nullptr);
}

} // namespace vxlookups
