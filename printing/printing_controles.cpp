/*
 * Forwards each call unchanged to the common VX control helpers, so the printing windows use names
 * of their own while look and key handling stay defined in one place.
 */
#include "printing_controles.h"

#include "vx_controls.h"
#include "vx_form_titulada.h"

namespace vximpressao {

TVXPanel *painelTitulo(QWidget *parent, TVXTheme *theme, const QString &caption)
{
    return VXPainelTitulo(parent, theme, caption);
}

TVXButton *botao(QWidget *parent, TVXTheme *theme, const QString &name, const QString &caption, int width)
{
    return VXBotaoTema(parent, theme, name, caption, width);
}

bool teclaBotao(int &key, std::initializer_list<std::pair<int, TVXButton *>> botoes)
{
    return VXTeclaBotao(key, botoes);
}

} // namespace vximpressao
