#pragma once
// Pieces the printing area's windows share: the themed title panel and buttons.
#include <QString>

#include <initializer_list>
#include <utility>

class QWidget;
class TVXButton;
class TVXPanel;
class TVXTheme;

namespace vximpressao {

// The window's title panel: large bold caption on the theme's colours.
TVXPanel *painelTitulo(QWidget *parent, TVXTheme *theme, const QString &caption);
// A themed button of the window's button row.
TVXButton *botao(QWidget *parent, TVXTheme *theme, const QString &name, const QString &caption,
                 int width = 130);
// The window's function keys: the button of the key is clicked and the key
// swallowed (set to 0). False, with the key untouched, for any other key.
bool teclaBotao(int &key, std::initializer_list<std::pair<int, TVXButton *>> botoes);

} // namespace vximpressao
