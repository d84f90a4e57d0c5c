#include "settings_install.h"

#include "entrypoints.h"
#include "formferconfig.h"

#include <QVariantMap>

void InstallSettings()
{
    // Made anew at every opening and freed when it closes, so each opening
    // reads the stores as they are then.
    entrypoints::RegisterWindow(QStringLiteral("TFrmFerConfig"), [] {
        TFrmFerConfig f;
        f.ShowModal();
    });
    // The same window opened on one page ("Pagina": the tab captions from
    // the top), as the messages that say where a setting lives offer.
    entrypoints::RegisterCall(QStringLiteral("TFrmFerConfig"), [](QVariantMap &v) {
        TFrmFerConfig f;
        f.PaginaInicial = v.value(QStringLiteral("Pagina")).toStringList();
        v.insert(QStringLiteral("ModalResult"), f.ShowModal());
    });
}
