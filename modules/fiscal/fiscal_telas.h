#pragma once
// What the area's windows share of their look: the themed title panel on
// top and the buttons of the bottom bar.
#include <QString>

class QWidget;
class TVXButton;
class TVXPanel;
class TVXTheme;

namespace fiscaltelas {

TVXPanel *painelTitulo(QWidget *pai, TVXTheme *tema, const QString &titulo);
TVXButton *botao(QWidget *pai, TVXTheme *tema, const QString &nome, const QString &texto);

} // namespace fiscaltelas
