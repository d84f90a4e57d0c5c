#include "lookups_comum.h"

#include "entrypoints.h"
#include "printing_controles.h"

namespace vxlookups {

// The printing windows' own, so that every window's title and buttons look alike.
TVXPanel *painelTitulo(QWidget *parent, TVXTheme *theme, const QString &caption)
{
    return vximpressao::painelTitulo(parent, theme, caption);
}

TVXButton *botao(QWidget *parent, TVXTheme *theme, const QString &name, const QString &caption, int width)
{
    return vximpressao::botao(parent, theme, name, caption, width);
}

void atualizarAlertas()
{
    if (entrypoints::HasCommand(QStringLiteral("RefreshAlertas")))
        entrypoints::RunCommand(QStringLiteral("RefreshAlertas"), QString(), nullptr);
}

} // namespace vxlookups
