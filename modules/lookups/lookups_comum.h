#pragma once
// Pieces the counter's lookup windows share: the themed title panel and
// buttons, the names of the values the registry hands them, and the calls
// they make through the registry.
#include <QString>

class QWidget;
class TVXButton;
class TVXPanel;
class TVXTheme;

namespace vxlookups {

// The title panel of a lookup window: large caption on the theme's colours.
TVXPanel *painelTitulo(QWidget *parent, TVXTheme *theme, const QString &caption);
// A themed button whose click runs the handler.
TVXButton *botao(QWidget *parent, TVXTheme *theme, const QString &name, const QString &caption,
                 int width = 130);

// The main window's alert buttons rebuilt, when the main window registered the routine.
void atualizarAlertas();

} // namespace vxlookups
