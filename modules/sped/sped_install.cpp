/*
 * Registers two modal fiscal windows by name; each is built when its entry runs and destroyed once
 * ShowModal returns.
 */
#include "sped_install.h"

#include "entrypoints.h"
#include "formauxsintegra.h"
#include "formauxsped.h"

void InstallSpedIssuing()
{
    entrypoints::RegisterWindow(QStringLiteral("TFrmAuxSped"), [] {
        TFrmAuxSped form;
        form.ShowModal();
    });
    entrypoints::RegisterWindow(QStringLiteral("TFrmAuxSintegra"), [] {
        TFrmAuxSintegra form;
        form.ShowModal();
    });
}
