#include "settings_install.h"

#include "entrypoints.h"
#include "formferconfig.h"

void InstallSettings()
{
    // Made anew at every opening and freed when it closes, so each opening
    // reads the stores as they are then.
    entrypoints::RegisterWindow(QStringLiteral("TFrmFerConfig"), [] {
        TFrmFerConfig f;
        f.ShowModal();
    });
}
