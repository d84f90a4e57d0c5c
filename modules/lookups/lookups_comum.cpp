#include "lookups_comum.h"

#include "entrypoints.h"
#include "vx_controls.h"
#include "vx_theme.h"

#include <QFont>

namespace vxlookups {

TVXPanel *painelTitulo(QWidget *parent, TVXTheme *theme, const QString &caption)
{
    auto *p = new TVXPanel(parent);
    p->setObjectName(QStringLiteral("PnTitulo"));
    p->setTheme(theme);
    p->setCaption(caption);
    QFont f(QStringLiteral("Arial"), 14);
    f.setBold(true);
    p->setFont(f);
    p->setFixedHeight(34);
    return p;
}

TVXButton *botao(QWidget *parent, TVXTheme *theme, const QString &name, const QString &caption, int width)
{
    auto *b = new TVXButton(parent);
    b->setObjectName(name);
    b->setTheme(theme);
    b->setCaption(caption);
    b->setFixedSize(width, 33);
    return b;
}

void atualizarAlertas()
{
    if (entrypoints::HasCommand(QStringLiteral("RefreshAlertas")))
        entrypoints::RunCommand(QStringLiteral("RefreshAlertas"), QString(), nullptr);
}

} // namespace vxlookups
