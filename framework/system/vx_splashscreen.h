#pragma once
// The opening screen shown while the program starts, with a status line the
// start-up updates, and the same picture as the about box.
#include <QString>
#include <QUrl>
#include <functional>

class TFrmSplashScreen;

// The product's display name and its edition's one-line description, set by
// the start-up before the opening screen.
extern QString splash_sistema;
extern QString splash_descricao;

// Creates and shows the opening screen (not modally). A reseller installation
// whose splash picture is missing ends the program after an error message.
void splash_abertura();
// Shows the text as the status line and repaints at once.
void splash_status(const QString &texto);
// Releases the opening screen.
void splash_encerra();
// Shows the about box modally, then releases it.
void splash_sobre();

namespace vxsplash {

// The open splash form, or null.
TFrmSplashScreen *form();

// The program maker's web address, opened by a click on the picture when the
// reseller names none.
QString siteFabricante();

// Opens a web address in the default browser; tests put their own function in
// place (an empty one restores the browser).
void setOpenUrl(std::function<void(const QUrl &)> open);
void openUrl(const QUrl &url);

// The web address a click on the picture opens: http or https only (a bare
// "www..." address is taken as http); anything else gives an invalid URL.
QUrl webAddress(const QString &text);

} // namespace vxsplash
