#include "printing_controles.h"

#include "vx_controls.h"
#include "vx_theme.h"

#include <QFont>

namespace vximpressao {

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

bool teclaBotao(int &key, std::initializer_list<std::pair<int, TVXButton *>> botoes)
{
    for (const auto &[tecla, botao] : botoes)
        if (tecla == key && botao) {
            key = 0;
            botao->Click();
            return true;
        }
    return false;
}

} // namespace vximpressao
