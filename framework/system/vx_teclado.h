#pragma once
// The on-screen keyboard for touch screens: a window along the bottom of the
// screen whose keys type into whatever control has the focus, without ever
// taking the focus itself. One keyboard at a time.
#include <QRect>
#include <QSize>

class TFrmTeclado;

// Shows the keyboard unless it is shown already; compact shows only the
// show/hide button; semAtalho hides the shortcut panel and shows the close
// button instead.
void tec_execute(bool compact, bool semAtalho);
// Puts the shown keyboard at its standard place and size.
void tec_setposition();
// Closes and frees the shown keyboard (releasing any held modifier).
void tec_end();

namespace vxteclado {

// The shown keyboard, or null.
TFrmTeclado *form();
// The standard place of the full keyboard on a screen of the given size:
// along the bottom, 8 px from the edges, at most 980 px wide and then
// against the right side.
QRect standardGeometry(const QSize &screen);
// Makes this keyboard the one the login window opens (full size, without
// the shortcut panel, with the close button) and closes.
void install();

} // namespace vxteclado
