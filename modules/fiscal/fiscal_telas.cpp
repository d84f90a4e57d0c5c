/*
 * Builds the title panel and the bottom-bar buttons at fixed sizes, so they look alike in each
 * window that uses them; pai owns the widget, and the caller places it in a layout.
 */
#include "fiscal_telas.h"

#include "vx_controls.h"
#include "vx_theme.h"

#include <QFont>

namespace fiscaltelas {

TVXPanel *painelTitulo(QWidget *pai, TVXTheme *tema, const QString &titulo)
{
    auto *p = new TVXPanel(pai);
    p->setObjectName(QStringLiteral("PnTitulo"));
    p->setTheme(tema);
    p->setCaption(titulo);
    QFont f(QStringLiteral("Arial"), 14);
    f.setBold(true);
    p->setFont(f);
    p->setFixedHeight(34);
    return p;
}

TVXButton *botao(QWidget *pai, TVXTheme *tema, const QString &nome, const QString &texto)
{
    auto *b = new TVXButton(pai);
    b->setObjectName(nome);
    b->setTheme(tema);
    b->setCaption(texto);
    b->setFixedSize(130, 33);
    return b;
}

} // namespace fiscaltelas
