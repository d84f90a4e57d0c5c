#include "sped_install.h"

#include "entrypoints.h"
#include "formauxsped.h"

void InstallSpedIssuing()
{
    entrypoints::RegisterWindow(QStringLiteral("TFrmAuxSped"), [] {
        TFrmAuxSped form;
        form.ShowModal();
    });
}
