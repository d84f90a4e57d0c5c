#pragma once
// Pieces the counter's lookup windows share: the themed button, the names of
// the values the registry hands them, and the calls they make through the
// registry.
#include <QString>

class QWidget;
class TVXButton;
class TVXTheme;

namespace vxlookups {

// A themed button whose click runs the handler.
TVXButton *botao(QWidget *parent, TVXTheme *theme, const QString &name, const QString &caption,
                 int width = 130);

// The main window's alert buttons rebuilt, when the main window registered the routine.
void atualizarAlertas();

} // namespace vxlookups
