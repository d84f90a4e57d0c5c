#pragma once
// Qt's own texts (file, print and colour dialogs, standard buttons) in the
// store's language: Brazilian Portuguese.
#include <QString>

namespace ui {

// Installs Qt's Brazilian Portuguese translations from Qt's translations
// folder (or `folder` when given), the texts that Qt asks for under a context
// its translation file keeps under another, and Brazil's locale as the
// default one (the editors, calendars and numbers Qt formats through it);
// the file dialogs then show their entries' dates in it too.
// Answers whether Qt's translation file was found; the locale is set either
// way. Called once, after the application object is made.
bool installQtTranslations(const QString &folder = QString());

} // namespace ui
